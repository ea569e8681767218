/*
 * Checks the project files. ReadTaxRate takes a rate from the tax master. WriteProjectHeader
 * appends or overwrites 931-byte project records in N_KOJI.RDM and registers each project number
 * in 7-digit slots of the 300-byte index N_K-IXO.RDM. The SetProject* calls rewrite single fields
 * of an existing record, and WriteCurrentProjectFile replaces the current-project file. The tests
 * run on an in-memory ImageArea: its stored map seeds file contents before a call, and Image reads
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include "common/succeeded.h"
#include "conversion/project_files.h"
#include "image_files.h"

namespace dz {
namespace {

using testing::ImageArea;

// Header values shared by the tests; pdf_path has a folder, so pdf_name is expected to keep only
// a.pdf, while a bare name is taken whole.
ProjectHeaderValues Values() {
  ProjectHeaderValues v;
  v.system_kind = u"1";
  v.third_value = 2;
  v.pdf_path = u"C:\\work\\a.pdf";
  return v;
}

// Decodes record k of the project file with the project layout; RecordAt gives an empty string
// when the file holds fewer than k whole records.
Record ProjectAt(ImageArea& area, int64_t k) {
  return Record(ProjectLayout(), RecordAt(area.Image("N_KOJI.RDM"), 931, k));
}

// Only a master of exactly one 2-byte little-endian record yields its value, so 0A 00 gives 10; a
// missing, empty, odd-length or two-record master all give 8.
TEST(TaxRate, OnlyASingleRecordCounts) {
  struct {
    const char* name;
    bool present;
    std::string bytes;
    int16_t rate;
  } cases[] = {
      {"missing", false, "", 8},
      {"one record", true, std::string("\x0A\x00", 2), 10},
      {"two records", true, std::string("\x0A\x00\x05\x00", 4), 8},
      {"empty", true, "", 8},
      {"odd byte", true, std::string("\x0A", 1), 8},
  };
  for (const auto& c : cases) {
    ImageArea area;
    if (c.present) area.stored["zei.mas"] = c.bytes;
    const Result<int16_t> rate = ReadTaxRate(area.files);
    ASSERT_TRUE(testing::Succeeded(rate)) << c.name;
    EXPECT_EQ(rate.value, c.rate) << c.name;
    // Reading the master never creates or changes it.
    EXPECT_TRUE(area.files.Changes().empty()) << c.name;
  }
}

TEST(ProjectHeader, FirstRecordFieldByField) {
  ImageArea area;
  area.stored["zei.mas"] = std::string("\x0A\x00", 2);
  ProjectNumbers st;
  st.project_number = 123;
  // st.project_number is the input and st.project_record the output: with no project file yet, the
  // header becomes record 1.
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  EXPECT_EQ(st.project_record, 1);
  const std::string& file = area.Image("N_KOJI.RDM");
  ASSERT_EQ(file.size(), 931u);
  Record r = ProjectAt(area, 1);
  EXPECT_EQ(r.GetNumber("project_number"), 123);
  EXPECT_EQ(r.GetBytes("name"), std::string(50, ' '));
  EXPECT_EQ(r.GetText("system_kind"), u"1");
  EXPECT_EQ(r.GetNumber("third_value"), 2);
  EXPECT_EQ(r.GetText("pdf_name"), u"a.pdf" + Text(45, u' '));
  // tax_rate is an array: entry 0 stays 0 and entry 1 takes the master's rate, 10.
  EXPECT_EQ(r.GetNumber("tax_rate", 0), 0);
  EXPECT_EQ(r.GetNumber("tax_rate", 1), 10);
  for (int i = 0; i < 18; ++i) {
    // Of the 18 sheet entries, only the two at SheetEntryIndex(1, 7) and (1, 8) start as -1; the
    // first of these is index 15, as checked below.
    int expected = (i == SheetEntryIndex(1, 7) || i == SheetEntryIndex(1, 8)) ? -1 : 0;
    EXPECT_EQ(r.GetNumber("sheets", i), expected) << i;
  }
  EXPECT_EQ(SheetEntryIndex(1, 7), 15);
  // A fixed 48-byte text fills bytes 771 to 818, and bytes 821 to the record end at 930 are zero.
  EXPECT_EQ(file.substr(771, 48),
            "\x8D\x48 \x8E\x96 \x96\xBC\x8D\x48\x8E\x96\x8A\xFA\x8A\xD4"
            "\x8D\x48\x8E\x96\x8F\xEA\x8F\x8A\x8E\x78\x95\xA5\x8F\xF0\x8C\x8F"
            "\x97\x4C\x8C\xF8\x8A\xFA\x8C\xC0\x82\xBB \x82\xCC \x91\xBC");
  EXPECT_EQ(file.substr(821), std::string(110, '\0'));
  EXPECT_EQ(file.substr(109, 4), "    ");
  EXPECT_EQ(file.substr(113, 24), std::string(24, '\0'));

  // The index file is created with one 300-byte record: the project number in the first 7-digit
  // slot and zeros in the rest.
  EXPECT_EQ(area.Image("N_K-IXO.RDM"), "0000123" + std::string(293, '0'));
}

TEST(ProjectHeader, PdfNameWithoutFolderIsTakenWhole) {
  ProjectHeaderValues v = Values();
  v.pdf_path = u"plan.pdf";
  EXPECT_EQ(NewProjectRecord(1, 8, v).GetText("pdf_name"), u"plan.pdf" + Text(42, u' '));
  v.pdf_path = u"";
  EXPECT_EQ(NewProjectRecord(1, 8, v).GetBytes("pdf_name"), std::string(50, ' '));
}

TEST(ProjectHeader, FortyThirdProjectOpensIndexRecordTwo) {
  ImageArea area;
  // With 42 records present the header becomes record 43, which is slot 1 of index record 2, since
  // one index record holds 42 seven-digit slots (294 bytes) plus a 6-byte tail.
  area.stored["N_KOJI.RDM"] = std::string(931 * 42, ' ');
  area.stored["N_K-IXO.RDM"] = std::string(300, '5');
  ProjectNumbers st;
  st.project_number = 4321;
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  EXPECT_EQ(st.project_record, 43);
  const std::string& index = area.Image("N_K-IXO.RDM");
  ASSERT_EQ(index.size(), 600u);
  EXPECT_EQ(index.substr(0, 300), std::string(300, '5'));
  // The new index record is zeros apart from its slot, tail included, and the existing all-'5'
  // record is left as it was.
  EXPECT_EQ(index.substr(300), "0004321" + std::string(287, '0') + "000000");
}

TEST(ProjectHeader, OverwriteKeepsTheRecordAndCount) {
  ImageArea area;
  area.stored["N_KOJI.RDM"] = std::string(931 * 6, 'x');
  ProjectNumbers st;
  st.project_number = 123;
  st.project_record = 5;
  // overwrite_first writes at the given project_record instead of appending, so the file keeps six
  // records and record 6 keeps its 'x' bytes.
  st.overwrite_first = true;
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  EXPECT_EQ(st.project_record, 5);
  const std::string& file = area.Image("N_KOJI.RDM");
  ASSERT_EQ(file.size(), 931u * 6);
  EXPECT_EQ(ProjectAt(area, 5).GetNumber("project_number"), 123);
  EXPECT_EQ(file.substr(931 * 5), std::string(931, 'x'));
  // Slot 5 starts at byte (5 - 1) * 7 = 28 of the first index record.
  EXPECT_EQ(area.Image("N_K-IXO.RDM").substr(28, 7), "0000123");
}

TEST(ProjectHeader, TwoProjectsShareTheRecordButNotTheNumber) {
  ImageArea area;
  ProjectNumbers st;
  st.project_number = 200;
  // A second number makes the call write two consecutive records that differ only in
  // project_number, and fill two index slots.
  st.second_project_number = 201;
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  EXPECT_EQ(st.project_record, 1);
  EXPECT_EQ(st.second_record, 2);
  Record first = ProjectAt(area, 1), second = ProjectAt(area, 2);
  EXPECT_EQ(second.GetNumber("project_number"), 201);
  second.SetNumber("project_number", 200);
  EXPECT_EQ(first.Bytes(), second.Bytes());
  EXPECT_EQ(area.Image("N_K-IXO.RDM").substr(0, 14), "00002000000201");
}

TEST(ProjectHeader, FullProjectFileRefusesBeforeWriting) {
  ImageArea area;
  // With 32766 records present, the first project would be record 32767 and the second 32768,
  // which is refused before anything is written; the failure names the file and its current record
  // count.
  area.stored["N_KOJI.RDM"] = std::string(931 * 32766, '\0');
  ProjectNumbers st;
  st.project_number = 9;
  st.second_project_number = 10;  // the second would be record 32768
  const Failure full = WriteProjectHeader(area.files, Values(), st);
  EXPECT_EQ(full.code, FailureCode::kFileFull);
  EXPECT_EQ(full.file, "N_KOJI.RDM");
  EXPECT_EQ(full.record, 32766);
  EXPECT_EQ(area.Image("N_KOJI.RDM").size(), 931u * 32766);
  EXPECT_TRUE(area.Image("N_K-IXO.RDM").empty());

  st.second_project_number = 0;  // one project still fits
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  EXPECT_EQ(st.project_record, 32767);
}

TEST(ProjectRecord, LaterFieldsChangeOnlyThemselves) {
  ImageArea area;
  ProjectNumbers st;
  st.project_number = 5;
  ASSERT_TRUE(testing::Succeeded(WriteProjectHeader(area.files, Values(), st)));
  Record before = ProjectAt(area, 1);
  Text long_name(30, u'道');  // 60 bytes: cut to 25 characters
  // Each setter rewrites one field of an existing record in place; the name field is 50 bytes, so
  // of the 30 two-byte characters 25 remain.
  ASSERT_TRUE(testing::Succeeded(SetProjectNames(area.files, 1, long_name, u"第2工区")));
  ASSERT_TRUE(testing::Succeeded(SetProjectLocation(area.files, 1, u"東町")));
  ASSERT_TRUE(testing::Succeeded(SetProjectWorkType(area.files, 1, 3)));
  ASSERT_TRUE(testing::Succeeded(SetProjectSheetEntry(area.files, 1, 6, 1005)));
  Record after = ProjectAt(area, 1);
  EXPECT_EQ(after.GetText("name"), Text(25, u'道'));
  EXPECT_EQ(after.GetText("second_name"), u"第2工区" + Text(43, u' '));
  EXPECT_EQ(Trim(after.GetText("location")), u"東町");
  EXPECT_EQ(after.GetNumber("work_type"), 3);
  EXPECT_EQ(after.GetNumber("sheets", SheetEntryIndex(1, 6)), 1005);
  // Applying the same field changes to the record read before must give identical bytes, so no
  // other field moved.
  before.SetBytes("name", after.GetBytes("name"));
  before.SetBytes("second_name", after.GetBytes("second_name"));
  before.SetBytes("location", after.GetBytes("location"));
  before.SetNumber("work_type", 3);
  before.SetNumber("sheets", 1005, SheetEntryIndex(1, 6));
  EXPECT_EQ(before.Bytes(), after.Bytes());

  // Record 2 does not exist, so the setter fails with kNoSuchRecord instead of appending.
  const Failure missing = SetProjectLocation(area.files, 2, u"x");
  EXPECT_EQ(missing.code, FailureCode::kNoSuchRecord);
  EXPECT_EQ(missing.file, "N_KOJI.RDM");
  EXPECT_EQ(missing.record, 2);
}

TEST(CurrentProject, RewrittenWhole) {
  ImageArea area;
  // The longer old content is replaced as a whole: only the new number and CR LF remain.
  area.stored["N_kno.rdm"] = "12345\r\n";
  ASSERT_TRUE(testing::Succeeded(WriteCurrentProjectFile(area.files, 7)));
  EXPECT_EQ(area.Image("N_kno.rdm"), "7\r\n");
}

}  // namespace
}  // namespace dz
