/*
 * Tests the inspection reports against data the real writers produced. WrittenArea runs the
 * writers for project 123 over an ImageArea that holds only zei.mas. It then lays the recorded
 * changes over the stored bytes and hands out a loader over that merged map. Each test inspects
 * through that loader and looks for expected lines in the text output. The last test also damages,
 * removes and fails files to check that most problems become report lines rather than failures.
 */
#include <gtest/gtest.h>

#include "common/succeeded.h"
#include "conversion/project_files.h"
#include "conversion/detail_files.h"
#include "conversion/unit_price_files.h"
#include "conversion/breakdown_files.h"
#include "conversion/inspect.h"
#include "image_files.h"
#include "text/utf.h"

namespace dz {
namespace {

using testing::ImageArea;

// A data area holding what the writers produced for project 123.
struct WrittenArea {
  // written.stored is the area before writing; what the writers produced is read back from
  // written.files.Changes().
  ImageArea written;
  // The merged area the inspections read; tests edit it to damage or remove files before
  // inspecting.
  std::map<std::string, std::string> files;

  WrittenArea() {
    // The project list test expects this file reported as "2 bytes, tax rate 10".
    written.stored["zei.mas"] = std::string("\x0A\x00", 2);
    ProjectNumbers st;
    st.project_number = 123;
    ProjectHeaderValues values;
    values.system_kind = u"1";
    values.pdf_path = u"C:\\work\\a.pdf";
    const Text base = u"0000123n";
    UnitPriceIndex index;
    UnitPriceOptions options;
    options.date = u"2018/11/05";
    ConversionItem sheet;
    sheet.item_number = 1;
    sheet.name = u"掘削";
    sheet.per_quantity = 0.5f;
    // The braced list evaluates every writer call, in order, before the loop checks any result, so
    // a failing step does not stop the later ones.
    for (const Failure& step : {WriteProjectHeader(written.files, values, st),
                                SetProjectNames(written.files, 1, u"県道改良工事", u""),
                                OpenBreakdownFiles(written.files, base),
                                AppendBreakdownRecord(written.files, base, -1, 0, u"本工事費"),
                                StartUnitPriceSheet(written.files, index, base, sheet, options).failure,
                                WriteDetailRecord(written.files, base, 4100, 1, 640).failure,
                                WriteCurrentProjectFile(written.files, 1)}) {
      EXPECT_TRUE(testing::Succeeded(step));
    }
    files = written.stored;
    // A file changed more than once ends with the bytes of its last entry in Changes().
    for (const DataFiles::Change& c : written.files.Changes()) files[c.name] = c.bytes;
  }

  DataFiles::Loader Loader() {
    // Captures this, so the loader must not outlive the WrittenArea, and it sees edits made to
    // files afterwards.
    return [this](const std::string& name) -> Result<std::optional<std::string>> {
      auto it = files.find(name);
      if (it == files.end()) return std::optional<std::string>();
      return std::optional<std::string>(it->second);
    };
  }
};

TEST(Inspect, ProjectListShowsTheRecordsAndTheIndex) {
  WrittenArea area;
  Text out;
  ASSERT_TRUE(testing::Succeeded(InspectProjectList(area.Loader(), out)));
  for (const char16_t* line :
       {u"zei.mas: 2 bytes, tax rate 10\n", u"N_kno.rdm: \"1\\r\\n\"\n",
        u"  slot 1 (record 1, position 1): \"0000123\"\n", u"N_KOJI.RDM: 1 ProjectRecord of 931 bytes\n",
        u"    4 name: \"県道改良工事\"\n", u"    477 tax_rate[1]: 10\n", u"    423 pdf_name: \"a.pdf\"\n",
        u"    759 sheets[16]: -1\n", u"    771 labels[0]: \"工 事 名\"\n"})
    EXPECT_NE(out.find(line), Text::npos) << ToUtf8(line) << "\n" << ToUtf8(out);
}

TEST(Inspect, ProjectFilesRecordByRecord) {
  WrittenArea area;
  Text out;
  ASSERT_TRUE(testing::Succeeded(InspectProject(area.Loader(), 123, out)));
  for (const char16_t* line :
       {u"N_K-IXO.RDM: slot 1\n", u"0000123n.UCH: 1 BreakdownRecord of 104 bytes\n", u"    68 name: \"本工事費\"\n",
        u"0000123n.UC2: 1 BreakdownExtraRecord of 316 bytes\n  record 1: empty\n", u"    0 code: 4100\n",
        u"    16 quantity: 640\n", u"    123 per_quantity_fraction: 0.5\n", u"    131 origin_mark: \"+\"\n",
        u"0000123n.REO: 1 slot records of 900 bytes\n  slot 1 (record 1, position 1): \"04100\"\n",
        u"0000123n.RX3: 1 slot records of 300 bytes\n  slot 1 (record 1, position 1): \"          \"\n"})
    EXPECT_NE(out.find(line), Text::npos) << ToUtf8(line) << "\n" << ToUtf8(out);
}

TEST(Inspect, DamagedAndMissingFilesAreReportedNotFatal) {
  WrittenArea area;
  // Three extra bytes leave one 76-byte record plus a tail too short for another.
  area.files["0000123n.REI"] += "abc";
  // Offset 900 - 5 = 895 is slot 895 / 5 + 1 = 180 and position 896, past the single record's
  // slots.
  area.files["0000123n.REO"].replace(900 - 5, 5, "77777");  // a slot beyond the records
  area.files.erase("0000123n.RX2");
  Text out;
  ASSERT_TRUE(testing::Succeeded(InspectProject(area.Loader(), 123, out)));
  EXPECT_NE(out.find(u"0000123n.REI: 1 DetailRecord of 76 bytes, and 3 bytes that make no whole record\n"), Text::npos);
  EXPECT_NE(out.find(u"slot 180 (record 1, position 896): \"77777\"  (beyond the records)\n"), Text::npos);
  EXPECT_NE(out.find(u"0000123n.RX2: missing\n"), Text::npos);

  // No slot holds project 5, which is reported as a line, not a failure.
  ASSERT_TRUE(testing::Succeeded(InspectProject(area.Loader(), 5, out)));
  EXPECT_NE(out.find(u"N_K-IXO.RDM: the number is in no slot\n"), Text::npos);

  // A failed read, unlike a missing file, is returned by InspectProjectList with the loader's code
  // and reason and the file name N_KOJI.RDM.
  DataFiles::Loader failing = [](const std::string&) -> Result<std::optional<std::string>> {
    return Failure{FailureCode::kCannotRead, "", "permission denied"};
  };
  const Failure failure = InspectProjectList(failing, out);
  EXPECT_EQ(failure.code, FailureCode::kCannotRead);
  EXPECT_EQ(failure.file, "N_KOJI.RDM");
  EXPECT_EQ(failure.reason, "permission denied");
}

}  // namespace
}  // namespace dz
