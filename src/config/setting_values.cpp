/*
 * Parses and writes the comma-and-line separated values of the settings files. ParseSettingValues
 * walks the text once with one index and returns a flat list of values from all lines; line
 * boundaries are not kept. ReadInt16 converts one value to a number. The Format functions write
 * values back with CR LF endings, and FormatValueLine is the one that keeps each parsed value's
 * quoted flag.
 */
#include "config/setting_values.h"

#include "text/numbers.h"

namespace dz {

std::vector<SettingValue> ParseSettingValues(TextView content) {
  std::vector<SettingValue> values;
  size_t i = 0;
  const size_t n = content.size();
  // Also true past the end, so every inner loop stops at the end of the content.
  auto at_line_end = [&](size_t k) { return k >= n || content[k] == u'\r' || content[k] == u'\n'; };
  while (i < n) {
    // Skip blanks before a value; an empty line holds no value.
    while (i < n && (content[i] == u' ' || content[i] == u'\t')) ++i;
    // One CR or LF is consumed per pass, so a CR LF takes two passes and neither yields a value.
    if (i < n && (content[i] == u'\r' || content[i] == u'\n')) {
      ++i;
      continue;
    }
    if (i >= n) break;
    SettingValue v;
    if (content[i] == u'"') {
      v.quoted = true;
      size_t close = content.find(u'"', i + 1);
      size_t line_end = i + 1;
      while (!at_line_end(line_end)) ++line_end;
      // find searches the whole content, so a close quote on a later line counts as none; for
      // example a line holding "ab,c with no close quote gives the value ab,c.
      if (close == TextView::npos || close > line_end) close = line_end;  // unclosed quote ends at the line
      v.text = Text(content.substr(i + 1, close - i - 1));
      // When close is the line end rather than a quote, i stays there.
      i = close < n && content[close] == u'"' ? close + 1 : close;
      // Anything after the closing quote up to the separator is dropped.
      while (!at_line_end(i) && content[i] != u',') ++i;
    } else {
      size_t start = i;
      while (!at_line_end(i) && content[i] != u',') ++i;
      v.text = Trim(content.substr(start, i - start));
      while (!v.text.empty() && v.text.back() == u'\t') v.text.pop_back();
    }
    values.push_back(std::move(v));
    if (i < n && content[i] == u',') {
      ++i;
      // A comma at the end of a line leaves one empty value after it.
      size_t k = i;
      while (k < n && (content[k] == u' ' || content[k] == u'\t')) ++k;
      // For example "a," at a line end gives a and an empty value, and "a,,b" gives a, an empty
      // value and b; the middle one comes from the unquoted branch.
      if (at_line_end(k)) values.push_back(SettingValue());
    }
  }
  return values;
}

std::optional<int> ReadInt16(const SettingValue& value) {
  Text t = Trim(value.text);
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
    v = v * 10 + (t[i] - u'0');
    // Stopping at 100000 keeps v from overflowing on long digit strings; the range check below
    // then refuses such a value. "-32768" is accepted and "40000" is refused.
    if (v > 100000) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < -32768 || v > 32767) return std::nullopt;
  return static_cast<int>(v);
}

Text FormatQuotedLines(const std::vector<Text>& texts) {
  Text out;
  for (const Text& t : texts) out += u"\"" + t + u"\"\r\n";
  return out;
}

Text FormatNumberLines(const std::vector<int>& numbers) {
  Text out;
  for (int n : numbers) out += IntText(n) + u"\r\n";
  return out;
}

Text FormatValueLine(const std::vector<SettingValue>& values) {
  Text out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += u",";
    out += values[i].quoted ? u"\"" + values[i].text + u"\"" : values[i].text;
  }
  return out + u"\r\n";
}

}  // namespace dz
