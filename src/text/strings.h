// Text helpers shared by every module. Positions are 0-based UTF-16 units;
// a search that finds nothing gives kNotFound.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dz {

using Text = std::u16string;
using TextView = std::u16string_view;

constexpr size_t kNotFound = TextView::npos;

// The text from `pos` on; empty when `pos` lies past its end.
constexpr TextView From(TextView text, size_t pos) { return pos < text.size() ? text.substr(pos) : TextView(); }
Text Right(TextView text, size_t length);
bool Contains(TextView text, TextView needle);
bool StartsWith(TextView text, TextView prefix);
bool EndsWith(TextView text, TextView suffix);
// The text equals one of the candidates.
inline bool IsOneOf(TextView text, std::span<const TextView> candidates) {
  return std::find(candidates.begin(), candidates.end(), text) != candidates.end();
}
inline bool IsOneOf(TextView text, std::initializer_list<TextView> candidates) {
  return IsOneOf(text, std::span<const TextView>(candidates.begin(), candidates.size()));
}
// The text begins with one of the starts.
inline bool StartsWithAny(TextView text, std::span<const TextView> starts) {
  return std::any_of(starts.begin(), starts.end(), [text](TextView start) { return StartsWith(text, start); });
}
// Replaces every occurrence, left to right, without rescanning the replacement.
Text ReplaceAll(TextView text, TextView from, TextView to);
// The same on the caller's text; touches (and allocates) nothing when `from`
// does not occur. True when something was replaced.
bool ReplaceAllIn(Text& text, TextView from, TextView to);

// Trim, TrimLeft and TrimRight remove U+0020 only.
Text Trim(TextView text);
// The part of `text` that Trim keeps, without a copy.
TextView TrimView(TextView text);
Text TrimLeft(TextView text);
Text TrimRight(TextView text);
// The part of `text` that TrimRight keeps, without a copy.
TextView TrimRightView(TextView text);
// True when the text holds nothing but U+0020 and U+3000.
bool IsBlank(TextView text);

// The text without any U+0020 and U+3000.
Text Compact(TextView text);
// The same without a copy when there is no blank to remove: `text` itself, else
// the compacted text kept in `storage`.
TextView CompactView(TextView text, Text& storage);
// Turns every U+3000 of `text` into U+0020 (the caller's text changes) and
// returns the text without any blank.
Text RemoveSpaces(Text& text);
// Removes every U+0020.
Text RemoveHalfBlanks(TextView text);
// Removes every U+0020 from the caller's text.
void RemoveHalfBlanksIn(Text& text);

// Full-width letters, digits, symbols, the ideographic space, katakana and
// katakana punctuation become their half-width forms; a voiced or semi-voiced
// katakana becomes two characters. Characters without a half-width form stay.
Text ToNarrow(TextView text);
// The same appended to `out`.
void AppendNarrow(Text& out, TextView text);

// A set of characters, each looked up at once (for the many texts that are
// tested for a few characters).
class CharacterSet {
 public:
  explicit CharacterSet(TextView characters) : has_(0x10000, false) {
    for (char16_t c : characters) has_[c] = true;
  }
  bool Has(char16_t c) const { return has_[c]; }
  // True when some character of `text` is in the set.
  bool AnyIn(TextView text) const {
    return std::any_of(text.begin(), text.end(), [this](char16_t c) { return has_[c]; });
  }

 private:
  std::vector<bool> has_;
};

// Literal helper for tests and tables written in UTF-8 source.
Text U(std::string_view utf8);

}  // namespace dz
