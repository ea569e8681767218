#include "text/strings.h"

#include "text/utf.h"

namespace dz {

Text Right(TextView text, size_t length) {
  if (length >= text.size()) return Text(text);
  return Text(text.substr(text.size() - length));
}

bool Contains(TextView text, TextView needle) { return text.find(needle) != TextView::npos; }
bool StartsWith(TextView text, TextView prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(TextView text, TextView suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

Text ReplaceAll(TextView text, TextView from, TextView to) {
  if (from.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == TextView::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

bool ReplaceAllIn(Text& text, TextView from, TextView to) {
  if (from.empty()) return false;
  size_t hit = TextView(text).find(from);
  if (hit == TextView::npos) return false;
  if (from.size() == to.size()) {
    // Same length: overwrite in place.
    do {
      text.replace(hit, from.size(), to);
      hit = TextView(text).find(from, hit + to.size());
    } while (hit != TextView::npos);
    return true;
  }
  text = ReplaceAll(text, from, to);
  return true;
}

Text TrimLeft(TextView text) {
  size_t b = 0;
  while (b < text.size() && text[b] == u' ') ++b;
  return Text(text.substr(b));
}

TextView TrimRightView(TextView text) {
  size_t e = text.size();
  while (e > 0 && text[e - 1] == u' ') --e;
  return text.substr(0, e);
}

Text TrimRight(TextView text) { return Text(TrimRightView(text)); }

TextView TrimView(TextView text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.substr(b, e - b);
}

Text Trim(TextView text) { return Text(TrimView(text)); }

bool IsBlank(TextView text) {
  for (char16_t c : text)
    if (c != u' ' && c != u'\u3000') return false;
  return true;
}

Text Compact(TextView text) {
  if (text.find_first_of(u" \u3000") == TextView::npos) return Text(text);
  Text out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (c != u' ' && c != u'\u3000') out += c;
  return out;
}

TextView CompactView(TextView text, Text& storage) {
  if (text.find_first_of(u" \u3000") == TextView::npos) return text;
  storage.clear();  // keeps its room for the next text
  for (char16_t c : text)
    if (c != u' ' && c != u'\u3000') storage += c;
  return storage;
}

Text RemoveSpaces(Text& text) {
  for (char16_t& c : text)
    if (c == u'\u3000') c = u' ';
  return Compact(text);
}

Text RemoveHalfBlanks(TextView text) {
  Text out(text);
  RemoveHalfBlanksIn(out);
  return out;
}

void RemoveHalfBlanksIn(Text& text) { std::erase(text, u' '); }

namespace {
// Half-width forms of the full-width katakana U+30A1 to U+30FA; empty where
// there is none (the character stays).
constexpr const char16_t* kKatakanaNarrow[] = {
    u"ｧ", u"ｱ", u"ｨ", u"ｲ", u"ｩ", u"ｳ", u"ｪ", u"ｴ", u"ｫ", u"ｵ",        // 30A1-30AA
    u"ｶ", u"ｶﾞ", u"ｷ", u"ｷﾞ", u"ｸ", u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ", u"ｺﾞ",  // 30AB-30B4
    u"ｻ", u"ｻﾞ", u"ｼ", u"ｼﾞ", u"ｽ", u"ｽﾞ", u"ｾ", u"ｾﾞ", u"ｿ", u"ｿﾞ",  // 30B5-30BE
    u"ﾀ", u"ﾀﾞ", u"ﾁ", u"ﾁﾞ", u"ｯ", u"ﾂ", u"ﾂﾞ", u"ﾃ", u"ﾃﾞ", u"ﾄ",   // 30BF-30C8
    u"ﾄﾞ", u"ﾅ", u"ﾆ", u"ﾇ", u"ﾈ", u"ﾉ",                                // 30C9-30CE
    u"ﾊ", u"ﾊﾞ", u"ﾊﾟ", u"ﾋ", u"ﾋﾞ", u"ﾋﾟ", u"ﾌ", u"ﾌﾞ", u"ﾌﾟ",       // 30CF-30D7
    u"ﾍ", u"ﾍﾞ", u"ﾍﾟ", u"ﾎ", u"ﾎﾞ", u"ﾎﾟ",                             // 30D8-30DD
    u"ﾏ", u"ﾐ", u"ﾑ", u"ﾒ", u"ﾓ", u"ｬ", u"ﾔ", u"ｭ", u"ﾕ", u"ｮ", u"ﾖ",  // 30DE-30E8
    u"ﾗ", u"ﾘ", u"ﾙ", u"ﾚ", u"ﾛ", u"", u"ﾜ", u"", u"", u"ｦ", u"ﾝ",     // 30E9-30F3
    u"ｳﾞ", u"", u"", u"ﾜﾞ", u"", u"", u"ｦﾞ",                             // 30F4-30FA
};
static_assert(sizeof(kKatakanaNarrow) / sizeof(kKatakanaNarrow[0]) == 0x30FA - 0x30A1 + 1);
}  // namespace

Text ToNarrow(TextView text) {
  Text out;
  AppendNarrow(out, text);
  return out;
}

namespace {
// The half-width form of a character that has one of a single character
// (every one but the katakana), else the character itself.
char16_t NarrowPunctuation(char16_t c) {
  switch (c) {
    case u'\u3000': return u' ';
    case u'。': return u'｡';
    case u'「': return u'｢';
    case u'」': return u'｣';
    case u'、': return u'､';
    case u'・': return u'･';
    case u'ー': return u'ｰ';
    default: return c;
  }
}
}  // namespace

void AppendNarrow(Text& out, TextView text) {
  // Written in place into room for the worst case (every character a voiced
  // katakana that becomes two), then cut to what was written.
  const size_t start = out.size();
  out.resize(start + 2 * text.size());
  char16_t* to = out.data() + start;
  for (char16_t c : text) {
    // Every character with a half-width form lies from U+3000 to U+30FC or
    // from U+FF01 on: the rest (ASCII, kanji) is passed on at once.
    if (c < 0x3000 || (c > 0x30FC && c < 0xFF01)) {
      *to++ = c;
    } else if (c >= 0xFF01 && c <= 0xFF5E) {
      *to++ = static_cast<char16_t>(c - 0xFF01 + 0x21);
    } else if (c >= 0x30A1 && c <= 0x30FA && *kKatakanaNarrow[c - 0x30A1] != 0) {
      for (const char16_t* narrow = kKatakanaNarrow[c - 0x30A1]; *narrow != 0; ++narrow) *to++ = *narrow;
    } else {
      *to++ = NarrowPunctuation(c);
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

Text U(std::string_view utf8) { return FromUtf8(utf8); }

}  // namespace dz
