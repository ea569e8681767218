#include "app/session.h"

#include <gtest/gtest.h>

#include "conversion/conversion_driver.h"
#include "conversion/memory_file_system.h"
#include "platform/path_style.h"
#include "text/utf.h"

namespace dz {

// Reaches the recognition's results, for states that only a long history
// leads to.
struct DocumentSessionTestAccess {
  static RecognitionResult& Recognition(DocumentSession& session) { return session.recognition_; }
};

namespace {

class SilentPrompter : public Prompter {
 public:
  bool AskYesNo(const Text&, const Text&) override { return false; }
  void Message(const Text&, const Text&) override {}
  void Failed(const Failure& failure) override { failed = failure; }
  void Beep() override {}
  Failure failed;
};

// A text file named without a folder (as the command line is given it in the
// text's own folder) converts like any other.
TEST(DocumentSession, ABareFileNameLiesInTheCurrentFolderAndConverts) {
  testing::MemoryFileSystem files;
  files.AddFolder("/da");
  const Text text = u"\uFEFF工事名\t町道舗装工事\r\n舗装工\t\t1\t式\r\n";
  files.files["設計書.txt"] = std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);

  DocumentSession session(files);
  session.ReadSettings();
  session.EditSettings([](Settings& settings) { settings.data_area = u"/da"; });
  session.ChooseTextFile(u"設計書.txt", /*remember_folder=*/false);
  EXPECT_EQ(session.settings().text_folder, Text(u".") + NativeSeparator());
  EXPECT_EQ(session.text_file_name(), u"設計書.txt");
  EXPECT_EQ(session.pdf_path(), u"設計書.pdf");
  ASSERT_TRUE(session.LoadAndRecognize(nullptr).load.ok());

  SilentPrompter prompter;
  EXPECT_EQ(session.Convert(prompter, 1), ConversionOutcome::kDone) << static_cast<int>(prompter.failed.code);
  EXPECT_TRUE(files.files.count("/da/N_KOJI.RDM"));
}

// 再認識 as a step of the history: undo brings back the recognition's results
// beside the grid (what the conversion reads), redo the new ones.
TEST(DocumentSession, UndoOfARecognitionBringsBackItsResults) {
  testing::MemoryFileSystem files;
  const Text text = u"\uFEFF工事名\t町道舗装工事\r\n舗装工\t\t1\t式\r\n";
  files.files["road.txt"] = std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  DocumentSession session(files);
  session.ReadSettings();
  session.ChooseTextFile(u"road.txt", /*remember_folder=*/false);
  ASSERT_TRUE(session.LoadAndRecognize(nullptr).load.ok());
  int project_row = 0;
  for (int r = 1; r <= session.grid().RowCount() && !project_row; ++r) {
    if (session.grid().GetText(r, col::kKind) == u"-999") project_row = r;
  }
  ASSERT_GT(project_row, 0);

  // Results that only the recognition before this one could have left.
  DocumentSessionTestAccess::Recognition(session).separate_flags = {0, 1, 1};
  DocumentSessionTestAccess::Recognition(session).warnings = {{u"earlier", u"warning"}};
  session.Edit([&](Grid& grid) { return SetCellText(grid, project_row, col::kName, Text()); });
  session.RecognizeAsEdit();
  EXPECT_EQ(session.history().UndoCount(), 2u);
  EXPECT_EQ(session.grid().GetText(project_row, col::kName), u"町道舗装工事");
  EXPECT_TRUE(session.recognition().warnings.empty());

  ASSERT_NE(session.UndoEdit(), nullptr);
  EXPECT_EQ(session.grid().GetText(project_row, col::kName), Text());
  EXPECT_EQ(session.recognition().separate_flags, (std::vector<int>{0, 1, 1}));
  ASSERT_EQ(session.recognition().warnings.size(), 1u);
  ASSERT_NE(session.RedoEdit(), nullptr);
  EXPECT_TRUE(session.recognition().warnings.empty());
  EXPECT_EQ(session.grid().GetText(project_row, col::kName), u"町道舗装工事");

  // Nothing left to change: no step.
  session.RecognizeAsEdit();
  EXPECT_EQ(session.history().UndoCount(), 2u);
}

}  // namespace
}  // namespace dz
