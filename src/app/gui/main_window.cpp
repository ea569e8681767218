/*
 * Builds the main window around one DocumentSession: a GridModel and GridView over its grid, side
 * panels for conversion and start codes, docked review, discarded-text and (when built with it)
 * PDF panes, and a menu bar whose actions call session commands. Loads, re-recognitions, undo or
 * redo of a recognition step and grid-file opens wrap the session call in
 * BeginBulkChange/EndBulkChange. Then they refresh the review panel, the status summary and the
 * title. Cell edits go through session_.Edit and ShowEdit. Layout and column widths are read at
 * start-up and written on close.
 */
#include "app/gui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/edit_commands.h"
#include "app/messages.h"
#include "app/gui/about_box.h"
#include "app/gui/convert_panel.h"
#include "app/gui/discarded_texts_frame.h"
#include "app/gui/find_window.h"
#include "app/gui/grid_model.h"
#include "app/gui/grid_view.h"
#include "app/gui/ignore_list_editor.h"
#if DZ_HAVE_PDF_PANE
#include "app/gui/pdf_pane.h"
#endif
#include "app/gui/qt_text.h"
#include "app/gui/qt_user_interface.h"
#include "app/gui/review_panel.h"
#include "app/gui/start_code_panel.h"
#include "app/gui/ui_prompter.h"
#include "app/gui/window_layout.h"
#include "app/settings_commands.h"
#include "conversion/data_area.h"
#include "grid/grid_file.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz::gui {

namespace {

constexpr char16_t kCancelled[] = u"キャンセルが押されました。";
constexpr char16_t kDiscardQuestion[] = u"修正したグリッドが保存されていません。保存せずに続けますか？";
constexpr char16_t kDiscardTitle[] = u"未保存の修正";
constexpr char16_t kNothingToSave[] = u"保存するグリッドがありません。テキストファイルを読み込んでください。";
constexpr char16_t kNoPdfYet[] = u"PDFファイルがわかりません。先にテキストファイルを読み込んでください。";
constexpr char16_t kChooseDataAreaTitle[] = u"データ領域の選択";
// Both the grid files and the design-document texts can be opened from one dialog.
const Text kGridFilter = u"グリッド|*" + FromUtf8(kGridFileExtension) + u"|";
// Entries are caption|patterns| pairs, as ChooseOpenFile takes them elsewhere in this file; the
// first entry joins both patterns with ';' so one filter shows grids and texts together.
const Text kOpenGridFilter = u"グリッドと設計書テキスト|*" + FromUtf8(kGridFileExtension) +
                             u";*.txt|グリッド|*" + FromUtf8(kGridFileExtension) + u"|設計書テキスト|*.txt|";

// The action is parented to the widget it is added to, so it is deleted with it; BuildMenu also
// passes the menu bar itself for top-level actions that have no menu.
QAction* AddAction(QWidget* menu, const char* name, const QString& caption) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(QLatin1String(name));
  menu->addAction(action);
  return action;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

// QString::toStdString yields UTF-8.
std::string Utf8Path(const QString& path) { return path.toStdString(); }

bool IsGridFile(const QString& path) {
  // A plain suffix test, case-insensitive: any path ending in the extension text counts as a grid
  // file.
  return path.endsWith(QLatin1String(kGridFileExtension), Qt::CaseInsensitive);
}

}  // namespace

// E.g. 3 sheets, 120 items, 2 warnings and separate works give "認識: 3 シート, 120 項目, 参照のないシート 2,
// 別途工事あり"; with no warnings and no separate works only the first part remains.
QString RecognitionSummaryText(const RecognitionSummary& summary) {
  QString text = QStringLiteral("認識: %1 シート, %2 項目").arg(summary.sheets).arg(summary.items);
  if (!summary.warnings.empty()) text += QStringLiteral(", 参照のないシート %1").arg(summary.warnings.size());
  if (summary.separate_works) text += QStringLiteral(", 別途工事あり");
  return text;
}

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {
  setObjectName(QStringLiteral("mainWindow"));

  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(240);
  progress_->hide();
  summary_label_ = new QLabel(this);
  summary_label_->setObjectName(QStringLiteral("recognitionSummary"));
  statusBar()->addWidget(summary_label_, 1);
  statusBar()->addPermanentWidget(progress_);

  // A user interface passed in the options is used as given; otherwise the window makes and owns a
  // QtUserInterface that reports progress through progress_.
  if (options_.ui) {
    ui_ = options_.ui;
  } else {
    own_ui_ = std::make_unique<QtUserInterface>(this, progress_);
    ui_ = own_ui_.get();
  }
  // Set before StartUp, which reads the settings and the stored layout from this folder.
  session_.SetSettingsFolder(Utf8Path(options_.settings_folder));

  model_ = new GridModel(session_, this);
  model_->SetEditHandler([this](const GridEdit& edit) { ShowEdit(edit); });
  // The model asks the finder, cell by cell, whether the find marked it.
  model_->SetMarkTest([this](int row, int col) { return finder_.IsMarked(row, col); });
  view_ = new GridView(this);
  view_->SetGridModel(model_);
  connect(view_, &GridView::enterPressed, this, &MainWindow::EnterKey);
  connect(view_, &GridView::copyRequested, this, &MainWindow::CopySelection);
  connect(view_, &GridView::pasteRequested, this, &MainWindow::PasteClipboardCommand);

  // side_ must exist before it is added to the splitter.
  BuildSidePanels();
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("gridAndPanels"));
  splitter->addWidget(view_);
  splitter->addWidget(side_);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);
  // Made before BuildPdfPane, which splits the PDF pane off this panel, and before BuildMenu,
  // whose pane menu refers to it.
  review_panel_ = new ReviewPanel(session_, *ui_, this);
  addDockWidget(Qt::RightDockWidgetArea, review_panel_);
  connect(review_panel_, &ReviewPanel::cellRequested, view_, &GridView::GoToCell);
  connect(review_panel_, &ReviewPanel::editMade, this, [this](const GridEdit& edit) { ShowEdit(edit); });
  connect(review_panel_, &ReviewPanel::findingsChanged, this, &MainWindow::ShowStatus);
  BuildPdfPane();
  // The discarded texts share the review panel's place, as a second tab (the
  // PDF pane is placed below the review panel before: a pane split off a
  // tabbed place would become one more tab).
  discarded_texts_ = new DiscardedTextsFrame(this);
  addDockWidget(Qt::RightDockWidgetArea, discarded_texts_);
  tabifyDockWidget(review_panel_, discarded_texts_);
  review_panel_->raise();
  // BuildMenu needs pdf_pane_ and the docked panes, so it comes after them; StartUp comes last
  // because RestoreLayout restores the state of those docks.
  BuildMenu();
  StartUp();
}

MainWindow::~MainWindow() {
  // The modeless windows, the panels and the model refer to the session,
  // which goes before the window's child objects: they go first.
  delete find_window_;
  delete ignore_editor_;
  delete side_;
  delete review_panel_;
  // The view is detached before the model is deleted, so it keeps no pointer to a deleted model.
  view_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

void MainWindow::BuildMenu() {
  QMenuBar* bar = menuBar();
  connect(AddAction(bar, "quit", QStringLiteral("終了(&Q)")), &QAction::triggered, this, &MainWindow::close);
  connect(AddAction(bar, "loadTextFile", QStringLiteral("テキストフィル読取認識実行((&O)")), &QAction::triggered, this,
          &MainWindow::ChooseAndLoadTextFile);
  connect(AddAction(bar, "recognizeAgain", QStringLiteral("再認識(&N)")), &QAction::triggered, this,
          &MainWindow::RecognizeAgain);

  QMenu* edit = AddMenu(bar, "editMenu", QStringLiteral("編集(&E)"));
  connect(AddAction(edit, "cutSelection", QStringLiteral("選択範囲削除(&D)")), &QAction::triggered, this,
          &MainWindow::CutSelectionCommand);
  edit->addSeparator();
  connect(AddAction(edit, "pasteClipboard", QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ貼付(&P)")), &QAction::triggered, this,
          &MainWindow::PasteClipboardCommand);
  edit->addSeparator();
  undo_action_ = AddAction(edit, "undo", QStringLiteral("元に戻す(&U)"));
  undo_action_->setShortcut(QKeySequence::Undo);
  undo_action_->setShortcutContext(Qt::WindowShortcut);
  connect(undo_action_, &QAction::triggered, this, &MainWindow::Undo);
  redo_action_ = AddAction(edit, "redo", QStringLiteral("やり直し(&R)"));
  // Both Ctrl+Y and the platform's own redo key redo.
  redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  connect(redo_action_, &QAction::triggered, this, &MainWindow::Redo);

  // Always in its place; enabled after a load or a recognition until the
  // levels were raised once.
  QMenu* subtotals = AddMenu(bar, "subtotalMenu", QStringLiteral("小計修正"));
  // The menu's own action is kept so the whole menu can be enabled and disabled at once.
  raise_levels_menu_ = subtotals->menuAction();
  connect(AddAction(subtotals, "raiseLevels", QStringLiteral("-2=>-1,-3=>-2に自動変更")), &QAction::triggered, this,
          &MainWindow::RaiseLevelsCommand);

  connect(AddAction(bar, "findText", QStringLiteral("文字列検索(&M)")), &QAction::triggered, this,
          &MainWindow::FindTextCommand);
  connect(AddAction(bar, "openPdf", QStringLiteral("PDFﾌｧｲﾙを開く(&F)")), &QAction::triggered, this,
          &MainWindow::OpenCompanionPdf);
#if DZ_HAVE_PDF_PANE
  QAction* show_pdf = pdf_pane_->toggleViewAction();
  show_pdf->setObjectName(QStringLiteral("showPdfPane"));
  show_pdf->setText(QStringLiteral("PDFを横に表示(&P)"));
  bar->addAction(show_pdf);
#endif
  connect(AddAction(bar, "convert", QStringLiteral("変換実行(&G)")), &QAction::triggered, this,
          &MainWindow::OpenConvertPanel);

  QMenu* modes = AddMenu(bar, "documentModeMenu", QStringLiteral("設定1(&T)"));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  // Three exclusive mode actions; each keeps its index in the "mode" property, and mode_actions_
  // lets ChooseDocumentMode check the right one.
  for (int i = 0; i < 3; ++i) {
    QAction* action = AddAction(modes, "documentMode", Q(kDocumentModeCaptions[static_cast<size_t>(i)]));
    action->setProperty("mode", i);
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { ChooseDocumentMode(i); });
    mode_actions_[static_cast<size_t>(i)] = action;
  }

  QMenu* settings = AddMenu(bar, "settingsMenu", QStringLiteral("設定2(&S)"));
  connect(AddAction(settings, "editIgnoreList", QStringLiteral("読込行無視のための文字列")), &QAction::triggered, this,
          &MainWindow::EditIgnoreList);
  settings->addSeparator();
  connect(AddAction(settings, "editStartCodes", QStringLiteral("開始コード番号設定")), &QAction::triggered, this,
          &MainWindow::EditStartCodes);
  settings->addSeparator();
  connect(AddAction(settings, "chooseDataArea", QStringLiteral("データ領域の選択...")), &QAction::triggered, this,
          &MainWindow::ChooseDataAreaCommand);

  connect(AddAction(bar, "showVersion", QStringLiteral("バージョン(&V)")), &QAction::triggered, this,
          &MainWindow::ShowVersion);

  // The docked panes: each closes with its own button and comes back here.
  QMenu* panes = AddMenu(bar, "paneMenu", QStringLiteral("表示(&H)"));
  std::vector<std::pair<QAction*, QDockWidget*>> pane_actions = {
      {AddAction(panes, "showReviewPanel", QStringLiteral("確認パネル")), review_panel_},
      {AddAction(panes, "showDiscardedTexts", QStringLiteral("無視した文字列")), discarded_texts_}};
#if DZ_HAVE_PDF_PANE
  pane_actions.push_back({AddAction(panes, "showPdfPaneToo", QStringLiteral("PDF（印刷された頁）")), pdf_pane_});
#endif
  for (const auto& [action, pane] : pane_actions) {
    action->setCheckable(true);
    // pane is copied into the lambda, since a structured binding cannot be captured directly here;
    // a hidden pane is shown, a visible one hidden.
    connect(action, &QAction::triggered, this, [this, pane = pane] { ShowPane(pane, pane->isHidden()); });
  }
  // The vector is copied into the lambda; check marks are set each time the menu opens, because a
  // pane can also be closed by its own button.
  connect(panes, &QMenu::aboutToShow, this, [pane_actions] {
    for (const auto& [action, pane] : pane_actions) action->setChecked(!pane->isHidden());
  });

  // Keeping a day's corrections: the grid file of the program.
  QMenu* file = AddMenu(bar, "gridFileMenu", QStringLiteral("グリッド(&L)"));
  QAction* save = AddAction(file, "saveGrid", QStringLiteral("修正したグリッドを保存(&S)..."));
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, &MainWindow::SaveGridCommand);
  connect(AddAction(file, "openGrid", QStringLiteral("保存したグリッドを開く(&R)...")), &QAction::triggered, this,
          &MainWindow::OpenGridCommand);
}

void MainWindow::BuildSidePanels() {
  side_ = new QWidget(this);
  side_->setObjectName(QStringLiteral("sidePanels"));
  auto* layout = new QVBoxLayout(side_);
  layout->setContentsMargins(4, 0, 0, 0);
  convert_panel_ = new ConvertPanel(session_, *ui_, side_);
  start_code_panel_ = new StartCodePanel(session_, *ui_, side_);
  connect(convert_panel_, &ConvertPanel::shownOrHidden, this, &MainWindow::UpdateSidePanels);
  connect(start_code_panel_, &StartCodePanel::shownOrHidden, this, &MainWindow::UpdateSidePanels);
  layout->addWidget(convert_panel_);
  layout->addWidget(start_code_panel_);
  layout->addStretch(1);
  // Only while one of them is open, and no wider than they need.
  side_->setMinimumWidth(200);
  // side_ is shown and hidden as a whole by UpdateSidePanels.
  side_->setMaximumWidth(260);
}

void MainWindow::UpdateSidePanels() {
  side_->setVisible(!convert_panel_->isHidden() || !start_code_panel_->isHidden());
}

void MainWindow::ShowPane(QDockWidget* pane, bool shown) {
  pane->setVisible(shown);
  if (shown) pane->raise();  // the tab on top when it shares its place
}

void MainWindow::StartUp() {
  // A second running copy has ended before the window was made (main.cpp).
  RestoreLayout();
  // Settings in their order: nowdata.ini, txtdir.ini, Zcut.ini, ZstartNO.ini.
  for (const Failure& refused : session_.ReadSettings())
    ui_->ShowMessage(FailureMessage(refused), Text(), MessageIcon::kExclamation);
  // A conversion that was interrupted (the program or the machine stopped
  // half-way) is rolled back before anything reads the data area.
  if (const Failure failure = session_.RecoverDataArea(); failure.failed())
    ui_->ShowMessage(FailureMessage(failure), Text(), MessageIcon::kExclamation);
  // The find starts from grid cell (1, 1).
  finder_.SetPosition({1, 1});
  start_code_panel_->ShowStoredValues();
  // Each start begins in the first document mode.
  ChooseDocumentMode(0);
  raise_levels_menu_->setEnabled(false);
  UpdateSidePanels();
  // The window starts with an empty grid, whatever was loaded before.
  session_.ClearGrid();
  ShowDocumentState();
}

void MainWindow::RestoreLayout() {
  WindowLayout layout;
  const bool stored = ReadWindowLayout(session_.file_system(), session_.settings_folder(), layout);
#if DZ_HAVE_PDF_PANE
  if (layout.pdf_zoom > 0) pdf_pane_->SetZoom({false, layout.pdf_zoom});
#endif
  // True only when a layout file was read, it held a dock state, and restoreState accepted it.
  layout_restored_ = stored && !layout.docks.isEmpty() && restoreState(layout.docks);
  // A pane that was open when the program ended keeps the size it had.
#if DZ_HAVE_PDF_PANE
  pdf_pane_placed_ = layout_restored_ && !pdf_pane_->isHidden();
#endif
  // Column widths are applied in both branches; SetColumnWidths ignores a list of the wrong
  // length, as from a missing layout file.
  if (stored && !layout.geometry.isEmpty() && restoreGeometry(layout.geometry)) {
    view_->SetColumnWidths(layout.column_widths);
    return;
  }
  view_->SetColumnWidths(layout.column_widths);
  // First run: top left of the screen, as wide as the screen and 0.95 times as high.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // E.g. an available area of 1920×1040 gives a 1920×988 window.
    resize(area.width(), static_cast<int>(area.height() * 0.95));
    move(area.topLeft());
  }
}

void MainWindow::SaveLayout() {
  WindowLayout layout;
  layout.geometry = saveGeometry();
  layout.column_widths = view_->ColumnWidths();
  layout.docks = saveState();
#if DZ_HAVE_PDF_PANE
  // A fit-to-width zoom is not stored; RestoreLayout applies only a pdf_zoom above 0.
  if (!pdf_pane_->Zoom().fit_width) layout.pdf_zoom = pdf_pane_->Zoom().factor;
#endif
  // A lost layout costs nothing else.
  IgnoreFailure(WriteWindowLayout(session_.file_system(), session_.settings_folder(), layout));
}

void MainWindow::ShowDocumentState() {
  // Undo and redo are greyed out while there is nothing to take back or do again.
  undo_action_->setEnabled(session_.history().CanUndo());
  redo_action_->setEnabled(session_.history().CanRedo());
  QString title = Q(kMainWindowTitle);
  const Text& document = session_.DocumentPath();
  // E.g. the title, then " - " and the document path, then " *" while corrections are unsaved.
  if (!document.empty()) title += QStringLiteral(" - ") + Q(document);
  if (session_.HasUnsavedCorrections()) title += QStringLiteral(" *");
  setWindowTitle(title);
}

void MainWindow::ShowSummary(const RecognitionSummary& summary) {
  recognition_text_ = RecognitionSummaryText(summary);
  ShowStatus();
}

void MainWindow::ShowStatus() {
  // Nothing is shown before a summary exists; afterwards the review count is appended, and this
  // runs again when the findings change.
  if (recognition_text_.isEmpty()) return;
  summary_label_->setText(recognition_text_ + QStringLiteral(", 確認 %1 件").arg(review_panel_->count()));
}

QString MainWindow::StatusText() const { return summary_label_->text(); }

// ---------------------------------------------------------------- loading

void MainWindow::ChooseAndLoadTextFile() {
  // Asked first, so answering no leaves the current document untouched.
  if (!ConfirmDiscard()) return;
  const std::optional<Text> chosen =
      ui_->ChooseOpenFile(u"ファイルを開く", u"設計書テキスト (*.txt)|*.txt|", session_.settings().text_folder);
  if (!chosen) {
    ui_->ShowMessage(kCancelled, Text());
    return;
  }
  session_.ChooseTextFile(*chosen, true);
  // When choosing left no path, folder or file name, nothing is loaded and no message is shown.
  if (session_.text_file_path().empty() || session_.settings().text_folder.empty() || session_.text_file_name().empty()) {
    return;
  }
  LoadChosenFile();
}

// No discard question here: its callers ask first. Returns true when the load read any lines or
// left a non-empty grid.
bool MainWindow::OpenTextFile(const Text& path) {
  session_.ChooseTextFile(path, false);
  LoadChosenFile();
  return session_.loaded_lines() > 0 || session_.grid().RowCount() > 0;
}

void MainWindow::OpenDocument(const QString& path) {
  // An empty path is ignored before any question is asked.
  if (path.isEmpty() || !ConfirmDiscard()) return;
  if (IsGridFile(path)) {
    OpenGridFrom(path);
  } else {
    // Only text paths get native separators; a grid path is passed on as given.
    OpenTextFile(T(QDir::toNativeSeparators(path)));
  }
}

void MainWindow::LoadChosenFile() {
  ui_->SetBusy(true);
  // The bracket lets the model take the whole rewrite of the grid as one change.
  model_->BeginBulkChange();
  const LoadOutcome outcome = session_.LoadAndRecognize(ProgressBar(*ui_));
  model_->EndBulkChange();
  // (0, 0) clears the progress bar after the load.
  ui_->ShowProgress(0, 0);
  ui_->SetBusy(false);
  ShowDocumentState();
  if (!outcome.load.ok()) {
    // The previous document stays as it was, with its corrections and history.
    ui_->ShowMessage(LoadFailureText(outcome.load), Text(kLoadFailureTitle), MessageIcon::kCritical);
    return;
  }
  // Marks are held by row and column, so they are dropped once the grid is replaced.
  finder_.ClearMarks();
  review_panel_->ShowAllKinds();
  review_panel_->ShowFindings();
  ShowSummary(outcome.summary);
  raise_levels_menu_->setEnabled(true);
  discarded_texts_->ShowTexts(session_.ignored_strings());
  // The first load in a fresh settings folder opens the discarded texts;
  // afterwards the panes stay as the user left them.
  if (!layout_restored_ && !discarded_texts_shown_once_) {
    discarded_texts_shown_once_ = true;
    discarded_texts_->show();
    review_panel_->raise();
  }
  ShowCompanionPdf(true);
  // Rows and columns are counted from 1 here.
  if (session_.grid().RowCount() > 0) view_->GoToCell(1, 1);
  review_panel_->TellAboutUnlinkedSheets(static_cast<int>(outcome.summary.warnings.size()));
}

void MainWindow::RecognizeAgain() {
  // Taken before the bulk change, since the rewrite of the model loses the current index.
  const GridView::Place place = view_->CurrentPlace();
  ui_->SetBusy(true);
  model_->BeginBulkChange();
  // One step of the edit history: undo brings back the grid as it was before.
  const RecognitionSummary summary = session_.RecognizeAsEdit(ProgressBar(*ui_));
  model_->EndBulkChange();
  ui_->ShowProgress(0, 0);
  ui_->SetBusy(false);
  // The grid was rewritten as a whole; the view stays where the user was.
  view_->ReturnTo(place);
  review_panel_->ShowFindings();
  ShowSummary(summary);
  raise_levels_menu_->setEnabled(true);
  ShowDocumentState();
  review_panel_->TellAboutUnlinkedSheets(static_cast<int>(summary.warnings.size()));
}

// ---------------------------------------------------------------- editing

void MainWindow::ShowEdit(const GridEdit& edit) {
  // An edit that changed nothing leaves the title and the undo and redo state as they are.
  if (!edit.Empty()) AfterEdit();
}

void MainWindow::AfterEdit() { ShowDocumentState(); }

void MainWindow::CutSelectionCommand() {
  // The command gets the grid and the user interface; the GridEdit that session_.Edit returns
  // decides whether the window refreshes.
  ShowEdit(session_.Edit([this](Grid& grid) { return CutSelection(grid, *ui_); }));
}

void MainWindow::PasteClipboardCommand() {
  ShowEdit(session_.Edit([this](Grid& grid) { return PasteClipboard(grid, *ui_); }));
}

void MainWindow::RaiseLevelsCommand() {
  // Qualified with dz:: to call the free function, not this member of the same name.
  ShowEdit(session_.Edit([](Grid& grid) { return dz::RaiseLevelsCommand(grid); }));
  // Once per load or recognition.
  raise_levels_menu_->setEnabled(false);
}

void MainWindow::EnterKey() {
  // An empty grid has no cell to act on.
  if (session_.grid().RowCount() == 0) return;
  ShowEdit(session_.Edit([](Grid& grid) { return EnterKeyCommand(grid); }));
  // As in a spreadsheet, Enter then moves down one row.
  const CellPos active = session_.grid().ActiveCell();
  if (active.row < session_.grid().RowCount()) view_->GoToCell(active.row + 1, active.col);
}

void MainWindow::Undo() { HistoryStep(session_.history().NextUndo(), &DocumentSession::UndoEdit); }

void MainWindow::Redo() { HistoryStep(session_.history().NextRedo(), &DocumentSession::RedoEdit); }

void MainWindow::HistoryStep(const GridEdit* next, const GridEdit* (DocumentSession::*step)()) {
  // Nothing to undo or redo.
  if (!next) return;
  // The next step is checked before it is applied, to choose between a full model reset and a
  // plain cell edit.
  if (IsRecognitionStep(*next)) {
    // The grid is rewritten as a whole, as by the recognition itself; the
    // view stays where the user was.
    const GridView::Place place = view_->CurrentPlace();
    model_->BeginBulkChange();
    (session_.*step)();
    model_->EndBulkChange();
    view_->ReturnTo(place);
    review_panel_->Refresh();
    ShowSummary(SummarizeDocument(session_));
    AfterEdit();
    return;
  }
  const GridEdit* edit = (session_.*step)();
  // The step returns the edit it applied; none, or one that changed nothing, needs no refresh.
  if (!edit || edit->Empty()) return;
  AfterEdit();
  // An undone fix brings its finding back; a redone one takes it away again.
  review_panel_->Refresh();
  // Goes to the first changed cell, so the user sees what was taken back or done again.
  if (!edit->changes.empty()) view_->GoToCell(edit->changes.front().row, edit->changes.front().col);
}

void MainWindow::CopySelection() {
  const Block block = session_.grid().Selection();
  // Without a valid selection the clipboard is left as it was.
  if (block.IsValid()) ui_->SetClipboardText(BlockText(session_.grid(), block));
}

// ---------------------------------------------------------------- find

void MainWindow::FindTextCommand() {
  // Made once, on first use, and kept as a child of the window.
  if (!find_window_) find_window_ = new FindWindow(session_, finder_, *ui_, view_, this);
  // StartFind gives the text to put in the search box.
  const Text text = StartFind(session_.grid(), finder_, *ui_);
  find_window_->SetSearchText(text);
  find_window_->show();
  find_window_->raise();
  find_window_->activateWindow();
  find_window_->searchBox()->setFocus();
}

// ---------------------------------------------------------------- PDF

void MainWindow::OpenCompanionPdf() {
  if (session_.pdf_path().empty()) {
    ui_->ShowMessage(kNoPdfYet, Text(), MessageIcon::kInformation);
    return;
  }
  // Repeats until the file exists or the user cancels the file dialog; each chosen path is stored
  // in the session and then checked again.
  for (;;) {
    const QString path = Q(session_.pdf_path());
    if (QFileInfo::exists(path)) {
      // options_.open_document, when set, is used in place of the desktop's default handler.
      const bool opened = options_.open_document ? options_.open_document(path)
                                                 : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      if (!opened) {
        ui_->ShowMessage(u"PDFファイルを開くプログラムが見つかりません: " + session_.pdf_path(), Text(),
                         MessageIcon::kExclamation);
      }
      ShowCompanionPdf(false);  // a PDF the user pointed at goes to the pane too
      return;
    }
    // File not found: say which file was expected, then let the user point at
    // the PDF, until it opens or the user cancels.
    ui_->ShowMessage(u"PDFファイルが見つかりません: " + session_.pdf_path() + u"\nPDFファイルを選んでください。", Text(),
                     MessageIcon::kExclamation);
    const std::optional<Text> chosen =
        ui_->ChooseOpenFile(u"pdfを開く", u"(*.pdf)|*.pdf|", FolderPart(session_.pdf_path()));
    if (!chosen) return;
    session_.SetPdfPath(*chosen);
  }
}

void MainWindow::BuildPdfPane() {
#if DZ_HAVE_PDF_PANE
  pdf_pane_ = new PdfPane(this);
  pdf_pane_->setWindowTitle(QStringLiteral("PDF（印刷された頁）"));
  // Below the review panel, so that the grid keeps its width.
  addDockWidget(Qt::RightDockWidgetArea, pdf_pane_);
  // Split off the review panel, so it sits below it in the same dock area.
  splitDockWidget(review_panel_, pdf_pane_, Qt::Vertical);
  // Hidden until a document with a PDF is opened or the user shows it.
  pdf_pane_->hide();
  connect(pdf_pane_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // Placed on first showing, unless the restored layout already placed it.
    if (visible && !pdf_pane_placed_) PlacePdfPane();
  });
  // The pane follows the current row once it rests.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    // View rows count from 0, grid rows from 1.
    if (current.isValid()) pdf_pane_->FollowRow(current.row() + 1, RowSearchTexts(session_.grid(), current.row() + 1));
  });
#endif
}

void MainWindow::PlacePdfPane() {
#if DZ_HAVE_PDF_PANE
  // Shown for the first time (or after a run that closed it): the printed
  // page takes what the grid leaves beside its columns up to the third text
  // field, at least a readable width and at most two fifths of the window,
  // and most of the height under the review panel.
  constexpr int kReadablePageWidth = 380;
  // room is the width left beside the grid columns up to the third text field.
  const int room = width() - view_->WidthToShowColumns(col::Field(3));
  // E.g. a 1600-pixel window with room 500: min(500, 640) = 500, above 380, so 500; with room 200
  // the pane still gets 380.
  resizeDocks({pdf_pane_}, {std::max(kReadablePageWidth, std::min(room, width() * 2 / 5))}, Qt::Horizontal);
  // E.g. a height of 1000 splits into 250 for the review panel and 750 for the page.
  if (!review_panel_->isHidden()) resizeDocks({review_panel_, pdf_pane_}, {height() / 4, height() * 3 / 4}, Qt::Vertical);
  pdf_pane_placed_ = true;
#endif
}

void MainWindow::ShowCompanionPdf(bool show) {
#if DZ_HAVE_PDF_PANE
  // The page map is set before the document opens.
  pdf_pane_->SetPageMap(session_.pages());
  const bool opened = pdf_pane_->OpenDocument(Q(session_.pdf_path()));
  // Shown only on request and only when the PDF opened; a hidden pane stays hidden when show is
  // false.
  if (opened && show && pdf_pane_->isHidden()) pdf_pane_->show();
  // A pane squeezed below a readable size (as a layout of an earlier version
  // may have kept it) is placed afresh.
  constexpr int kCrampedPane = 250;
  const bool cramped = pdf_pane_->isVisible() && (pdf_pane_->height() < kCrampedPane || pdf_pane_->width() < kCrampedPane);
  // isVisibleTo(this) holds even before the window itself is on screen.
  if (pdf_pane_->isVisibleTo(this) && (!pdf_pane_placed_ || cramped)) PlacePdfPane();
  const QModelIndex current = view_->currentIndex();
  if (current.isValid()) pdf_pane_->FollowRow(current.row() + 1, RowSearchTexts(session_.grid(), current.row() + 1));
#else
  (void)show;
#endif
}

// ---------------------------------------------------------------- conversion

void MainWindow::OpenConvertPanel() {
  // The review panel can stop the conversion before the panel opens.
  if (review_panel_->ConfirmConversion()) convert_panel_->Open();
}

// ---------------------------------------------------------------- settings

void MainWindow::ChooseDocumentMode(int mode) {
  SetDocumentMode(session_, mode);
  // The check follows the mode the session ended up with, not the one asked for.
  for (int i = 0; i < 3; ++i) mode_actions_[static_cast<size_t>(i)]->setChecked(i == DocumentModeValue(session_.document_mode()));
}

void MainWindow::EditIgnoreList() {
  // Made once and kept; Reload refills it each time from the current settings.
  if (!ignore_editor_) ignore_editor_ = new IgnoreListEditor(session_, *ui_, this);
  ignore_editor_->Reload();
  ignore_editor_->show();
  ignore_editor_->raise();
  ignore_editor_->activateWindow();
}

void MainWindow::EditStartCodes() { start_code_panel_->Open(); }

void MainWindow::ChooseDataAreaCommand() {
  const std::optional<Text> folder = ui_->ChooseFolder(kChooseDataAreaTitle, session_.settings().data_area);
  // A cancelled dialog changes nothing.
  if (!folder) return;
  if (const Failure failure = SetDataAreaFolder(session_, *folder); failure.failed()) {
    ui_->ShowMessage(u"データ領域を設定できません: " + FromUtf8(failure.file) + u" に書き込めません。\n(" +
                         FromUtf8(failure.reason) + u")",
                     kChooseDataAreaTitle, MessageIcon::kCritical);
    return;
  }
  // The new data area is checked for an interrupted conversion, as at start-up.
  if (const Failure failure = session_.RecoverDataArea(); failure.failed())
    ui_->ShowMessage(FailureMessage(failure), kChooseDataAreaTitle, MessageIcon::kExclamation);
  // Shown even when the recovery above reported a failure.
  ui_->ShowMessage(u"データ領域= " + session_.settings().data_area, kChooseDataAreaTitle, MessageIcon::kInformation);
}

void MainWindow::ShowVersion() {
  AboutBox box(*ui_, this);
  box.exec();
}

// ---------------------------------------------------------------- ending

bool MainWindow::ConfirmDiscard() {
  // True when nothing is unsaved or the user agrees to lose the corrections.
  if (!session_.HasUnsavedCorrections()) return true;
  return ui_->AskYesNo(kDiscardQuestion, kDiscardTitle, false, MessageIcon::kExclamation);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ConfirmDiscard()) {
    // Ignoring the event keeps the window open; the layout is saved only when closing goes ahead.
    event->ignore();
    return;
  }
  SaveLayout();
  // The ignore-list editor saves its list as it closes.
  if (ignore_editor_) ignore_editor_->close();
  if (find_window_) find_window_->close();
  event->accept();
}

// ---------------------------------------------------------------- grid file

bool MainWindow::SaveGridTo(const QString& path) {
  if (const Failure failure = session_.SaveGrid(Utf8Path(path)); failure.failed()) {
    ui_->ShowMessage(FailureMessage(failure), Text(), MessageIcon::kCritical);
    return false;
  }
  // The title is refreshed from the session's unsaved state after the save.
  ShowDocumentState();
  return true;
}

// No discard question here: its callers ask first.
bool MainWindow::OpenGridFrom(const QString& path) {
  model_->BeginBulkChange();
  const Failure failure = session_.OpenGrid(Utf8Path(path));
  // Marks are cleared only when the grid was replaced; EndBulkChange runs either way.
  if (failure.ok()) finder_.ClearMarks();
  model_->EndBulkChange();
  if (failure.failed()) {
    ui_->ShowMessage(FailureMessage(failure), Text(), MessageIcon::kCritical);
    return false;
  }
  review_panel_->ShowAllKinds();
  review_panel_->Refresh();
  // The summary is computed from the opened grid.
  ShowSummary(SummarizeRecognition(session_.grid()));
  raise_levels_menu_->setEnabled(true);
  ShowDocumentState();
  ShowCompanionPdf(true);
  if (session_.grid().RowCount() > 0) view_->GoToCell(1, 1);
  return true;
}

void MainWindow::SaveGridCommand() {
  if (session_.grid().RowCount() == 0) {
    ui_->ShowMessage(kNothingToSave, Text(), MessageIcon::kInformation);
    return;
  }
  // The suggestion is the grid file in use, else one derived from the text file's path, else
  // empty.
  Text suggested = session_.grid_file_path();
  if (suggested.empty() && !session_.text_file_path().empty()) {
    suggested = FromUtf8(DefaultGridPath(ToUtf8(session_.text_file_path())));
  }
  const std::optional<Text> chosen = ui_->ChooseSaveFile(u"グリッドを保存", kGridFilter, suggested);
  if (!chosen) return;
  QString path = Q(*chosen);
  // E.g. "work" gets the grid extension; "work.v2" already has the suffix "v2" and is saved as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1String(kGridFileExtension);
  SaveGridTo(path);
}

void MainWindow::OpenGridCommand() {
  if (!ConfirmDiscard()) return;
  const std::optional<Text> chosen =
      ui_->ChooseOpenFile(u"グリッドを開く", kOpenGridFilter, session_.settings().text_folder);
  if (!chosen) return;
  const QString path = Q(*chosen);
  if (IsGridFile(path)) {
    OpenGridFrom(path);
  } else {
    // The path is passed as chosen, without the separator change OpenDocument makes.
    OpenTextFile(*chosen);
  }
}

}  // namespace dz::gui
