/*
 * Checks the record layouts and the byte helpers around them. Every layout tiles its fixed length
 * exactly. Record stores numbers little-endian and clamped to the field width, and texts as
 * blank-filled cp932 cut at whole characters. The slot helpers place fixed-width digit strings
 * into zero-filled index records, and DescribeRecord turns a record back into readable lines.
 * Record files are plain strings of fixed-size records, and a partial tail does not count as a
 * record.
 */
#include <gtest/gtest.h>

#include <bit>

#include "conversion/record_layout.h"

namespace dz {
namespace {

// The order matters: the lengths array in the first test lines up with this list entry by entry.
const RecordLayout* const kLayouts[] = {&BreakdownLayout(), &BreakdownExtraLayout(), &DetailLayout(), &ProjectLayout(),
                                        &UnitPriceLayout()};

// Every layout covers its record exactly: fields in offset order, no gap, no
// overlap, arrays that divide evenly, and the documented length.
TEST(RecordLayout, FieldsTileTheRecord) {
  const int lengths[] = {104, 316, 76, 931, 333};
  for (size_t i = 0; i < std::size(kLayouts); ++i) {
    const RecordLayout& layout = *kLayouts[i];
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(layout.length, lengths[i]);
    int at = 0;
    for (const FieldLayout& f : layout.fields) {
      EXPECT_EQ(f.offset, at) << f.name;
      // An array field must split into count equal elements, each width / count bytes wide.
      EXPECT_EQ(f.width % f.count, 0) << f.name;
      at = f.offset + f.width;
    }
    EXPECT_EQ(at, layout.length);
  }
}

TEST(RecordLayout, EmptyRecordHasTheEmptyValues) {
  std::string rec = EmptyRecord(UnitPriceLayout());
  ASSERT_EQ(rec.size(), 333u);
  EXPECT_EQ(rec.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(rec.substr(4, 64), std::string(64, ' '));         // name, 規格, unit
  // GetLe reads an unsigned little-endian value of the given byte width at an offset.
  EXPECT_EQ(GetLe(rec, 116, 2), 1u);                          // whole per-quantity 1
  EXPECT_EQ(std::bit_cast<double>(GetLe(rec, 123, 8)), 1.0);  // fractional per-quantity 1.0
  EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(GetLe(rec, 260, 4))), 1.0f);
  EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(GetLe(rec, 300, 4))), 1.0f);
  EXPECT_EQ(rec.substr(305), std::string(28, '\0'));
  EXPECT_EQ(rec.substr(155, 4), std::string(4, '\0'));  // two 16-bit zeros between texts
  EXPECT_EQ(rec[154], ' ');
}

TEST(RecordLayout, NumbersAreLittleEndianAndHeldInRange) {
  Record r(DetailLayout());
  r.SetNumber("code", -2);
  r.SetNumber("parent_sheet", 0x01020304);
  r.SetNumber("quantity", 12.5);
  // -2 as a 32-bit field is FE FF FF FF, and 0x01020304 is stored low byte first as 04 03 02 01.
  EXPECT_EQ(r.Bytes().substr(0, 8), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 8));
  EXPECT_EQ(r.GetNumber("quantity"), 12.5);
  EXPECT_EQ(r.GetNumber("code"), -2);

  Record p(ProjectLayout());
  p.SetNumber("work_type", 70000);  // a 16-bit field never wraps
  EXPECT_EQ(p.GetNumber("work_type"), 32767);
  p.SetNumber("sheets", -1, 16);
  // Entry 16 of sheets lies at 695 + 16 * 4 = 759, and -1 fills its four bytes with FF.
  EXPECT_EQ(GetLe(p.Bytes(), 695 + 16 * 4, 4), 0xFFFFFFFFu);
}

TEST(RecordLayout, TextsAreCp932CutWholeAndBlankFilled) {
  Record r(BreakdownLayout());
  struct Case {
    const char16_t* text;
    std::string bytes;  // 24-byte name field
  } cases[] = {
      {u"abc", "abc" + std::string(21, ' ')},
      // 23 bytes of ASCII, then a double-byte character that does not fit.
      {u"aaaaaaaaaaaaaaaaaaaaaaa工", std::string(23, 'a') + " "},
      // Twelve double-byte characters fill the field; the thirteenth is cut.
      {u"工工工工工工工工工工工工工", ""},                           // filled in below
      {u"ｱ\u00E9", std::string("\xB1?", 2) + std::string(22, ' ')},  // half-width kana; no cp932 form -> "?"
  };
  std::string twelve;
  // Twelve two-byte pairs fill all 24 bytes, so no blank follows.
  for (int i = 0; i < 12; ++i) twelve += "\x8D\x48";
  cases[2].bytes = twelve;
  for (const Case& c : cases) {
    r.SetText("name", c.text);
    EXPECT_EQ(r.GetBytes("name"), c.bytes);
  }
}

TEST(SlotFiles, DigitsAndPlaces) {
  struct {
    int64_t value;
    int width;
    const char* digits;
  } digits[] = {{12, 5, "00012"}, {0, 5, "00000"}, {-5, 5, "-0000"}, {123456, 5, "12345"}, {123, 7, "0000123"}};
  // Digits are zero-padded to the width, and a longer form keeps its leading characters: -5 keeps
  // only -0000, and 123456 only 12345.
  for (const auto& d : digits) EXPECT_EQ(SlotDigits(d.value, d.width), d.digits) << d.value;

  // Detail code slots run 180 to a record, so slot 181 is position 1 of record 2; project index
  // slots run 42 to a record, and position is a 1-based byte offset, so slot 42 starts at (42 - 1)
  // * 7 + 1 = 288.
  SlotPlace p181 = SlotPlaceOf(kDetailCodeSlots, 181);
  EXPECT_EQ(p181.record, 2);
  EXPECT_EQ(p181.position, 1);
  SlotPlace p43 = SlotPlaceOf(kProjectIndexSlots, 43);
  EXPECT_EQ(p43.record, 2);
  EXPECT_EQ(p43.position, 1);
  SlotPlace p42 = SlotPlaceOf(kProjectIndexSlots, 42);
  EXPECT_EQ(p42.record, 1);
  EXPECT_EQ(p42.position, 288);
}

TEST(SlotFiles, MissingRecordsAreMadeOfZeros) {
  std::string image;
  // Slot 61 of 10-character slots, 30 to a 300-byte record, falls in record 3; records 1 and 2 and
  // the rest of record 3 are created as '0' bytes.
  EXPECT_EQ(PutSlot(image, kSheetCodeSlots, 61, "B-150     "), "");  // record 3 of 300
  ASSERT_EQ(image.size(), 900u);
  EXPECT_EQ(image.substr(0, 600), std::string(600, '0'));
  EXPECT_EQ(image.substr(600, 10), "B-150     ");
  EXPECT_EQ(image.substr(610), std::string(290, '0'));
  // PutSlot returns what the slot held before, which is empty when the slot did not yet exist.
  EXPECT_EQ(PutSlot(image, kSheetCodeSlots, 61, "T-1       "), "B-150     ");
  EXPECT_EQ(SlotAt(image, kSheetCodeSlots, 61), "T-1       ");
  // Slot 91 lies in record 4, past the image, so nothing is read.
  EXPECT_EQ(SlotAt(image, kSheetCodeSlots, 91), "");
}

TEST(RecordFiles, PartialTailIsNotARecord) {
  std::string image(76 * 2 + 10, 'x');
  // Integer division drops the 10-byte tail: 162 bytes give 2 records of 76.
  EXPECT_EQ(RecordCount(image, 76), 2);
  EXPECT_TRUE(RecordAt(image, 76, 3).empty());
  // Writing record 3 replaces the tail, leaving exactly three whole records.
  PutRecord(image, 76, 3, EmptyRecord(DetailLayout()));
  EXPECT_EQ(image.size(), 76u * 3);
}

TEST(RecordLayout, DecoderReadsBackWhatTheEncoderWrote) {
  Record r(UnitPriceLayout());
  r.SetNumber("code", 4100);
  r.SetText("name", u"土工");
  // 0.1f widened to double is printed below with all its digits.
  r.SetNumber("per_quantity_fraction", static_cast<double>(0.1f));
  Text text = DescribeRecord(UnitPriceLayout(), r.Bytes(), u"  ");
  EXPECT_NE(text.find(u"  0 code: 4100\n"), Text::npos);
  EXPECT_NE(text.find(u"4 name: \"土工"), Text::npos);
  EXPECT_NE(text.find(u"123 per_quantity_fraction: 0.10000000149011612\n"), Text::npos);
  EXPECT_EQ(text.find(u"nul_305"), Text::npos);  // reserved and empty: left out

  std::string bad = r.Bytes();
  bad[310] = '\x7F';
  Text with_garbage = DescribeRecord(UnitPriceLayout(), bad, u"");
  // A reserved field is listed as hex bytes once any of its bytes is non-zero.
  EXPECT_NE(with_garbage.find(u"305 nul_305: 00 00 00 00 00 7F"), Text::npos);
  // Garbage and short input never throw.
  EXPECT_NO_THROW(DescribeRecord(ProjectLayout(), std::string(5, '\xFF'), u""));
}

}  // namespace
}  // namespace dz
