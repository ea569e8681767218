/*
 * Checks the text helpers with GoogleTest: slicing and trimming, width narrowing, number parsing
 * and formatting, cp932 encoding with byte-limited cuts, UTF-16 and UTF-8 conversion that replaces
 * bad input with U+FFFD, and path splitting. Each test feeds literal inputs to free functions, so
 * the cases record each function's edge rules. Tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>

#include "platform/path_style.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/strings.h"
#include "text/utf.h"

namespace dz {
namespace {

TEST(Strings, PartsPastTheEndAreEmpty) {
  // An index at or past the end, kNotFound included, gives an empty string rather than failing;
  // Right asking for more than the length returns the whole text.
  EXPECT_EQ(From(u"abcdef", 2), u"cdef");
  EXPECT_EQ(From(u"abc", 3), u"");
  EXPECT_EQ(From(u"abc", kNotFound), u"");
  EXPECT_EQ(Right(u"abc", 5), u"abc");
}

TEST(Strings, TrimRemovesOnlyHalfWidthBlanks) {
  // Only U+0020 is trimmed, so the ideographic space stops TrimRight and the blank before it
  // stays.
  EXPECT_EQ(Trim(u"  a b \u3000 "), u"a b \u3000");
  EXPECT_EQ(TrimRight(u"a  "), u"a");
  EXPECT_EQ(TrimLeft(u"  a "), u"a ");
}

TEST(Strings, CompactViewCopiesOnlyWhatHasBlanks) {
  Text storage = u"old";
  const Text plain = u"名称";
  // Text without blanks comes back as a view of the input itself, with the same data pointer, and
  // storage is left alone.
  EXPECT_EQ(CompactView(plain, storage).data(), plain.data());
  // With blanks, half- and full-width ones are dropped into storage and the view points there; all
  // blanks gives empty.
  EXPECT_EQ(CompactView(u" 名\u3000称 ", storage), u"名称");
  EXPECT_EQ(storage, u"名称");
  EXPECT_EQ(CompactView(u"\u3000 ", storage), u"");
}

TEST(Strings, RemoveSpacesChangesItsArgument) {
  Text t = u"名\u3000称 A";
  EXPECT_EQ(RemoveSpaces(t), u"名称A");
  EXPECT_EQ(t, u"名 称 A");
}

TEST(Strings, NarrowConversion) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"ＡＢｃ１２３（）", u"ABc123()"},
      {u"\u3000", u" "},
      {u"ロックボルト工", u"ﾛｯｸﾎﾞﾙﾄ工"},
      {u"排出ガス対策型", u"排出ｶﾞｽ対策型"},
      {u"パイプ", u"ﾊﾟｲﾌﾟ"},
      {u"ヴ", u"ｳﾞ"},
      {u"。「」、・ー", u"｡｢｣､･ｰ"},
      {u"ヵヶヮヰヱ漢字かな￥‐", u"ヵヶヮヰヱ漢字かな￥‐"},
      {u"ｼﾝﾅｰ", u"ｼﾝﾅｰ"},
  };
  // Full-width ASCII and U+3000 become ASCII, katakana and Japanese punctuation become half-width,
  // and voiced kana split into base plus mark; small kana without half-width forms, kanji and
  // hiragana pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(ToNarrow(c.in), c.out) << ToUtf8(c.in);
}

TEST(Numbers, LeadingNumericPart) {
  struct Case {
    const char16_t* in;
    double value;
  } cases[] = {
      {u"12.5", 12.5}, {u"  -3", -3},   {u"1 2", 12},  {u"1,200", 1},  {u"3.5m2", 3.5},
      {u"abc", 0},     {u".5", 0.5},    {u"1.2.3", 1.2}, {u"１２", 0},  {u"+7", 7},
      {u"", 0},        {u"1e5", 1},
  };
  // Only a leading number is read: leading blanks are skipped, blanks between digits ignored ("1
  // 2" is 12), and a comma, second dot, exponent or full-width digit ends it; no number gives 0.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.in), c.value) << ToUtf8(c.in);
  // QuantityValue accepts the thousands comma, giving 1200, yet with a unit after it "1,200m"
  // still yields 1.
  EXPECT_DOUBLE_EQ(QuantityValue(u" 1,200 "), 1200);
  EXPECT_DOUBLE_EQ(QuantityValue(u"1,200m"), 1);
  EXPECT_DOUBLE_EQ(QuantityValue(u"12.5"), 12.5);
}

// A number is the double nearest to its decimal text, to the last bit, short
// or long: the value every reader of the same text gets.
TEST(Numbers, NearestDoubleToTheDecimalText) {
  const char* texts[] = {"0.1",  "0.3", "2.0005", "123456789012345", "1234567890123456", "9007199254740993",
                         "12345678901234567890123", "0.000000000000000000000001", "1.7976931348623157",
                         "3.14159265358979323846", "99999999999999.9", "100000000000000.01", "0.12345678901234567"};
  for (const char* text : texts) {
    double expected = 0;
    // from_chars supplies the correctly rounded reference, and memcmp demands identical bits, not
    // merely close values.
    std::from_chars(text, text + std::strlen(text), expected);
    const Text t(text, text + std::strlen(text));
    const double value = NumberValue(t);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    EXPECT_EQ(NumberValue(u"-" + t), -expected) << text;
  }
}

TEST(Numbers, Formats) {
  struct Case {
    double value;
    const char16_t* quantity;
    const char16_t* whole;
    const char16_t* padded;
    const char16_t* plain;
  } cases[] = {
      {12.5, u"12.5", u"13", u"00013", u"12.5"},
      {3, u"3.", u"3", u"00003", u"3"},
      {0.5, u".5", u"1", u"00001", u"0.5"},
      {0, u".", u"", u"00000", u"0"},
      {2.0005, u"2.001", u"2", u"00002", u"2.0005"},
      {-1.25, u"-1.25", u"-1", u"-00001", u"-1.25"},
      {-12, u"-12.", u"-12", u"-00012", u"-12"},
      {1234567.1234, u"1234567.123", u"1234567", u"1234567", u"1234567.1234"},
      {0.9996, u"1.", u"1", u"00001", u"0.9996"},
  };
  for (const auto& c : cases) {
    // FormatQuantity rounds to three decimals, dropping the leading zero and trailing zeros, so 0
    // prints "." and 0.9996 prints "1."; FormatWhole rounds halves away from zero and prints 0 as
    // empty; padding counts digits after the sign and never truncates.
    EXPECT_EQ(FormatQuantity(c.value), c.quantity) << c.value;
    EXPECT_EQ(FormatWhole(c.value), c.whole) << c.value;
    EXPECT_EQ(FormatZeroPadded(c.value, 5), c.padded) << c.value;
    EXPECT_EQ(PlainDecimal(c.value), c.plain) << c.value;
  }
  EXPECT_EQ(FormatWhole(2.5), u"3");
  EXPECT_EQ(FormatWhole(-2.5), u"-3");
}

TEST(Cp932, EncodesDecodesAndCutsWithoutHalfCharacters) {
  EXPECT_EQ(Cp932().Encode(u"工事"), std::string("\x8D\x48\x8E\x96"));
  EXPECT_EQ(Cp932().Encode(u"ｱA"), std::string("\xB1" "A"));
  EXPECT_EQ(Cp932().Decode(std::string("\x8D\x48\x8E\x96")), u"工事");
  EXPECT_EQ(Cp932().Encode(u"～‐"), std::string("\x81\x60\x81\x5D"));
  // A character cp932 cannot hold becomes "?", a surrogate pair too.
  EXPECT_EQ(Cp932().Encode(u"a\u00E9b\U0001F600c"), "a?b?c");
  EXPECT_EQ(Cp932Length(u"工事A"), 5u);
  // Only whole characters fit: 4 bytes hold A and one kanji (3); with 2, the kanji would be split,
  // so it is dropped.
  EXPECT_EQ(CutToBytes(u"A工事", 4), u"A工");
  EXPECT_EQ(CutToBytes(u"A工事", 2), u"A");
  // The cut is padded with blanks to exactly the width: A工 is 3 bytes plus one blank.
  EXPECT_EQ(Cp932Field(u"A工事", 4), std::string("A\x8D\x48 "));
  EXPECT_EQ(Cp932Field(u"", 3), "   ");
}

TEST(Utf, Utf16DecodingMendsBadInput) {
  std::string bom_and_text("\xFF\xFE" "A\0B\0", 6);
  EXPECT_EQ(DecodeUtf16Le(bom_and_text), u"AB");
  EXPECT_EQ(DecodeUtf16Le(std::string("A\0B", 3)), u"A");  // odd final byte dropped
  EXPECT_EQ(DecodeUtf16Le(std::string("\x00\xD8" "A\0", 4)), u"\uFFFDA");  // lone surrogate
  // Big-endian follows the same rules: the unpaired high surrogate becomes U+FFFD and the odd last
  // byte is dropped.
  EXPECT_EQ(DecodeUtf16Be(std::string("\xFE\xFF" "\0A\x5D\xE5\xD8\x00" "\0", 9)), u"A工\uFFFD");
  // A pair stays; a high surrogate before a pair, and a lone low one, do not.
  EXPECT_EQ(DecodeUtf16Le(std::string("\x00\xD8\x00\xD8\x00\xDC\x00\xDC" "B\0", 10)), u"\uFFFD\U00010000\uFFFDB");
  EXPECT_EQ(FromUtf8(ToUtf8(u"工事\U0001F600")), u"工事\U0001F600");
  EXPECT_EQ(FromUtf8("\xFF" "a"), u"\uFFFDa");
  // UTF-8 of every length, and a lone surrogate written as U+FFFD.
  const std::u16string lone_low(1, u'\xDC00');
  for (const std::u16string& text : {std::u16string(u"a\u00E9工\U0001F600"), lone_low + u"a", std::u16string(u"\xD800")})
    EXPECT_EQ(Utf8Size(text), ToUtf8(text).size());
  EXPECT_EQ(ToUtf8(lone_low + u"a"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(ToUtf8(u"a\u00E9工\U0001F600"), "a\xC3\xA9\xE5\xB7\xA5\xF0\x9F\x98\x80");
}

TEST(Paths, BothSeparators) {
  EXPECT_EQ(FileNamePart(u"c:\\derez\\a.txt"), u"a.txt");
  EXPECT_EQ(FolderPart(u"c:\\derez\\a.txt"), u"c:\\derez\\");
  EXPECT_EQ(FileNamePart(u"/home/u/a.txt"), u"a.txt");
  EXPECT_EQ(FolderPart(u"a.txt"), u"");
  EXPECT_EQ(FileNamePart(u"a.txt"), u"a.txt");
  // A missing separator is added as the native one; an existing slash or backslash is kept.
  EXPECT_EQ(WithTrailingSeparator(u"/data"), u"/data" + Text(1, NativeSeparator()));
  EXPECT_EQ(WithTrailingSeparator(u"/data/"), u"/data/");
  EXPECT_EQ(WithTrailingSeparator(u"d:\\data\\"), u"d:\\data\\");
}

}  // namespace
}  // namespace dz
