/*
 * Runs ConvertGrid, mostly through ConversionDriver, on an in-memory data area and decodes the
 * files written into records and slots. One recognised document drives both the whole-document
 * test and the staging test. The helpers split an image into fixed-length records, read a slot
 * file until an empty slot, and build KOSHU master files. The last tests check how a heading
 * without a quantity is priced, and how FindWorkTypeCode picks a master by system kind and a
 * record by name.
 */
#include "common/succeeded.h"
#include "conversion/convert_grid.h"

#include <gtest/gtest.h>

#include "conversion/record_layout.h"
#include "conversion_fixture.h"
#include "text/cp932.h"
#include "text/utf.h"

namespace dz {
namespace {

using testing::ConversionBench;
using testing::RowCells;

Text Stored(const Record& record, const char* field, int index = 0) {
  // Text fields are padded with spaces to their width, so comparisons trim the right end.
  return TrimRight(record.GetText(field, index));
}

std::vector<Record> Records(const std::string& image, const RecordLayout& layout) {
  std::vector<Record> records;
  // Records are numbered from 1, as RecordAt takes them, up to the count of whole records in the
  // image.
  for (int64_t k = 1; k <= RecordCount(image, layout.length); ++k)
    records.emplace_back(layout, RecordAt(image, layout.length, k));
  return records;
}

// The slots of a slot file, in order.
std::vector<std::string> Slots(const std::string& image, const SlotLayout& layout) {
  std::vector<std::string> slots;
  for (int64_t k = 1;; ++k) {
    std::string slot = SlotAt(image, layout, k);
    // An empty slot ends the list.
    if (slot.empty()) break;
    slots.push_back(slot);
  }
  return slots;
}

// A KOSHU master with the given names in records 1, 2, ...
std::string Master(const std::vector<const char*>& names, size_t record_length) {
  std::string bytes;
  for (const char* name : names) {
    // The name fills the first 24 bytes in CP932 and zeros fill the rest, so masters with
    // different record lengths can be built.
    std::string record = Cp932Field(U(name), 24);
    record.resize(record_length, '\0');
    bytes += record;
  }
  return bytes;
}

// A recognised document with a head, a breakdown part, the sheet list of the
// cost summary and a detail part.
const std::vector<RowCells> kDocument = {
    {.kind = "-999", .name = " 市道 1号線　舗装工事 ", .kikaku = "その2", .mode = "-3"},
    {.kind = "-998", .name = "北町 地内"},
    {.kind = "-996", .name = "土工"},
    {.kind = "-1", .name = "道路改良", .mode = "0"},
    {.name = "舗装工", .quantity = "1,200", .unit = "m2", .detail = "12"},
    {.name = "仮設工", .quantity = "1", .unit = "式", .detail = "4100", .sheet_title = " 仮設 "},
    {.kind = "0", .name = "skipped", .detail = "7", .mode = "4"},  // column 1 "0"
    {.name = ".", .kikaku = "　", .mode = "4"},                     // no content: its mode is ignored
    {.kind = "-997", .name = "直接工事費", .detail = "9"},
    {.name = "準備費", .detail = "7", .mode = "1"},
    {.name = "本工事費", .unit = "式", .detail = "4200"},
    {.kind = "-994", .name = "計", .mode = "2"},
    {.name = "諸雑費", .unit = "式", .mode = "4"},  // no sheet yet: nothing
    {.name = "表層", .quantity = "3", .unit = "m2", .detail = "5"},
    {.kind = "12", .name = "舗装工", .kikaku = "表層 t=5cm", .quantity = "100", .unit = "m2", .mode = "4"},
    {.name = "アスファルト", .kikaku = "密粒", .quantity = "12.5", .unit = "t", .detail = "100123"},
    {.name = "諸 雑 費", .unit = "式"},
    {.name = "普通作業員", .quantity = "2", .unit = "人", .detail = "-5"},
    {.name = "運搬", .quantity = "1", .unit = "式", .detail = "4100"},
    {.kind = "-994", .name = "計"},
    {.name = "諸雑費", .unit = "式"},  // after the total: nothing
};

TEST(ConvertGrid, WritesAWholeDocumentIntoAnEmptyDataArea) {
  ConversionBench bench;
  testing::FillGrid(bench.grid, kDocument);
  // KOSHU.MAS holds 舗装 as record 1 and 土工 as record 2, so the -996 row 土工 gives work type 2.
  bench.mem.files["/da/KOSHU.MAS"] = Master({"舗装", "土工"}, 64);
  ConversionDriver driver(bench.Context(), bench.state);
  // Project number 123 names the project files with the base 0000123n.
  ASSERT_EQ(driver.Run(123), ConversionOutcome::kDone) << driver.LastFailure().reason;
  ASSERT_EQ(bench.prompter.messages.size(), 1u);
  EXPECT_EQ(bench.prompter.messages[0], U("データ領域= /da/|工事no 123 で転送終了"));

  auto files = bench.Files();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  // The map keeps names in byte order, so this list does not show the order of writing.
  EXPECT_EQ(names, (std::vector<std::string>{"0000123n.RDM", "0000123n.REI", "0000123n.REM", "0000123n.REO",
                                             "0000123n.RX", "0000123n.RX2", "0000123n.RX3", "0000123n.UC2",
                                             "0000123n.UCH", "KOSHU.MAS", "N_K-IXO.RDM", "N_KOJI.RDM", "N_kno.rdm"}));

  // The project record, with what the head rows and the sheet list set.
  auto projects = Records(files["N_KOJI.RDM"], ProjectLayout());
  ASSERT_EQ(projects.size(), 1u);
  const Record& p = projects[0];
  EXPECT_EQ(p.GetNumber("project_number"), 123);
  // Half-width and full-width spaces are removed from both the name and the location.
  EXPECT_EQ(Stored(p, "name"), U("市道1号線舗装工事"));
  EXPECT_EQ(Stored(p, "second_name"), U("その2"));
  EXPECT_EQ(Stored(p, "location"), U("北町地内"));
  EXPECT_EQ(Stored(p, "system_kind"), u"1");
  EXPECT_EQ(p.GetNumber("work_type"), 2);
  EXPECT_EQ(p.GetNumber("third_value"), 3);
  EXPECT_EQ(Stored(p, "pdf_name"), u"road.pdf");
  EXPECT_EQ(p.GetNumber("tax_rate", 1), 8);
  std::vector<double> sheets;
  // The nine sheet values start at element 9 of the sheets field.
  for (int j = 1; j <= 9; ++j) sheets.push_back(p.GetNumber("sheets", 9 + j - 1));
  EXPECT_EQ(sheets, (std::vector<double>{4200, 0, 0, 0, 0, 7, -1, -1, 0}));
  // 123 is zero-padded to 7 digits in slot 1, and zeros fill the rest of the 300-byte block.
  EXPECT_EQ(files["N_K-IXO.RDM"], "0000123" + std::string(293, '0'));
  EXPECT_EQ(files["N_kno.rdm"], "1\r\n");

  // Breakdown lines: the heading, two items (one registering a temporary unit
  // price), and the total row with code 0 and no name.
  auto breakdown = Records(files["0000123n.UCH"], BreakdownLayout());
  ASSERT_EQ(breakdown.size(), 4u);
  const std::vector<std::tuple<int, double, const char*>> expected_lines = {
      {-1, 0, "道路改良"}, {12, 1200, ""}, {4100, 1, ""}, {0, 0, ""}};
  for (size_t i = 0; i < breakdown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(breakdown[i].GetNumber("code"), std::get<0>(expected_lines[i]));
    EXPECT_EQ(breakdown[i].GetNumber("quantity"), std::get<1>(expected_lines[i]));
    EXPECT_EQ(Stored(breakdown[i], "name"), U(std::get<2>(expected_lines[i])));
  }
  // One empty extra record for each of the four breakdown lines.
  EXPECT_EQ(files["0000123n.UC2"], EmptyRecord(BreakdownExtraLayout()) + EmptyRecord(BreakdownExtraLayout()) +
                                       EmptyRecord(BreakdownExtraLayout()) + EmptyRecord(BreakdownExtraLayout()));

  // Unit prices: two temporaries of the breakdown part and the sheet list,
  // the sheet heading, and the sheets its lines refer to (4100 only once).
  auto prices = Records(files["0000123n.RDM"], UnitPriceLayout());
  ASSERT_EQ(prices.size(), 5u);
  // RX always has 180 slots here. The used slots follow the record order of the prices, and the
  // first unused slot reads 00000.
  EXPECT_EQ(Slots(files["0000123n.RX"], kUnitPriceCodeSlots).size(), 180u);
  auto rx = Slots(files["0000123n.RX"], kUnitPriceCodeSlots);
  EXPECT_EQ(std::vector<std::string>(rx.begin(), rx.begin() + 6),
            (std::vector<std::string>{"04100", "04200", "00012", "00123", "-0000", "00000"}));
  EXPECT_EQ(Stored(prices[0], "continuation"), U("仮設"));  // the sheet title, trimmed
  EXPECT_EQ(Stored(prices[0], "origin_mark"), u"");
  // The third price is the sheet heading, the row of kind 12 with mode 4.
  const Record& sheet = prices[2];
  EXPECT_EQ(sheet.GetNumber("code"), 12);
  // Spaces inside kikaku are removed, as in the name.
  EXPECT_EQ(Stored(sheet, "kikaku"), U("表層t=5cm"));
  EXPECT_EQ(sheet.GetNumber("per_quantity"), 100);
  EXPECT_EQ(sheet.GetNumber("per_quantity_fraction"), 0);
  EXPECT_EQ(Stored(sheet, "origin_mark"), u"+");
  EXPECT_EQ(Stored(sheet, "sundry_mark"), u"1");  // "諸 雑 費" with unit 式
  // The context's date 2018/11/05 becomes 201811.
  EXPECT_EQ(sheet.GetNumber("year_month"), 201811);
  EXPECT_EQ(prices[3].GetNumber("code"), 123);
  EXPECT_EQ(Stored(prices[3], "name"), U("アスファルト"));
  EXPECT_EQ(prices[4].GetNumber("code"), -5);
  // Only the sheet that holds the sundry row carries the mark.
  for (size_t i : {0, 1, 3, 4}) EXPECT_EQ(Stored(prices[i], "sundry_mark"), u"") << i;

  // Detail lines: the one before the first heading belongs to no sheet.
  auto details = Records(files["0000123n.REI"], DetailLayout());
  // 表層 comes before the first sheet, so its parent is 0. The three lines under sheet 12 have
  // parent 12. The 諸 雑 費 row adds no detail record.
  ASSERT_EQ(details.size(), 4u);
  const std::vector<std::tuple<int, int, double>> expected_details = {
      {5, 0, 3}, {123, 12, 12.5}, {-5, 12, 2}, {4100, 12, 1}};
  for (size_t i = 0; i < details.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(details[i].GetNumber("code"), std::get<0>(expected_details[i]));
    EXPECT_EQ(details[i].GetNumber("parent_sheet"), std::get<1>(expected_details[i]));
    EXPECT_EQ(details[i].GetNumber("quantity"), std::get<2>(expected_details[i]));
  }
  auto reo = Slots(files["0000123n.REO"], kDetailCodeSlots);
  auto rem = Slots(files["0000123n.REM"], kDetailSheetSlots);
  // REO holds detail k's code and REM its parent sheet, in slot k.
  EXPECT_EQ(std::vector<std::string>(reo.begin(), reo.begin() + 5),
            (std::vector<std::string>{"00005", "00123", "-0000", "04100", "00000"}));
  EXPECT_EQ(std::vector<std::string>(rem.begin(), rem.begin() + 5),
            (std::vector<std::string>{"00000", "00012", "00012", "00012", "00000"}));
}

// The records a conversion has settled go out while it writes, here in
// chunks as small as one byte: every file is the same whole, and the sheet
// whose record other unit prices followed still gets its sundry mark.
TEST(ConvertGrid, FilesStagedWhileWrittenAreTheSameWhole) {
  ConversionBench bench;
  testing::FillGrid(bench.grid, kDocument);
  const ConversionInput input = bench.Context().input;
  // Converts the same input with fixed numbers for project 123. With staging, each chunk must land
  // exactly at the current end of its file.
  auto convert = [&](bool stage) {
    std::map<std::string, std::string> out;
    ProjectNumbers numbers;
    numbers.project_number = 123;
    numbers.base_name = ProjectBaseName(123);
    numbers.project_record = 1;
    // The reader reports every file as absent, so both runs start from an empty data area.
    DataFiles files([](const std::string&) { return Result<std::optional<std::string>>(std::optional<std::string>()); });
    if (stage) {
      files.SetStager(
          [&](const std::string& name, uint64_t offset, std::string_view bytes) {
            EXPECT_EQ(out[name].size(), offset) << name;
            out[name] += bytes;
            return Failure();
          },
          1);
    }
    EXPECT_TRUE(testing::Succeeded(ConvertGrid(input, numbers, files)));
    const size_t staged_files = out.size();
    // TakeChanges gives back what was not staged. change.staged says how many leading bytes
    // already went out, and the rest is appended after them.
    for (const DataFiles::Change& change : files.TakeChanges()) {
      EXPECT_EQ(out[change.name].size(), change.staged) << change.name;
      out[change.name] += change.bytes;
    }
    return std::make_pair(out, staged_files);
  };
  const auto [whole, none] = convert(false);
  const auto [staged, staged_files] = convert(true);
  EXPECT_EQ(none, 0u);
  // Only these four files get staged bytes; the rest arrive only through TakeChanges.
  EXPECT_EQ(staged_files, 4u);  // .RDM, .REI, .UCH, .UC2
  EXPECT_EQ(staged, whole);
}

TEST(ConvertGrid, AHeadingWithoutQuantityIsPricedPerOneUnit) {
  // An empty quantity and the lone point of a formatted 0 read alike.
  const struct {
    const char* quantity;
    double per_quantity;
  } cases[] = {{"", 1}, {".", 1}, {"20.", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    // A new bench for each case, so no case sees another's files.
    ConversionBench bench;
    testing::FillGrid(bench.grid, {{.kind = "-999", .name = "用水路改修工事", .mode = "-3"},
                                   {.kind = "1001", .name = "床掘り", .quantity = c.quantity, .unit = "m3", .mode = "4"},
                                   {.name = "普通作業員", .quantity = "0.4", .unit = "人", .detail = "30003"},
                                   {.kind = "-994", .name = "計"}});
    ConversionDriver driver(bench.Context(), bench.state);
    ASSERT_EQ(driver.Run(1), ConversionOutcome::kDone) << driver.LastFailure().reason;
    auto prices = Records(bench.Files()["0000001n.RDM"], UnitPriceLayout());
    ASSERT_FALSE(prices.empty());
    // The first unit price is the heading row itself.
    EXPECT_EQ(prices[0].GetNumber("code"), 1001);
    EXPECT_EQ(prices[0].GetNumber("per_quantity"), c.per_quantity);
  }
}

TEST(ConvertGrid, FindsWorkTypeCodesInTheMasterOfTheSystemKind) {
  // The masters are chosen by system kind: 1 reads KOSHU.MAS, 2 reads KOSHU2.MAS and 3 reads
  // KOSHU3.MAS.
  std::map<std::string, std::string> area = {
      {"KOSHU.MAS", Master({"", "橋梁", "ＡＢ工", "土工", "舗装"}, 64)},
      {"KOSHU2.MAS", Master({"舗装", "土工"}, 84) + "torn"},  // a torn last record is not read
      {"KOSHU3.MAS", Master({"橋", "舗", "土工"}, 68)},       // only records 1 and 2 count
  };
  std::vector<const char*> long_master(21, "x");
  long_master.push_back("長尺");  // record 22 of KOSHU.MAS is not considered
  // The reader serves only these names and reports any other as absent.
  DataFiles files([&](const std::string& name) -> Result<std::optional<std::string>> {
    auto it = area.find(name);
    if (it == area.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  });
  struct Case {
    const char* kind;
    const char* name;
    int expected;
  };
  // 土工事 contains 土工, record 4 of KOSHU.MAS. 舗装土工 gives record 4 there, ahead of 舗装 in record 5,
  // but record 1 in KOSHU2.MAS. The empty record 1 matches nothing. 土工 is record 3 of KOSHU3.MAS,
  // so it gives 0. Kinds 5, empty and 01 also give 0.
  const Case cases[] = {
      {"1", "土工事", 4},   {"1", "AB工(その1)", 3},  // both sides made narrow
      {"1", "舗装土工", 4}, {"2", "舗装土工", 1},     {"3", "土工", 0},
      {"4", "土工", 0},     // no KOSHU4.MAS
      {"5", "土工", 0},     {"", "土工", 0},          {"01", "土工", 0},
  };
  for (const Case& c : cases) {
    const Result<int16_t> code = FindWorkTypeCode(U(c.name), U(c.kind), files);
    ASSERT_TRUE(testing::Succeeded(code));
    EXPECT_EQ(code.value, c.expected) << c.kind << " " << c.name;
  }
  area["KOSHU.MAS"] = Master(long_master, 64);
  // A new store, so that the rewritten KOSHU.MAS is read by one that has read nothing yet.
  DataFiles fresh([&](const std::string& name) -> Result<std::optional<std::string>> {
    auto it = area.find(name);
    if (it == area.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  });
  // 長尺 lies in record 22, beyond the records searched, so 長尺物 finds no code.
  const Result<int16_t> code = FindWorkTypeCode(U("長尺物"), u"1", fresh);
  ASSERT_TRUE(testing::Succeeded(code));
  EXPECT_EQ(code.value, 0);
  EXPECT_TRUE(fresh.Changes().empty());  // masters are only read
}

}  // namespace
}  // namespace dz
