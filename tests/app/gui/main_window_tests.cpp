// The main window driven through its menu and panels, with a scripted user
// interface in place of dialogs and a temporary settings folder.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "app/gui/about_box.h"
#include "app/gui/discarded_texts_frame.h"
#include "app/gui/grid_model.h"
#include "app/gui/grid_view.h"
#include "app/gui/main_window.h"
#include "app/gui/qt_text.h"
#include "app/gui/review_panel.h"
#include "common/open_test_grid.h"
#include "gui_test_main.h"

using namespace dz;
using namespace dz::gui;

namespace {

// Path of a sample text file in the folder given to the build as DZ_SAMPLES_DIR.
QString Sample(const char* name) { return QStringLiteral(DZ_SAMPLES_DIR "/") + QLatin1String(name); }

// QVERIFY returns from this void helper on failure, so a file that cannot be opened is reported
// and nothing is written.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The menu as "name caption" lines, submenu items indented, in menu order.
QStringList MenuLines(QMenuBar* bar) {
  QStringList lines;
  // A top-level action with a menu gives a line with the menu's object name and caption, then one
  // indented line per item, with separators as "-". An action without a menu gives one unindented
  // line. The object names make the comparison check the wiring as well as the captions.
  for (QAction* action : bar->actions()) {
    if (QMenu* menu = action->menu()) {
      lines << menu->objectName() + u' ' + action->text();
      for (QAction* item : menu->actions()) {
        lines << QStringLiteral("  ") + (item->isSeparator() ? QStringLiteral("-") : item->objectName() + u' ' + item->text());
      }
    } else {
      lines << action->objectName() + u' ' + action->text();
    }
  }
  return lines;
}

}  // namespace

// Each test gets a fresh temporary settings folder and window from init, and cleanup destroys the
// window while the folder still exists. MakeWindow rebuilds the window over the same folder to
// test what is stored from one start to the next.
class MainWindowTests : public QObject {
  Q_OBJECT

 private:
  // Settings folder for the window; everything the window writes there disappears with it.
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<ScriptedUserInterface> ui_;
  std::unique_ptr<MainWindow> window_;
  // Paths the window handed to open_document, in order; refuse_to_open_ makes that call report
  // failure instead.
  QStringList opened_;
  bool refuse_to_open_ = false;

  void MakeWindow() {
    // The old window goes first, because it still refers to the scripted interface that is
    // replaced next.
    window_.reset();
    ui_ = std::make_unique<ScriptedUserInterface>();
    MainWindowOptions options;
    options.settings_folder = config_->path();
    options.ui = ui_.get();
    options.open_document = [this](const QString& path) {
      if (refuse_to_open_) return false;
      opened_ << path;
      return true;
    };
    window_ = std::make_unique<MainWindow>(options);
  }

  const Grid& grid() { return window_->session().grid(); }
  // A correction of the open document, as one step of its history.
  void Correct(int row, int col, const Text& text) {
    // Goes through the session's Edit so the change becomes one undoable step, exactly as a user's
    // correction does.
    window_->session().Edit([&](Grid& grid) { return SetCellText(grid, row, col, text); });
  }
  // A document of `rows` rows with the given texts, opened as a grid file.
  void OpenRows(int rows, const std::vector<std::tuple<int, int, Text>>& cells) {
    // Builds the grid outside the window and opens it as a grid file, so a test starts from exact
    // cell texts without any recognition.
    Grid grid;
    grid.SetRowCount(rows);
    for (const auto& [row, col, text] : cells) grid.SetText(row, col, text);
    QVERIFY(testing::OpenTestGrid(window_->session(), grid, config_->filePath("rows.dzgrid").toStdString()).ok());
  }
  template <typename T>
  T* Child(const char* name) {
    // A missing child is logged by name, since the caller goes on to use what is returned.
    T* child = window_->findChild<T*>(QLatin1String(name));
    if (!child) qWarning("no child %s", name);
    return child;
  }
  void Trigger(const char* action) { Child<QAction>(action)->trigger(); }
  // The raise-levels entry is tested through the enabled state of the subtotal menu's own action.
  bool RaiseLevelsEnabled() { return Child<QMenu>("subtotalMenu")->menuAction()->isEnabled(); }
  void LoadSample(const char* name) {
    // Queues the sample's path as the answer to the next file dialog, which the load command
    // opens.
    ui_->chosen_files.push_back(T(Sample(name)));
    Trigger("loadTextFile");
  }
  QList<QLineEdit*> StartCodeBoxes() {
    QList<QLineEdit*> boxes;
    // The five boxes are found through the numbered object names startCodeBox0 to startCodeBox4.
    for (int i = 0; i < 5; ++i) boxes << Child<QLineEdit>(qPrintable(QStringLiteral("startCodeBox%1").arg(i)));
    return boxes;
  }

 private slots:
  // A fresh settings folder per test keeps files written by one test from affecting the next.
  void init() {
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    opened_.clear();
    refuse_to_open_ = false;
    MakeWindow();
  }
  void cleanup() { window_.reset(); }

  void StartsWithTheMenuAndDefaults() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("DIZidoviz(インポート)"));
    const QStringList expected = {
        "quit 終了(&Q)",
        "loadTextFile テキストフィル読取認識実行((&O)",
        "recognizeAgain 再認識(&N)",
        "editMenu 編集(&E)",
        "  cutSelection 選択範囲削除(&D)",
        "  -",
        "  pasteClipboard ｸﾘｯﾌﾟﾎﾞｰﾄﾞ貼付(&P)",
        "  -",
        "  undo 元に戻す(&U)",
        "  redo やり直し(&R)",
        "subtotalMenu 小計修正",
        "  raiseLevels -2=>-1,-3=>-2に自動変更",
        "findText 文字列検索(&M)",
        "openPdf PDFﾌｧｲﾙを開く(&F)",
#if DZ_HAVE_PDF_PANE
        "showPdfPane PDFを横に表示(&P)",
#endif
        "convert 変換実行(&G)",
        "documentModeMenu 設定1(&T)",
        "  documentMode 通常設計書",
        "  documentMode 二重の明細番号の場合",
        "  documentMode 水道工事設計書",
        "settingsMenu 設定2(&S)",
        "  editIgnoreList 読込行無視のための文字列",
        "  -",
        "  editStartCodes 開始コード番号設定",
        "  -",
        "  chooseDataArea データ領域の選択...",
        "showVersion バージョン(&V)",
        "paneMenu 表示(&H)",
        "  showReviewPanel 確認パネル",
        "  showDiscardedTexts 無視した文字列",
#if DZ_HAVE_PDF_PANE
        "  showPdfPaneToo PDF（印刷された頁）",
#endif
        "gridFileMenu グリッド(&L)",
        "  saveGrid 修正したグリッドを保存(&S)...",
        "  openGrid 保存したグリッドを開く(&R)...",
    };
    QCOMPARE(MenuLines(window_->menuBar()), expected);

    // All three mode entries share one object name. Only the first is checked, matching the
    // session's mode value 0.
    const QList<QAction*> modes = window_->findChildren<QAction*>(QStringLiteral("documentMode"));
    QCOMPARE(modes.size(), 3);
    QVERIFY(modes[0]->isChecked() && !modes[1]->isChecked() && !modes[2]->isChecked());
    QCOMPARE(DocumentModeValue(window_->session().document_mode()), 0);
    // 小計修正 keeps its place in the menu and is only disabled.
    QVERIFY(!RaiseLevelsEnabled());
    QVERIFY(Child<QMenu>("subtotalMenu")->menuAction()->isVisible());
    QVERIFY(Child<QWidget>("convertPanel")->isHidden());
    QVERIFY(Child<QWidget>("startCodePanel")->isHidden());
    QVERIFY(Child<QWidget>("discardedTextsFrame")->isHidden());
    QVERIFY(!Child<QAction>("undo")->isEnabled() && !Child<QAction>("redo")->isEnabled());
    QCOMPARE(grid().RowCount(), 0);
    QCOMPARE(window_->session().detail_line_limits(), (std::array<int, 3>{4, 2, 2}));

    QStringList texts;
    for (QLineEdit* box : StartCodeBoxes()) texts << box->text();
    QCOMPARE(texts, (QStringList{"4000", "1000", "2000", "3000", "300"}));

    // Commands on the empty grid do nothing, ask nothing and say why.
    for (const char* command : {"openPdf", "convert", "cutSelection", "pasteClipboard", "saveGrid"}) {
      const size_t messages = ui_->messages.size();
      Trigger(command);
      QVERIFY2(ui_->messages.size() == messages + 1, command);
    }
    QVERIFY(ui_->file_dialog_titles.empty() && ui_->questions.empty());
    QVERIFY(opened_.isEmpty());
    QVERIFY(Child<QWidget>("convertPanel")->isHidden());
    QVERIFY(!window_->HasUnsavedCorrections());
  }

  void LoadsAndRecognisesASample() {
    // A null entry answers the file dialog with Cancel.
    ui_->chosen_files.push_back(std::nullopt);
    Trigger("loadTextFile");
    QCOMPARE(ui_->LastMessage(), Text(u"キャンセルが押されました。"));
    QCOMPARE(ui_->file_dialog_titles.back(), Text(u"ファイルを開く"));
    QCOMPARE(grid().RowCount(), 0);
    QVERIFY(!RaiseLevelsEnabled());

    // A path that does not exist yields an error message whose text begins with an error number,
    // and the grid stays empty.
    ui_->chosen_files.push_back(T(config_->filePath("gone.txt")));
    Trigger("loadTextFile");
    QCOMPARE(ui_->messages.back().title, Text(u"ｴﾗｰ"));
    QVERIFY(StartsWith(ui_->LastMessage(), u"ｴﾗｰ番号 "));
    QCOMPARE(grid().RowCount(), 0);

    LoadSample("park_small.txt");
    QVERIFY(grid().RowCount() >= 120);
    QCOMPARE(window_->gridModel()->rowCount(), grid().RowCount());
    QVERIFY(RaiseLevelsEnabled());
    QVERIFY(!Child<QWidget>("discardedTextsFrame")->isHidden());
    QVERIFY(grid().IsColumnReadOnly(col::kReadingStage));
    // Loading records the text folder in txtdir.ini inside the settings folder.
    QVERIFY(QFile::exists(QDir(config_->path()).filePath("txtdir.ini")));
    const QString title = QStringLiteral("DIZidoviz(インポート) - ") + Sample("park_small.txt");
    QCOMPARE(window_->windowTitle(), title);
    // What was recognised, as the command line prints it.
    const RecognitionSummary summary = SummarizeRecognition(grid());
    // The status text is built from the same summary the command line prints, so both report the
    // same counts.
    QVERIFY(summary.sheets > 0 && summary.items > 0);
    QVERIFY(window_->StatusText().startsWith(
        QStringLiteral("認識: %1 シート, %2 項目").arg(summary.sheets).arg(summary.items)));
    // The document head was recognised and coloured into the view.
    int project_row = 0;
    // Finds the first row whose kind column holds -999; project_row stays 0 until found, which
    // also ends the loop.
    for (int r = 1; r <= grid().RowCount() && !project_row; ++r) {
      if (grid().GetText(r, col::kKind) == u"-999") project_row = r;
    }
    QVERIFY(project_row > 0);
    QVERIFY(Contains(grid().GetText(project_row, col::kName), u"公園"));

    // Document mode 2 counts from the next load only.
    const Text before = grid().GetText(project_row, col::kName);
    // Choosing mode index 2 only stores the setting; the loaded grid keeps its recognised name.
    window_->findChildren<QAction*>(QStringLiteral("documentMode"))[2]->trigger();
    QCOMPARE(DocumentModeValue(window_->session().document_mode()), 2);
    QCOMPARE(grid().GetText(project_row, col::kName), before);

    // Re-recognition recomputes the result columns from the text fields; the
    // title names the document again (no progress left in it; the "*" of the
    // recognition's change to the grid), and the view stays where it was.
    const Text field = grid().GetText(project_row, col::Field(1));
    // Clearing the recognised name and then moving to row 40 sets up two checks: re-recognition
    // must restore the name, and the current cell must not move. Model row 39 is grid row 40,
    // because model indices are 0-based while grid rows and columns are 1-based.
    Correct(project_row, col::kName, u"");
    window_->gridView()->GoToCell(40, col::kCode);
    Trigger("recognizeAgain");
    QCOMPARE(grid().GetText(project_row, col::kName), before);
    QCOMPARE(grid().GetText(project_row, col::Field(1)), field);
    QCOMPARE(window_->windowTitle(), title + QStringLiteral(" *"));
    QCOMPARE(window_->gridView()->currentIndex(), window_->gridModel()->index(39, col::kCode - 1));
    QVERIFY(window_->StatusText().startsWith(QStringLiteral("認識: ")));

    // Raising the levels disables its menu until the next recognition.
    Trigger("raiseLevels");
    QVERIFY(!RaiseLevelsEnabled());
    Trigger("recognizeAgain");
    QVERIFY(RaiseLevelsEnabled());
  }

  // The loaded text's own PDF path is tried first, and each failure opens the dialog again.
  // Queuing missing.pdf and then Cancel therefore gives two dialogs and a message for each failed
  // file.
  void OpenPdfAsksUntilTheFileOpensOrTheUserCancels() {
    LoadSample("park_small.txt");
    QVERIFY(EndsWith(window_->session().pdf_path(), u"park_small.pdf"));
    const size_t dialogs = ui_->file_dialog_titles.size();
    ui_->chosen_files.push_back(T(config_->filePath("missing.pdf")));
    ui_->chosen_files.push_back(std::nullopt);
    Trigger("openPdf");
    QCOMPARE(ui_->file_dialog_titles.size(), dialogs + 2);
    QCOMPARE(ui_->file_dialog_titles.back(), Text(u"pdfを開く"));
    QVERIFY(opened_.isEmpty());
    // Each failed attempt names the file that was expected.
    QVERIFY(Contains(ui_->messages[ui_->messages.size() - 2].text, u"park_small.pdf"));
    QVERIFY(Contains(ui_->LastMessage(), u"missing.pdf"));

    const QString pdf = config_->filePath("found.pdf");
    // A file with only a PDF header is enough for its path to be passed on to open_document.
    WriteFile(pdf, "%PDF-1.4\n");
    ui_->chosen_files.push_back(T(pdf));
    Trigger("openPdf");
    QCOMPARE(opened_, QStringList{pdf});
    Trigger("openPdf");  // the chosen file is remembered
    QCOMPARE(opened_.size(), 2);

    // No program opens it: said so, with the file.
    const size_t messages = ui_->messages.size();
    // From here open_document returns false, as when no program on the system opens the file.
    refuse_to_open_ = true;
    Trigger("openPdf");
    QCOMPARE(ui_->messages.size(), messages + 1);
    QVERIFY(Contains(ui_->LastMessage(), T(pdf)));
  }

  // Each case fills the five boxes and presses the register button. A refused case expects its
  // message, one beep and the panel still open. A stored case expects no message, a hidden panel,
  // and both the boxes and the settings holding the normalised values.
  void StartCodePanelChecksBeforeStoring() {
    struct Case {
      QStringList boxes;
      const char16_t* message;  // null: stored
      QStringList stored;       // what the boxes show after storing
    };
    const Case cases[] = {
        {{"4000", "2500", "2000", "3000", "300"}, u"C番はT番より大きく設定してください", {}},
        {{"2999", "1000", "2000", "3000", "300"}, u"臨時単価noはS番より大きく設定してください", {}},
        {{"4000", "0", "0", "3000", "300"}, u"0以下は設定できません", {}},
        {{"10000", "1000", "2000", "3000", "300"}, u"10000以上は設定できません", {}},
        {{"4000", "1000", "2000", "3000", "900"}, u"900以上は設定できません", {}},
        {{"4000", "1000", "2000", "3000", "199"}, u"200未満は設定できません", {}},
        {{"4000", "1ooo", "2000", "3000", "300"}, u"「Ｔ番」には整数を入力してください", {}},
        {{"4000", "1000", "2000", "3000", "300"}, nullptr, {"4000", "1000", "2000", "3000", "300"}},
        // What a Japanese keyboard types: full-width digits, shown back as stored.
        {{"５０００", " １５００", "２５００　", "3500", "８９９"}, nullptr, {"5000", "1500", "2500", "3500", "899"}},
    };
    QList<QLineEdit*> boxes = StartCodeBoxes();
    QWidget* panel = Child<QWidget>("startCodePanel");
    auto* register_button = panel->findChild<QPushButton*>(QStringLiteral("registerStartCodes"));
    for (const Case& c : cases) {
      Trigger("editStartCodes");
      QVERIFY(!panel->isHidden());
      // Boxes and cases are in the same order, so box i always gets c.boxes[i].
      for (int i = 0; i < 5; ++i) boxes[i]->setText(c.boxes[i]);
      const int beeps = ui_->beeps;
      const size_t messages = ui_->messages.size();
      // The beep and message counts are taken just before the click, so each case is checked on
      // its own.
      register_button->click();
      if (c.message) {
        QCOMPARE(ui_->LastMessage(), Text(c.message));
        QCOMPARE(ui_->beeps, beeps + 1);
        QVERIFY(!panel->isHidden());
      } else {
        QCOMPARE(ui_->messages.size(), messages);
        QVERIFY(panel->isHidden());
        for (int i = 0; i < 5; ++i) {
          QCOMPARE(boxes[i]->text(), c.stored[i]);
          // start_codes is indexed in box order, so box i stores start_codes[i].
          QCOMPARE(window_->session().settings().start_codes[static_cast<size_t>(i)], c.stored[i].toInt());
        }
      }
    }
    // Stored and read again by the next start, the water-works offset too.
    MakeWindow();
    // A window rebuilt over the same settings folder reads what the last case stored: the box 1
    // value through kTStart and the box 4 value through kWaterWorksOffset.
    QCOMPARE(window_->session().settings().start_codes[kTStart], 1500);
    QCOMPARE(StartCodeBoxes()[3]->text(), QStringLiteral("3500"));
    QCOMPARE(StartCodeBoxes()[4]->text(), QStringLiteral("899"));
    QCOMPARE(window_->session().settings().start_codes[kWaterWorksOffset], 899);
  }

  void FindWalksHitsWrapsAndReportsNotFound() {
    OpenRows(4, {{1, col::Field(1), u"コンクリート取壊し"},
                 {2, col::kName, u"型枠"},
                 {3, col::kName, u"基礎ｺﾝｸﾘｰﾄ"},
                 {4, col::kLastField, u"ABC"}});
    // The active cell's text becomes the first search text when the find window opens.
    window_->gridView()->GoToCell(1, col::Field(1));
    Trigger("findText");
    FindWindow* find = window_->findWindow();
    QVERIFY(find && find->isVisible());
    QVERIFY(find->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(find->searchBox()->text(), QStringLiteral("コンクリート取壊し"));

    // The half-width search text matches both row 1's full-width text and row 3's half-width one.
    // The first Find Next hits the active cell itself, and after row 3 the search wraps back to
    // row 1.
    find->searchBox()->setText(QStringLiteral("ｺﾝｸﾘｰﾄ"));
    auto* next = find->findChild<QPushButton*>(QStringLiteral("findNext"));
    auto* row_label = find->findChild<QLabel*>(QStringLiteral("hitRow"));
    auto* col_label = find->findChild<QLabel*>(QStringLiteral("hitColumn"));
    const std::pair<int, int> walk[] = {{1, col::Field(1)}, {3, col::kName}, {1, col::Field(1)}};
    for (const auto& [row, col] : walk) {
      next->click();
      QCOMPARE(grid().ActiveCell().row, row);
      QCOMPARE(grid().ActiveCell().col, col);
      // Each hit also becomes the view's current index, one less than the grid row and column.
      QCOMPARE(window_->gridView()->currentIndex(), window_->gridModel()->index(row - 1, col - 1));
    }
    // The labels show the last hit: row 1, and column 11 with the text-field number 1 in brackets.
    QCOMPARE(row_label->text(), QStringLiteral("1 行"));
    QCOMPARE(col_label->text(), QStringLiteral("11 (1) 列"));
    // Cells matching the current search text are marked in the model. The mark follows the box
    // text, so typing abc clears row 3's mark.
    QVERIFY(window_->gridModel()->index(2, col::kName - 1).data(GridModel::kMarkedRole).toBool());

    find->searchBox()->setText(QStringLiteral("abc"));
    QVERIFY(!window_->gridModel()->index(2, col::kName - 1).data(GridModel::kMarkedRole).toBool());
    // Lower-case abc finds ABC in the last text field of row 4.
    QTest::keyClick(find->searchBox(), Qt::Key_Return);  // Enter in the box finds too
    QCOMPARE(grid().ActiveCell().row, 4);
    QCOMPARE(grid().ActiveCell().col, col::kLastField);

    find->searchBox()->setText(QStringLiteral("鉄筋"));
    next->click();
    QCOMPARE(ui_->LastMessage(), Text(u"検索文字列が見つかりません"));
    QCOMPARE(ui_->messages.back().icon, MessageIcon::kExclamation);

    // Closing only hides the find window; it is not destroyed.
    find->findChild<QPushButton*>(QStringLiteral("closeFind"))->click();
    QVERIFY(!find->isVisible());
  }

  void CutPasteAndUndoThroughTheSelection() {
    // Cells (1,2), (1,3), (2,2) and (2,3) form a 2×2 block, which is cut and pasted as a whole.
    OpenRows(4, {{1, 2, u"a"}, {1, 3, u"b"}, {2, 2, u"c"}, {2, 3, u"d"}});
    GridView* view = window_->gridView();
    GridModel* model = window_->gridModel();
    // Selects through the view's selection model, which the window mirrors into the grid's
    // selection in 1-based grid coordinates.
    auto select = [&](int row1, int col1, int row2, int col2) {
      view->selectionModel()->select(QItemSelection(model->index(row1 - 1, col1 - 1), model->index(row2 - 1, col2 - 1)),
                                     QItemSelectionModel::ClearAndSelect);
    };
    select(1, 2, 2, 3);
    QCOMPARE(grid().Selection().row2, 2);

    ui_->answers.push_back(false);  // Cancel: nothing changes
    Trigger("cutSelection");
    QCOMPARE(ui_->questions.back().text, Text(u"消去していいですか？"));
    QCOMPARE(ui_->questions.back().title, Text(u"選択範囲削除"));
    QCOMPARE(grid().GetText(1, 2), Text(u"a"));
    QVERIFY(!window_->HasUnsavedCorrections());

    ui_->answers.push_back(true);
    Trigger("cutSelection");
    QCOMPARE(grid().GetText(1, 2), Text());
    QCOMPARE(grid().GetText(2, 3), Text());
    // Each row of the block ends with CRLF and its cells are joined by tabs.
    QCOMPARE(ui_->clipboard, Text(u"a\tb\r\nc\td\r\n"));

    // Pasting onto a single cell writes the whole 2×2 block from there, rows 3 and 4 and columns 2
    // and 3. Model index (3, 2) is grid cell (4, 3), which the view already shows.
    select(3, 2, 3, 2);
    Trigger("pasteClipboard");
    QCOMPARE(grid().GetText(3, 2), Text(u"a"));
    QCOMPARE(grid().GetText(4, 3), Text(u"d"));
    QCOMPARE(model->index(3, 2).data().toString(), QStringLiteral("d"));
    QVERIFY(window_->HasUnsavedCorrections());

    // Each undo reverses one step, newest first: first the paste, then the cut. Redo repeats the
    // cut.
    Trigger("undo");
    QCOMPARE(grid().GetText(3, 2), Text());
    Trigger("undo");
    QCOMPARE(grid().GetText(1, 2), Text(u"a"));
    Trigger("redo");
    QCOMPARE(grid().GetText(1, 2), Text());

    // Typing into a cell is undone the same way; Enter in the code column
    // applies its rule.
    Correct(2, col::Field(1), u"仮設工");
    // EnterKey on the code cell leaves -2 without the spaces and fills the second and third text
    // fields. The two undos that follow remove the rule's changes and then the typed code; the
    // earlier Correct step stays.
    QVERIFY(model->setData(model->index(1, col::kCode - 1), QStringLiteral(" -2 ")));
    view->setCurrentIndex(model->index(1, col::kCode - 1));
    window_->EnterKey();
    QCOMPARE(grid().GetText(2, col::kCode), Text(u"-2"));
    QCOMPARE(grid().GetText(2, col::Field(2)), Text(u"式"));
    QCOMPARE(grid().GetText(2, col::Field(3)), Text(u"1"));
    Trigger("undo");
    Trigger("undo");
    QCOMPARE(grid().GetText(2, col::kCode), Text());
    QCOMPARE(grid().GetText(2, col::Field(2)), Text());

    // Ending with unsaved corrections asks first; "No" keeps the window.
    ui_->answers.push_back(false);
    // Refusing the question makes close return false and keeps the window open.
    QVERIFY(!window_->close());
    ui_->answers.push_back(true);
    QVERIFY(window_->close());
  }

  void EnterInTheCellEditorCommitsThenAppliesTheCodeRule() {
    constexpr int kRow = 60;
    OpenRows(200, {{kRow, col::Field(1), u"仮設工"}, {kRow + 1, col::Field(2), u"式"}, {kRow + 1, col::Field(3), u"1"}});
    // The code column starts off screen, so reaching it has to scroll horizontally.
    window_->resize(480, 600);  // narrower than the columns up to ｺｰﾄﾞ
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    GridView* view = window_->gridView();
    view->setFocus();
    // As the arrow keys move there: only as far as needed.
    view->setCurrentIndex(window_->gridModel()->index(kRow - 1, col::kCode - 1));
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    // Row kRow a few rows above the bottom of the view.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 5);
    // Scroll positions are taken after the setup and compared after Enter and after undo, to show
    // that neither moves the view.
    const int left = view->horizontalScrollBar()->value();
    const int top = view->verticalScrollBar()->value();
    // F2 opens the cell editor, a QLineEdit child of the view. The code rule runs after Return
    // commits, so QTRY_COMPARE waits until the change arrives.
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("-1 "));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid().GetText(kRow, col::Field(2)), Text(u"式"));
    QCOMPARE(grid().GetText(kRow, col::kCode), Text(u"-1"));
    QCOMPARE(grid().GetText(kRow, col::Field(3)), Text(u"1"));
    QCOMPARE(grid().GetText(kRow + 1, col::Field(2)), Text());  // taken from the row below
    QCOMPARE(grid().ActiveCell().row, kRow + 1);                 // Enter moves down
    // The view does not move: the next row is on screen already, and No and
    // 種別1 stay where they were.
    QCOMPARE(view->horizontalScrollBar()->value(), left);
    QCOMPARE(view->verticalScrollBar()->value(), top);

    QTest::keyClick(view, Qt::Key_Return);  // on the next row with an empty code: cleans it
    QCOMPARE(grid().ActiveCell().row, kRow + 2);
    // Undo shows the changed cell without jumping either.
    Trigger("undo");
    QCOMPARE(view->horizontalScrollBar()->value(), left);
    QCOMPARE(view->verticalScrollBar()->value(), top);
  }

  void F2ContinuesTheTextAndATypedKeyReplacesIt() {
    OpenRows(3, {{1, col::Field(2), u"再生密粒度ｱｽｺﾝt=50mm"}, {2, col::Field(2), u"再生密粒度ｱｽｺﾝt=50mm"}});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    GridView* view = window_->gridView();
    view->setFocus();
    view->setCurrentIndex(window_->gridModel()->index(0, col::Field(2) - 1));
    // F2 leaves the cursor at the end of the text without selecting it, so typed keys are
    // appended.
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->cursorPosition(), editor->text().size());
    QTest::keyClicks(editor, QStringLiteral(" x2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid().GetText(1, col::Field(2)), Text(u"再生密粒度ｱｽｺﾝt=50mm x2"));

    view->setCurrentIndex(window_->gridModel()->index(1, col::Field(2) - 1));
    // A key typed on a cell without F2 opens the editor with that key as its whole text.
    QTest::keyClicks(view, QStringLiteral("x"));
    QTest::keyClick(view->findChild<QLineEdit*>(), Qt::Key_Return);
    QTRY_COMPARE(grid().GetText(2, col::Field(2)), Text(u"x"));
  }

  void PasteGoesWhereTheUserClicked() {
    OpenRows(6, {{1, col::kName, u"a"}, {1, col::kKikaku, u"b"}});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    GridView* view = window_->gridView();
    QWidget* cells = view->viewport();
    // Click positions are the centres of the cells' rectangles in viewport coordinates.
    auto centre = [&](int row, int col) { return view->visualRect(window_->gridModel()->index(row - 1, col - 1)).center(); };
    QTest::mouseClick(cells, Qt::LeftButton, {}, centre(1, col::kName));
    // Shift-click extends the selection from the first click, so the cut covers the name and
    // col::kKikaku cells of row 1.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, centre(1, col::kKikaku));
    ui_->answers.push_back(true);
    Trigger("cutSelection");
    QCOMPARE(grid().GetText(1, col::kName), Text());

    // A click on one cell makes it the block the paste goes to, also a cell
    // inside the block that was cut.
    const struct {
      int row;
      int col;
    } clicks[] = {{4, col::kKikaku}, {1, col::kKikaku}};
    for (const auto& click : clicks) {
      // The second click lands inside the block that was cut; the paste still writes a and b
      // starting at the clicked cell.
      QTest::mouseClick(cells, Qt::LeftButton, {}, centre(click.row, click.col));
      Trigger("pasteClipboard");
      QCOMPARE(grid().GetText(click.row, click.col), Text(u"a"));
      QCOMPARE(grid().GetText(click.row, click.col + 1), Text(u"b"));
    }
  }

  void RecognitionIsOneStepOfTheHistory() {
    QAction* undo = Child<QAction>("undo");
    QAction* redo = Child<QAction>("redo");
    LoadSample("park_small.txt");
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    Trigger("recognizeAgain");  // nothing changed: no step
    QVERIFY(!undo->isEnabled());

    // A correction the recognition reads: the project row loses its kind mark.
    int project_row = 0;
    for (int r = 1; r <= grid().RowCount() && !project_row; ++r) {
      if (grid().GetText(r, col::kKind) == u"-999") project_row = r;
    }
    QVERIFY(project_row > 0);
    const Text name = grid().GetText(project_row, col::kName);
    const Rgb back = grid().GetBackColor(project_row, col::kKind);
    GridModel* model = window_->gridModel();
    // An empty text set through the model is one step: undo becomes possible and redo is cleared.
    QVERIFY(model->setData(model->index(project_row - 1, col::kName - 1), QString()));
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    // Copied so the findings shown after undoing the recognition can be compared with those from
    // before it.
    const std::vector<Finding> findings_before = window_->session().findings();

    Trigger("recognizeAgain");
    QCOMPARE(grid().GetText(project_row, col::kName), name);
    // Undo: the grid as it was before the recognition, then the edit before it.
    Trigger("undo");
    QCOMPARE(grid().GetText(project_row, col::kName), Text());
    // Undoing the recognition also brings back the colours and the session's findings as they were
    // before it.
    QCOMPARE(grid().GetBackColor(project_row, col::kKind), back);
    QCOMPARE(window_->session().findings().size(), findings_before.size());
    QVERIFY(undo->isEnabled() && redo->isEnabled());
    Trigger("undo");
    QCOMPARE(grid().GetText(project_row, col::kName), name);
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    // Two undos return to the state just loaded, so nothing counts as unsaved.
    QVERIFY(!window_->HasUnsavedCorrections());
    Trigger("redo");
    Trigger("redo");
    QCOMPARE(grid().GetText(project_row, col::kName), name);
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    // After the redos the model shows the restored name, not only the grid.
    QCOMPARE(model->index(project_row - 1, col::kName - 1).data().toString(), Q(name));
  }

  void AtLaptopSizeTheGridShowsItsColumnsUpToTheThirdTextField() {
#ifdef Q_OS_WIN
    // The offscreen platform of the static Windows build has no fonts of its
    // own, so the widths it lays out are not those of a window on a desktop.
    QSKIP("measured with the fonts of a desktop; the Windows offscreen platform has none");
#endif
    window_->resize(1366, 768);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    LoadSample("park_small.txt");
    GridView* view = window_->gridView();
    QVERIFY(!window_->reviewPanel()->isHidden());
    const int third_field = col::Field(3) - 1;
    // QTRY_VERIFY waits for the layout to settle; the right edge of the third text-field column
    // must lie within the viewport.
    QTRY_VERIFY(view->columnViewportPosition(third_field) + view->columnWidth(third_field) <= view->viewport()->width());

    // Every pane closes and comes back from the menu; the next start keeps them as they were left.
    Trigger("showReviewPanel");
    // Hiding the review panel leaves the discarded-texts frame as it was, and a window rebuilt
    // over the same settings folder shows both as they were left.
    QVERIFY(window_->reviewPanel()->isHidden());
    QVERIFY(!window_->discardedTextsFrame()->isHidden());
    QVERIFY(window_->close());
    MakeWindow();
    QVERIFY(window_->reviewPanel()->isHidden());
    QVERIFY(!window_->discardedTextsFrame()->isHidden());
    Trigger("showReviewPanel");
    QVERIFY(!window_->reviewPanel()->isHidden());
  }

  void ColumnWidthsComeBackAtTheNextStart() {
    // The width is stored when the window closes and restored by the next window over the same
    // settings folder.
    window_->gridView()->setColumnWidth(col::kName - 1, 333);
    QVERIFY(window_->close());
    MakeWindow();
    QCOMPARE(window_->gridView()->columnWidth(col::kName - 1), 333);
  }

  void DataAreaChooserWritesNowdataKeepingItsOtherValues() {
    // nowdata.ini holds three CRLF-terminated, comma-separated values. Choosing a folder rewrites
    // only the first, as the folder with a trailing separator, and keeps the other two byte for
    // byte.
    WriteFile(config_->filePath("nowdata.ini"), "\"/nowhere/\",\"K\",7\r\n");
    MakeWindow();
    QTemporaryDir area;
    ui_->chosen_files.push_back(std::nullopt);  // cancelled: nothing changes
    Trigger("chooseDataArea");
    QCOMPARE(window_->session().settings().data_area, Text(u"/nowhere/"));
    ui_->chosen_files.push_back(T(area.path()));
    Trigger("chooseDataArea");
#ifdef Q_OS_WIN
    const char16_t separator = u'\\';  // the data area is written as Windows writes folders
#else
    const char16_t separator = u'/';
#endif
    QCOMPARE(window_->session().settings().data_area, T(area.path() + separator));
    QFile file(config_->filePath("nowdata.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "\"" + (area.path() + separator).toUtf8() + "\",\"K\",7\r\n");

    // The next conversion goes there.
    LoadSample("park_small.txt");
    // The convert panel shows the newly chosen area in its label.
    Trigger("convert");
    QVERIFY(!Child<QWidget>("convertPanel")->isHidden());
    QCOMPARE(Child<QLabel>("dataAreaLabel")->text(), QStringLiteral("データ領域= ") + area.path() + separator);
  }

  // Saves after one correction and remembers the kind-column colour of row 5 and of the first row
  // whose kind column is not white. The file is then reopened in a fresh window over another
  // loaded document.
  void SavedGridKeepsCorrectionsAndColours() {
    LoadSample("park_small.txt");
    Correct(5, col::kCode, u"-997");
    const QString path = config_->filePath("park.dzgrid");
    QVERIFY(window_->SaveGridTo(path));
    const Rgb back = grid().GetBackColor(5, col::kKind);
    // coloured_row stays 0 when every row is white, and the colour check after reopening is then
    // skipped.
    int coloured_row = 0;
    for (int r = 1; r <= grid().RowCount() && !coloured_row; ++r) {
      if (grid().GetBackColor(r, col::kKind) != colors::kWhite) coloured_row = r;
    }
    const Rgb coloured = coloured_row ? grid().GetBackColor(coloured_row, col::kKind) : colors::kWhite;
    const int rows = grid().RowCount();

    MakeWindow();
    LoadSample("bridge_midsize.txt");  // another document was open before
    ui_->chosen_files.push_back(T(path));
    Trigger("openGrid");
    QCOMPARE(grid().RowCount(), rows);
    QCOMPARE(grid().GetText(5, col::kCode), Text(u"-997"));
    QCOMPARE(grid().GetBackColor(5, col::kKind), back);
    if (coloured_row) QCOMPARE(grid().GetBackColor(coloured_row, col::kKind), coloured);
    QVERIFY(grid().IsColumnReadOnly(col::kReadingStage));
    // The title names the grid file, not the text loaded before.
    const QString title = QStringLiteral("DIZidoviz(インポート) - ") + path;
    QCOMPARE(window_->windowTitle(), title);

    // A correction marks the title; undo back to what was saved asks nothing.
    GridModel* model = window_->gridModel();
    // Any correction adds " *" to the title, and undoing back to the saved state removes it.
    QVERIFY(model->setData(model->index(0, col::kCode - 1), QStringLiteral("-1")));
    QCOMPARE(window_->windowTitle(), title + QStringLiteral(" *"));
    Trigger("undo");
    QCOMPARE(window_->windowTitle(), title);
    // Redo and then undo end on the saved state again, so close asks no question.
    const size_t questions = ui_->questions.size();
    Trigger("redo");
    Trigger("undo");
    QVERIFY(window_->close());
    QCOMPARE(ui_->questions.size(), questions);

    // An unsaved correction is not dropped without a question.
    QVERIFY(model->setData(model->index(0, col::kCode - 1), QStringLiteral("-1")));
    // With a correction pending, loading asks first. Answering false keeps the grid and its
    // correction.
    ui_->answers.push_back(false);
    LoadSample("park_small.txt");
    QCOMPARE(ui_->questions.back().answer, false);
    QCOMPARE(grid().GetText(1, col::kCode), Text(u"-1"));

    // Saved through the menu under the suggested name: clean again.
    const QString saved = config_->filePath("again");
    ui_->chosen_files.clear();
    ui_->chosen_files.push_back(T(saved));
    Trigger("saveGrid");
    // Saving through the menu adds .dzgrid to the chosen name and writes the colours to a
    // .dzgrid.colors file beside it.
    QVERIFY(QFile::exists(saved + QStringLiteral(".dzgrid")));
    QVERIFY(QFile::exists(saved + QStringLiteral(".dzgrid.colors")));
    QVERIFY(!window_->HasUnsavedCorrections());

    ui_->chosen_files.clear();
    // A file that does not parse is reported with its name and the failing line, and the open grid
    // keeps its correction. The queued true answers the unsaved-correction question first.
    WriteFile(config_->filePath("broken.dzgrid"), "not a grid\n");
    ui_->answers.push_back(true);
    ui_->chosen_files.push_back(T(config_->filePath("broken.dzgrid")));
    Trigger("openGrid");
    QVERIFY(Contains(ui_->LastMessage(), u"broken.dzgrid"));
    QVERIFY(Contains(ui_->LastMessage(), u"1 行目が正しくありません"));
    QCOMPARE(grid().GetText(1, col::kCode), Text(u"-1"));
  }

  void SavedGridKeepsTheSeparateWorksFlags() {
    // Sheet 1 is referenced from both projects: its flag is 2.
    LoadSample("separate_works_shared_sheet.txt");
    std::vector<int> flags = window_->session().recognition().separate_flags;
    // The recognised flags are padded with zeros to RowCount() + 1 entries, which is exactly what
    // the reopened grid must give back, along with separate_works.
    flags.resize(static_cast<size_t>(grid().RowCount()) + 1, 0);
    QCOMPARE(std::count(flags.begin(), flags.end(), 2), 1);
    const QString path = config_->filePath("bridge.dzgrid");
    QVERIFY(window_->SaveGridTo(path));

    MakeWindow();
    ui_->chosen_files.push_back(T(path));
    Trigger("openGrid");
    QCOMPARE(window_->session().recognition().separate_flags, flags);
    QCOMPARE(window_->session().recognition().separate_works, true);
  }

  void RefusedFilesLeaveTheDocumentAsItWas() {
    LoadSample("park_small.txt");
    QVERIFY(window_->gridModel()->setData(window_->gridModel()->index(0, col::kCode - 1), QStringLiteral("-1")));
    const int rows = grid().RowCount();
    const QString utf8 = config_->filePath("utf8.txt"), pdf = config_->filePath("drawing.txt");
    // A UTF-8 text and a file with a PDF header named .txt are each refused with their reason. The
    // refusal leaves the grid, the correction, the text path and the title unchanged, even though
    // each case first agrees to drop the correction.
    WriteFile(utf8, QStringLiteral("工事名\t橋梁補修工事\r\n").toUtf8());
    WriteFile(pdf, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const struct {
      QString path;
      Text reason;
    } cases[] = {{utf8, u"UTF-16 のテキストではありません (UTF-8 のようです)"},
                 {pdf, u"PDF ファイルです: 先に PDF からテキストを書き出してください"}};
    for (const auto& c : cases) {
      ui_->answers.push_back(true);  // drop the unsaved correction
      ui_->chosen_files.push_back(T(c.path));
      Trigger("loadTextFile");
      QVERIFY(Contains(ui_->LastMessage(), T(c.path)));
      QVERIFY(Contains(ui_->LastMessage(), c.reason));
      QCOMPARE(grid().RowCount(), rows);
      QCOMPARE(grid().GetText(1, col::kCode), Text(u"-1"));
      QVERIFY(EndsWith(window_->session().text_file_path(), u"park_small.txt"));
      QVERIFY(window_->windowTitle().contains(QStringLiteral("park_small.txt")));
    }
    // The correction is still unsaved: the next load asks again.
    const size_t questions = ui_->questions.size();
    LoadSample("park_small.txt");
    QCOMPARE(ui_->questions.size(), questions + 1);
  }

  void NothingRecognisedIsNotConverted() {
    QTemporaryDir data_area;
    // Points the data area at a temporary folder so the test can check that nothing is written
    // there.
    WriteFile(config_->filePath("nowdata.ini"), "\"" + data_area.path().toLocal8Bit() + "/\",\"1\",0\r\n");
    MakeWindow();
    const QString path = config_->filePath("notice.txt");
    const QString text = QStringLiteral("\uFEFFお知らせ\r\n明日は\t晴れ\r\n");
    // Written as UTF-16 with a byte-order mark in the host's byte order. The two lines load as two
    // rows, but neither yields a project name or an item.
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    ui_->chosen_files.push_back(T(path));
    Trigger("loadTextFile");
    QCOMPARE(grid().RowCount(), 2);
    Trigger("convert");
    QCOMPARE(ui_->LastMessage(), Text(u"変換するものがありません: 工事名も項目の行も認識されていません。"));
    QVERIFY(Child<QWidget>("convertPanel")->isHidden());
    QVERIFY(QDir(data_area.path()).isEmpty());
  }

  void ConversionPanelProposesAsksAndConverts() {
    QTemporaryDir data_area;
    WriteFile(config_->filePath("nowdata.ini"), "\"" + data_area.path().toLocal8Bit() + "/\",\"1\",0\r\n");
    MakeWindow();
    LoadSample("park_small.txt");
    QWidget* panel = Child<QWidget>("convertPanel");
    auto* number = Child<QLineEdit>("projectNumberBox");
    auto* run = panel->findChild<QPushButton*>(QStringLiteral("runConversion"));

    window_->resize(1366, 768);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    Trigger("convert");
    QVERIFY(!panel->isHidden());
    // The number box proposes 1 for the empty data area; after project 1 is converted it proposes
    // 2.
    QCOMPARE(number->text(), QStringLiteral("1"));
    // The panel's sentence shows whole beside the grid.
    auto* sentence_end = Child<QLabel>("convertSentenceEnd");
    // Waits for the layout and requires the last label of the sentence to be visible at no less
    // than its size hint.
    QTRY_VERIFY2(sentence_end->isVisible() && sentence_end->width() >= sentence_end->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(sentence_end->width()).arg(sentence_end->sizeHint().width())));
    QCOMPARE(Child<QLabel>("dataAreaLabel")->text(), QStringLiteral("データ領域= ") + data_area.path() + u'/');

    run->click();
    QVERIFY(!ui_->messages.empty());
    QCOMPARE(ui_->messages.back().title, u"データ領域= " + T(data_area.path()) + u"/");
    QCOMPARE(ui_->LastMessage(), Text(u"工事no 1 で転送終了"));
    QCOMPARE(ui_->messages.back().icon, MessageIcon::kInformation);
    QVERIFY(panel->isHidden());
    // Project number 1 is written to the data area as 0000001n.UCH.
    QVERIFY(QFile::exists(data_area.filePath("0000001n.UCH")));

    // The same number again: the overwrite question, "No" keeps the panel open.
    Trigger("convert");
    // After the proposal is changed back to 1, a number already present asks before overwriting,
    // and answering No sends no message.
    QCOMPARE(number->text(), QStringLiteral("2"));
    number->setText(QStringLiteral("1"));
    ui_->answers.push_back(false);
    const size_t messages = ui_->messages.size();
    run->click();
    QCOMPARE(ui_->questions.back().text, Text(u"[1] すでに同じ工事番号があります。\n上書きしますか？"));
    QCOMPARE(ui_->questions.back().title, Text(u"[1] すでに同じ工事番号があります。"));
    QCOMPARE(ui_->messages.size(), messages);
    QVERIFY(!panel->isHidden());

    // Not a number: nothing happens.
    number->setText(QStringLiteral("abc"));
    // abc gives no project number, so running does nothing and adds no message.
    run->click();
    QCOMPARE(ui_->messages.size(), messages);
    panel->findChild<QPushButton*>(QStringLiteral("cancelConversion"))->click();
    QVERIFY(panel->isHidden());
  }

  void ConversionWithoutDataAreaNamesNowdata() {
#ifdef Q_OS_WIN
    QSKIP("On Windows a missing data area is the root of the current drive");
#endif
    // Without nowdata.ini in the settings folder, convert names that file in its message and keeps
    // the panel hidden.
    LoadSample("park_small.txt");
    Trigger("convert");
    QVERIFY(Contains(ui_->LastMessage(), u"nowdata.ini"));
    QVERIFY(Child<QWidget>("convertPanel")->isHidden());
  }

  // The box is built on the test's scripted interface, so its messages can be read back.
  void AboutBoxShowsVersionAndNoSystemInformation() {
    AboutBox box(*ui_, window_.get());
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    QVERIFY(box.isModal());
    QStringList labels;
    for (QLabel* label : box.findChildren<QLabel*>()) labels << label->text();
    // This program's name, the project's version and the day of the build.
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels[0], QStringLiteral("DIZidoviz"));
    QCOMPARE(labels[1], QStringLiteral("バージョン" DZ_PROJECT_VERSION));
    QVERIFY2(QRegularExpression(QStringLiteral("^ビルド日 20\\d\\d/\\d\\d/\\d\\d$")).match(labels[2]).hasMatch(),
             qPrintable(labels[2]));
#ifndef Q_OS_WIN  // Windows has the system-information program, which the button starts
    // Off Windows the system-information button only reports that it is not available.
    box.findChild<QPushButton*>(QStringLiteral("systemInformation"))->click();
    QCOMPARE(ui_->LastMessage(), Text(u"現時点ではｼｽﾃﾑ情報を使用できません"));
#endif
  }

  void IgnoreListEditorRebuildsAndSavesOnClose() {
    Trigger("editIgnoreList");
    IgnoreListEditor* editor = window_->ignoreListEditor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("行読込を無視するための文字列"));
    QTableWidget* table = editor->table();
    const int entries = static_cast<int>(window_->session().settings().ignore_list.size());
    // The table has one row per entry plus an empty row at the end for typing a new entry.
    QCOMPARE(table->rowCount(), entries + 1);
    QVERIFY(table->item(entries, 0)->text().isEmpty());

    // Text typed in the empty row is trimmed and appended to the list at once.
    table->item(entries, 0)->setText(QStringLiteral("  社外秘  "));
    QCOMPARE(window_->session().settings().ignore_list.back(), Text(u"社外秘"));
    QCOMPARE(table->rowCount(), entries + 2);  // a fresh empty row for the next entry
    // Setting an existing entry to blanks removes it from the list.
    if (entries > 0) {
      table->item(0, 0)->setText(QStringLiteral("   "));
      QCOMPARE(static_cast<int>(window_->session().settings().ignore_list.size()), entries);
    }
    editor->close();
    // Closing the editor writes Zcut.ini, which the next window reads back.
    QVERIFY(QFile::exists(QDir(config_->path()).filePath("Zcut.ini")));
    MakeWindow();
    QCOMPARE(window_->session().settings().ignore_list.back(), Text(u"社外秘"));
  }
};

// DZ_GUI_TEST_MAIN supplies main, and the included .moc file adds the meta-object code for the
// Q_OBJECT class defined in this file.
DZ_GUI_TEST_MAIN(MainWindowTests)
#include "main_window_tests.moc"
