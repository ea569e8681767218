/*
 * Checks the unit-price files that share the base name kBase. These are 333-byte records in .RDM,
 * the code index .RX in 900-byte records of 180 five-digit slots, and .RX2 and .RX3 in 300-byte
 * records of 30 ten-character slots. StartUnitPriceSheet appends a heading record and its slots
 * even for a code already registered. EnsureUnitPriceRecord appends a reference record only when
 * FindUnitPriceCode finds no slot for the code. The UnitPriceIndex passed in lives across calls,
 * and its lookups must agree with a plain text search of .RX even after the files were written or
 * deleted.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/succeeded.h"
#include "conversion/unit_price_files.h"
#include "conversion/record_layout.h"
#include "image_files.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {
namespace {

using testing::ImageArea;

const Text kBase = u"0000123n";

UnitPriceOptions Options(bool lettered = false) {
  UnitPriceOptions o;
  o.lettered = lettered;
  // The date gives the heading's year_month, which is 201811 for this value.
  o.date = u"2018/11/05";
  return o;
}

ConversionItem Item(int32_t number, const char16_t* name, const char16_t* kikaku = u"", const char16_t* unit = u"m3") {
  ConversionItem item;
  item.item_number = number;
  item.name = name;
  item.kikaku = kikaku;
  item.unit = unit;
  return item;
}

Record UnitPriceAt(ImageArea& area, int64_t k) {
  return Record(UnitPriceLayout(), RecordAt(area.Image("0000123n.RDM"), 333, k));
}

TEST(SheetCode, RangesOfTheStartCodes) {
  struct {
    int64_t n;
    const char16_t* code;
  } cases[] = {{150, u"B-150"}, {0, u"B-"},     {1000, u"B-1000"}, {1001, u"T-1"}, {2000, u"T-1000"},
               {2050, u"C-50"}, {3001, u"S-1"}, {4000, u"S-1000"}, {4001, u""},    {-1, u""}};
  // Each default letter covers the 1000 numbers above its start: 1000 is still B-1000 and 1001 is
  // T-1, 0 keeps only the prefix, and negative numbers or those past 4000 give an empty code.
  for (const auto& c : cases) EXPECT_EQ(MakeSheetCode(c.n, kDefaultStartCodes), c.code) << c.n;
  // With these start codes 60 lies above the second one, 50, so it is numbered 60 - 50 = 10 under
  // T.
  EXPECT_EQ(MakeSheetCode(60, {500, 50, 100, 200, 0}), u"T-10");
}

// A whole per-quantity up to 32766 goes into the 16-bit field with fraction 0; a fractional one
// leaves the field at 1 and goes into the double fraction; one beyond the 16-bit range stores 1
// and 0.
TEST(UnitPriceSheet, PerQuantityStorage) {
  struct {
    float p;
    double whole;
    double fraction;
  } cases[] = {
      {0.5f, 1, 0.5},
      {10, 10, 0},
      {40000, 1, 0},
      {32766, 32766, 0},
      {0.1f, 1, static_cast<double>(0.1f)},  // the double nearest to the float, not 0.1
      {-40000, 1, 0},                        // beyond the 16-bit field: 1, like a value above 32766
  };
  for (const auto& c : cases) {
    ImageArea area;
    UnitPriceIndex index;
    ConversionItem item = Item(7, u"土工");
    item.per_quantity = c.p;
    const Result<int32_t> sheet_record = StartUnitPriceSheet(area.files, index, kBase, item, Options());
    ASSERT_TRUE(testing::Succeeded(sheet_record));
    // In empty files the first heading is record 1.
    EXPECT_EQ(sheet_record.value, 1);
    Record r = UnitPriceAt(area, 1);
    EXPECT_EQ(r.GetNumber("per_quantity"), c.whole) << c.p;
    EXPECT_EQ(r.GetNumber("per_quantity_fraction"), c.fraction) << c.p;
  }
}

TEST(UnitPriceSheet, HeadingRecordFields) {
  ImageArea area;
  UnitPriceIndex index;
  // 35 characters with blanks: the continuation is its last five.
  ConversionItem item = Item(1005, u"掘削 工", u"ABCDEFGHIJ\u3000KLMNOPQRSTUVWXYZ01234567", u"100m3");
  item.per_quantity = 10;
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, item, Options(true))));
  Record r = UnitPriceAt(area, 1);
  EXPECT_EQ(r.GetNumber("code"), 1005);
  // The blank inside the name is removed.
  EXPECT_EQ(Trim(r.GetText("name")), u"掘削工");
  // Kikaku keeps the first 30 characters once its ideographic space is dropped, while the
  // continuation takes the characters past 30 of the original 35, "34567", so the 3 appears in
  // both.
  EXPECT_EQ(r.GetText("kikaku"), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(Trim(r.GetText("continuation")), u"34567");
  // The unit field holds four characters, so 100m3 loses its last one.
  EXPECT_EQ(r.GetText("unit"), u"100m");
  // The lettered option gives the + origin mark, and 1005 falls in the T range as T-5.
  EXPECT_EQ(r.GetText("origin_mark"), u"+");
  EXPECT_EQ(Trim(r.GetText("sheet_code")), u"T-5");
  EXPECT_EQ(r.GetNumber("year_month"), 201811);
  EXPECT_EQ(r.GetText("disposal_mark"), u" ");  // set by references only
  // Each index gets its first slot: the code as five digits in .RX, the sheet code blank-filled to
  // 10 in .RX2, and in .RX3 a blank slot followed by zero slots.
  EXPECT_EQ(area.Image("0000123n.RX").substr(0, 5), "01005");
  EXPECT_EQ(area.Image("0000123n.RX2").substr(0, 10), "T-5       ");
  EXPECT_EQ(area.Image("0000123n.RX3").substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(area.Image("0000123n.RX3").substr(10), std::string(290, '0'));
}

TEST(UnitPriceReference, RegisteredOnceAndHeadingsAlwaysWritten) {
  ImageArea area;
  UnitPriceIndex index;
  Result<bool> written = EnsureUnitPriceRecord(area.files, index, kBase, Item(4100, u"残土処分費"), Options());
  ASSERT_TRUE(testing::Succeeded(written));
  // True means a reference record was written; the same code again, even under another name,
  // writes nothing.
  EXPECT_TRUE(written.value);
  written = EnsureUnitPriceRecord(area.files, index, kBase, Item(4100, u"other"), Options());
  ASSERT_TRUE(testing::Succeeded(written));
  EXPECT_FALSE(written.value);
  const Result<int32_t> k = StartUnitPriceSheet(area.files, index, kBase, Item(4100, u"残土処分費"), Options());
  ASSERT_TRUE(testing::Succeeded(k));
  // The heading is appended as record 2 although 4100 is already registered, so .RX holds 04100
  // twice.
  EXPECT_EQ(k.value, 2);
  EXPECT_EQ(area.Image("0000123n.RDM").size(), 666u);
  EXPECT_EQ(area.Image("0000123n.RX").substr(0, 10), "0410004100");
  const Result<int64_t> found = FindUnitPriceCode(area.files, index, kBase, 4100);
  ASSERT_TRUE(testing::Succeeded(found));
  // The lookup gives the first matching slot, which is 1.
  EXPECT_EQ(found.value, 1);

  Record r = UnitPriceAt(area, 1);
  // A reference record carries disposal mark 1 and a blank origin mark, and keeps the empty
  // record's per-quantity of 1 and 1.0.
  EXPECT_EQ(r.GetText("disposal_mark"), u"1");
  EXPECT_EQ(r.GetText("origin_mark"), u" ");
  EXPECT_EQ(r.GetNumber("per_quantity"), 1);
  EXPECT_EQ(r.GetNumber("per_quantity_fraction"), 1.0);
}

TEST(UnitPriceReference, SheetTitleReplacesTheContinuation) {
  ImageArea area;
  UnitPriceIndex index;
  ConversionItem item = Item(4200, u"型枠", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  ASSERT_TRUE(testing::Succeeded(EnsureUnitPriceRecord(area.files, index, kBase, item, Options(true))));
  // Without a sheet title, the continuation is the kikaku past its 30th character, so 36
  // characters leave 456789.
  EXPECT_EQ(Trim(UnitPriceAt(area, 1).GetText("continuation")), u"456789");
  EXPECT_EQ(UnitPriceAt(area, 1).GetText("sheet_code"), Text(10, u' '));  // 4200 lies beyond every range
  item.item_number = 4201;
  item.sheet_title = u"第12号単価表 型枠工の補足説明がとても長いときの表題";  // が straddles byte 30
  ASSERT_TRUE(testing::Succeeded(EnsureUnitPriceRecord(area.files, index, kBase, item, Options())));
  Record r = UnitPriceAt(area, 2);
  // The continuation field is 40 bytes; が would straddle byte 30, so it is dropped whole and
  // blanks fill bytes 29 to 39.
  EXPECT_EQ(r.GetBytes("continuation").substr(29), std::string(11, ' '));  // cut to 30 bytes
  EXPECT_EQ(Trim(r.GetText("continuation")), u"第12号単価表 型枠工の補足説明");
}

TEST(UnitPriceIndexes, Record181LandsInTheNextSlotRecords) {
  ImageArea area;
  // 180 records plus full .RX and .RX2 files make the next heading record 181: slot 1 of .RX
  // record 2 at byte 900, and slot 1 of .RX2 record 7 at byte 6 * 300 = 1800.
  area.stored["0000123n.RDM"] = std::string(333 * 180, '\0');
  area.stored["0000123n.RX"] = std::string(900, '9');
  area.stored["0000123n.RX2"] = std::string(300 * 6, '9');
  UnitPriceIndex index;
  const Result<int32_t> k = StartUnitPriceSheet(area.files, index, kBase, Item(150, u"a"), Options(true));
  ASSERT_TRUE(testing::Succeeded(k));
  EXPECT_EQ(k.value, 181);
  EXPECT_EQ(area.Image("0000123n.RX").substr(900, 5), "00150");
  EXPECT_EQ(area.Image("0000123n.RX2").substr(1800, 10), "B-150     ");
  EXPECT_EQ(area.Image("0000123n.RX3").size(), 300u * 7);  // created up to record 7
}

TEST(UnitPriceIndexes, SundryMarkOnTheCurrentSheet) {
  ImageArea area;
  UnitPriceIndex index;
  const Result<int32_t> k = StartUnitPriceSheet(area.files, index, kBase, Item(3, u"a"), Options());
  ASSERT_TRUE(testing::Succeeded(k));
  std::string before = area.Image("0000123n.RDM");
  ASSERT_TRUE(testing::Succeeded(MarkSundryLine(area.files, kBase, 0)));  // no current sheet: nothing
  EXPECT_EQ(area.Image("0000123n.RDM"), before);
  ASSERT_TRUE(testing::Succeeded(MarkSundryLine(area.files, kBase, k.value)));
  // Marking the current sheet changes only byte 122 of record 1, to '1'.
  before[122] = '1';
  EXPECT_EQ(area.Image("0000123n.RDM"), before);
  // A sheet record that does not exist is refused with kNoSuchRecord.
  const Failure missing = MarkSundryLine(area.files, kBase, 2);
  EXPECT_EQ(missing.code, FailureCode::kNoSuchRecord);
  EXPECT_EQ(missing.file, "0000123n.RDM");
  EXPECT_EQ(missing.record, 2);
}

// The lookup as the index file is searched: the key's text in each record,
// counted only where it starts a slot.
int64_t SearchedSlot(const std::string& rx, const std::string& key) {
  // rx.size() / 900 counts only whole records, so a partial tail is never searched.
  for (int64_t r = 1; r <= static_cast<int64_t>(rx.size() / 900); ++r) {
    std::string text = rx.substr((r - 1) * 900, 900);
    // A match may run across slots within one record but counts only where it starts on a 5-byte
    // boundary; the first record with a hit decides, giving slot (r - 1) * 180 + q / 5 + 1.
    for (size_t q = text.find(key); q != std::string::npos; q = text.find(key, q + 1))
      if (q % 5 == 0) return (r - 1) * 180 + q / 5 + 1;
  }
  return 0;
}

// Codes that collide in their first five characters (negative and six-digit
// codes), matches that straddle slots, and lookups between writes.
TEST(UnitPriceIndexes, LookupAgreesWithTheTextSearch) {
  std::mt19937 random(7);
  const int32_t pool[] = {-5, -50, -1, 5, 50, 12345, 123456, 1234, 34512, 0, 41000, 4100, 45123, 51234, 61000};
  for (int round = 0; round < 20; ++round) {
    ImageArea area;
    std::string rx;
    // 400 random slots make 2000 bytes, which are then cut back to two whole records of 900.
    for (int i = 0; i < 400; ++i) rx += SlotDigits(pool[random() % std::size(pool)], 5);
    rx.resize(900 * 2, '0');
    rx += "1234";  // a partial record is not searched
    area.stored["0000123n.RX"] = rx;
    // Each round uses a fresh index, so its lookup state starts empty while .RX already holds
    // data.
    UnitPriceIndex index;
    for (int step = 0; step < 30; ++step) {
      int32_t code = pool[random() % std::size(pool)];
      const Result<int64_t> found = FindUnitPriceCode(area.files, index, kBase, code);
      ASSERT_TRUE(testing::Succeeded(found));
      // Each lookup must equal the text search over the file as it now stands, including records
      // appended by earlier steps.
      ASSERT_EQ(found.value, SearchedSlot(area.Image("0000123n.RX"), ToUtf8(FormatZeroPadded(code, 5))))
          << "round " << round << " code " << code;
      const Result<bool> written = EnsureUnitPriceRecord(area.files, index, kBase, Item(code, u"x"), Options());
      ASSERT_TRUE(testing::Succeeded(written));
      // Ensure writes exactly when the lookup found nothing.
      EXPECT_EQ(written.value, found.value == 0);
    }
  }
}

// The key of -1 ("-00001") runs on into the next slot: it misses while the
// slot after a "-0000" is empty, and hits there once a record of a code
// beginning with 1 follows; the hit stays the first one however many
// records repeat the code.
TEST(UnitPriceIndexes, ALongKeyFollowsTheRecordsWrittenAfterItsLookup) {
  ImageArea area;
  UnitPriceIndex index;
  auto find = [&](int32_t code) {
    const Result<int64_t> found = FindUnitPriceCode(area.files, index, kBase, code);
    EXPECT_TRUE(testing::Succeeded(found));
    return found.value;
  };
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(-1, u"a"), Options())));
  // The only -1 is the last slot, so its six-character key -00001 runs past the data and misses.
  EXPECT_EQ(find(-1), 0);
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(12, u"b"), Options())));
  EXPECT_EQ(find(-1), 0);  // "-0000" then "00012"
  for (int copy = 0; copy < 200; ++copy) {
    ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(-1, u"a"), Options())));
    ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(1500, u"c"), Options())));
  }
  EXPECT_EQ(find(-1), 0);  // "-0000" then "01500"
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(-1, u"a"), Options())));
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(15000, u"d"), Options())));
  // Records 1 and 2 plus 200 pairs make 402 records; the next -1 is slot 403, and with 15000 after
  // it the slots read -000015000, which holds -00001 at a slot start.
  EXPECT_EQ(find(-1), 403);
  EXPECT_EQ(find(-1), SearchedSlot(area.Image("0000123n.RX"), "-00001"));
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(-1, u"a"), Options())));
  ASSERT_TRUE(testing::Succeeded(StartUnitPriceSheet(area.files, index, kBase, Item(15000, u"d"), Options())));
  // Another -1 and 15000 pair at 405 and 406 leaves the first hit at 403.
  EXPECT_EQ(find(-1), 403);
}

TEST(UnitPriceIndexes, FollowsAFileBegunAnew) {
  ImageArea area;
  UnitPriceIndex index;
  ASSERT_TRUE(testing::Succeeded(EnsureUnitPriceRecord(area.files, index, kBase, Item(4100, u"x"), Options())));
  // Both files are deleted without telling the index.
  area.files.Delete("0000123n.RX");
  area.files.Delete("0000123n.RDM");
  const Result<int64_t> found = FindUnitPriceCode(area.files, index, kBase, 4100);
  ASSERT_TRUE(testing::Succeeded(found));
  // The lookup must see the empty file rather than a remembered slot, and Ensure then writes the
  // record anew.
  EXPECT_EQ(found.value, 0);
  const Result<bool> written = EnsureUnitPriceRecord(area.files, index, kBase, Item(4100, u"x"), Options());
  ASSERT_TRUE(testing::Succeeded(written));
  EXPECT_TRUE(written.value);
}

}  // namespace
}  // namespace dz
