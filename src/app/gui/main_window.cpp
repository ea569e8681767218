#include "app/gui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/edit_commands.h"
#include "app/gui/about_box.h"
#include "app/gui/find_window.h"
#include "app/gui/grid_model.h"
#include "app/gui/grid_view.h"
#include "app/gui/ignore_list_editor.h"
#include "app/gui/qt_text.h"
#include "app/gui/qt_user_interface.h"
#include "app/messages.h"
#include "app/settings_commands.h"
#include "conversion/conversion_driver.h"
#include "conversion/data_area.h"
#include "recognition/recognizer.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz::gui {

namespace {

constexpr char16_t kCancelled[] = u"キャンセルが押されました。";
constexpr char16_t kDiscardQuestion[] = u"修正したグリッドが保存されていません。保存せずに続けますか？";
constexpr char16_t kDiscardTitle[] = u"未保存の修正";

QAction* AddAction(QWidget* menu, const char* name, const QString& caption) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(QLatin1String(name));
  menu->addAction(action);
  return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(QLatin1String(name));
  return action;
}

// "r/count" of the loader's progress caption, or nothing.
bool ParseProgress(const Text& caption, int& done, int& total) {
  const QString s = Q(caption);
  const qsizetype slash = s.indexOf(u'/');
  if (slash <= 0) return false;
  bool ok1 = false, ok2 = false;
  done = s.left(slash).toInt(&ok1);
  total = s.mid(slash + 1).toInt(&ok2);
  return ok1 && ok2 && total > 0;
}

std::string Utf8Path(const QString& path) { return path.toStdString(); }

// A progress caption of the loader or the recognition: in the caption, and
// "r/count" also in the status-bar progress bar.
void ShowProgressCaption(UserInterface& ui, const Text& caption) {
  ui.SetCaption(caption);
  int done = 0, total = 0;
  if (ParseProgress(caption, done, total)) ui.ShowProgress(done, total);
}

// The recognition's warnings as message boxes, its progress in the caption.
class UiReporter : public RecognitionReporter {
 public:
  explicit UiReporter(UserInterface& ui) : ui_(ui) {}
  void Warning(const Text& title, const Text& text) override {
    ui_.ShowMessage(text, title, MessageIcon::kExclamation);
  }
  void Progress(const Text& caption) override { ShowProgressCaption(ui_, caption); }

 private:
  UserInterface& ui_;
};

// The conversion's questions and messages as message boxes ("No" the default).
class UiPrompter : public Prompter {
 public:
  explicit UiPrompter(UserInterface& ui) : ui_(ui) {}
  bool AskYesNo(const Text& title, const Text& prompt) override {
    return ui_.AskYesNo(prompt, title, false, MessageIcon::kExclamation);
  }
  void Message(const Text& title, const Text& text) override {
    ui_.ShowMessage(text, title, MessageIcon::kExclamation);
  }
  void Error(const Text& title, const Text& text) override { ui_.ShowMessage(text, title, MessageIcon::kCritical); }
  void Beep() override { ui_.Beep(); }

 private:
  UserInterface& ui_;
};

// A document is there to convert, but nowdata.ini names no data area.
bool MissingDataArea(const DocumentSession& session) {
  return session.settings.data_area.empty() && !session.text_file_path.empty() && session.grid.RowCount() > 0 &&
         session.loaded_lines > 0;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {
  setObjectName(QStringLiteral("pdfFORM"));
  setWindowTitle(Q(kMainWindowTitle));

  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(240);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);

  if (options_.ui) {
    ui_ = options_.ui;
  } else {
    own_ui_ = std::make_unique<QtUserInterface>(this, progress_);
    ui_ = own_ui_.get();
  }
  session_.settings_folder = Utf8Path(options_.settings_folder);

  model_ = new GridModel(session_.grid, this);
  model_->SetEditHandler([this](int row, int col, const Text& text) {
    Record(SetCellText(session_.grid, row, col, text));
  });
  model_->SetMarkTest([this](int row, int col) { return finder_.IsMarked(row, col); });
  view_ = new GridView(this);
  view_->SetGridModel(model_);
  connect(view_, &GridView::enterPressed, this, &MainWindow::EnterKey);
  connect(view_, &GridView::copyRequested, this, &MainWindow::CopySelection);
  connect(view_, &GridView::pasteRequested, this, &MainWindow::PasteAtSelection);

  BuildPanels();
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(view_);
  splitter->addWidget(side_);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);
  BuildMenu();
  FormLoad();
}

MainWindow::~MainWindow() {
  // The modeless windows and the model refer to the session, which goes
  // before the window's child objects: they go first.
  delete find_window_;
  delete ignore_editor_;
  view_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

void MainWindow::BuildMenu() {
  QMenuBar* bar = menuBar();
  connect(AddAction(bar, "formend", QStringLiteral("終了(&Q)")), &QAction::triggered, this,
          &MainWindow::formend_Click);
  connect(AddAction(bar, "start3", QStringLiteral("テキストフィル読取認識実行((&O)")), &QAction::triggered, this,
          &MainWindow::start3_Click);
  connect(AddAction(bar, "SaiNin", QStringLiteral("再認識(&N)")), &QAction::triggered, this,
          &MainWindow::SaiNin_Click);

  QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
  edit->setObjectName(QStringLiteral("EDITMENU"));
  connect(AddAction(edit, "SentakuCut", QStringLiteral("選択範囲削除(&D)")), &QAction::triggered, this,
          &MainWindow::SentakuCut_Click);
  AddSeparator(edit, "KU");
  connect(AddAction(edit, "MODOSHI", QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ貼付(&P)")), &QAction::triggered, this,
          &MainWindow::MODOSHI_Click);
  AddSeparator(edit, "KU2");
  QAction* undo = AddAction(edit, "UNDO", QStringLiteral("元に戻す(&U)"));
  undo->setShortcut(QKeySequence::Undo);
  undo->setShortcutContext(Qt::WindowShortcut);
  connect(undo, &QAction::triggered, this, &MainWindow::Undo);
  QAction* redo = AddAction(edit, "REDO", QStringLiteral("やり直し(&R)"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  connect(redo, &QAction::triggered, this, &MainWindow::Redo);

  shokei_menu_ = bar->addMenu(QStringLiteral("小計修正"));
  shokei_menu_->setObjectName(QStringLiteral("shokeiEDIT"));
  connect(AddAction(shokei_menu_, "shokeiJIDO", QStringLiteral("-2=>-1,-3=>-2に自動変更")), &QAction::triggered,
          this, &MainWindow::shokeiJIDO_Click);

  connect(AddAction(bar, "MOJIKEN", QStringLiteral("文字列検索(&M)")), &QAction::triggered, this,
          &MainWindow::MOJIKEN_Click);
  connect(AddAction(bar, "OPENpdf", QStringLiteral("PDFﾌｧｲﾙを開く(&F)")), &QAction::triggered, this,
          &MainWindow::OPENpdf_Click);
  connect(AddAction(bar, "henkan", QStringLiteral("変換実行(&G)")), &QAction::triggered, this,
          &MainWindow::henkan_Click);

  QMenu* modes = bar->addMenu(QStringLiteral("設定1(&T)"));
  modes->setObjectName(QStringLiteral("SeteiMenu0"));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  for (int i = 0; i < 3; ++i) {
    // The three items form one control array `suiSET`, index 0 to 2.
    QAction* action = AddAction(modes, "suiSET", Q(kDocumentModeCaptions[static_cast<size_t>(i)]));
    action->setProperty("index", i);
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { suiSET_Click(i); });
    mode_actions_[static_cast<size_t>(i)] = action;
  }

  QMenu* settings = bar->addMenu(QStringLiteral("設定2(&S)"));
  settings->setObjectName(QStringLiteral("SeteiMenu"));
  connect(AddAction(settings, "cut1set", QStringLiteral("読込行無視のための文字列")), &QAction::triggered, this,
          &MainWindow::cut1set_Click);
  AddSeparator(settings, "sku1");
  connect(AddAction(settings, "SETcode", QStringLiteral("開始コード番号設定")), &QAction::triggered, this,
          &MainWindow::SETcode_Click);

  connect(AddAction(bar, "VERSIONSHOW", QStringLiteral("バージョン(&V)")), &QAction::triggered, this,
          &MainWindow::VERSIONSHOW_Click);

  // Keeping a day's corrections: the grid file of the program.
  QMenu* file = bar->addMenu(QStringLiteral("グリッド(&L)"));
  file->setObjectName(QStringLiteral("GRIDFILE"));
  QAction* save = AddAction(file, "GridSave", QStringLiteral("修正したグリッドを保存(&S)..."));
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, &MainWindow::SaveGridCommand);
  connect(AddAction(file, "GridOpen", QStringLiteral("保存したグリッドを開く(&R)...")), &QAction::triggered, this,
          &MainWindow::OpenGridCommand);
}

void MainWindow::BuildPanels() {
  side_ = new QWidget(this);
  auto* side_layout = new QVBoxLayout(side_);
  side_layout->setContentsMargins(4, 0, 0, 0);

  // Conversion panel.
  frame1_ = new QGroupBox(QStringLiteral("変換実行"), side_);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  data_area_label_ = new QLabel(frame1_);
  data_area_label_->setObjectName(QStringLiteral("Label1"));
  data_area_label_->setWordWrap(true);
  auto* number_caption = new QLabel(QStringLiteral("工事番号"), frame1_);
  number_caption->setObjectName(QStringLiteral("Label2"));
  im_no_ = new QLineEdit(frame1_);
  im_no_->setObjectName(QStringLiteral("imNO"));
  im_no_->setMaxLength(7);
  auto* after = new QLabel(QStringLiteral("で変換インホ゜ートします。"), frame1_);
  after->setObjectName(QStringLiteral("Label3"));
  command1_ = new QPushButton(QStringLiteral("変換実行"), frame1_);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setAutoDefault(true);
  auto* command2 = new QPushButton(QStringLiteral("中止"), frame1_);
  command2->setObjectName(QStringLiteral("Command2"));
  command2->setAutoDefault(true);
  auto* f1 = new QGridLayout(frame1_);
  f1->addWidget(data_area_label_, 0, 0, 1, 3);
  f1->addWidget(number_caption, 1, 0);
  f1->addWidget(im_no_, 1, 1);
  f1->addWidget(after, 1, 2);
  f1->addWidget(command1_, 2, 1);
  f1->addWidget(command2, 2, 2);
  connect(im_no_, &QLineEdit::returnPressed, command1_, [this] { command1_->setFocus(); });
  connect(command1_, &QPushButton::clicked, this, &MainWindow::Command1_Click);
  connect(command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);

  // Start-code panel.
  frame2_ = new QGroupBox(Q(kStartCodePanelTitle), side_);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  auto* f2 = new QGridLayout(frame2_);
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(Q(kStartCodeCaptions[static_cast<size_t>(i)]), frame2_);
    caption->setObjectName(QStringLiteral("Label4"));
    caption->setProperty("index", i);
    auto* box = new QLineEdit(frame2_);
    box->setObjectName(QStringLiteral("imBno"));
    box->setProperty("index", i);
    box->setMaxLength(8);
    f2->addWidget(caption, i, 0);
    f2->addWidget(box, i, 1, 1, 2);
    im_bno_[static_cast<size_t>(i)] = box;
  }
  auto* command3 = new QPushButton(QStringLiteral("登録"), frame2_);
  command3->setObjectName(QStringLiteral("Command3"));
  command3->setAutoDefault(true);
  auto* command4 = new QPushButton(QStringLiteral("閉じる"), frame2_);
  command4->setObjectName(QStringLiteral("Command4"));
  command4->setAutoDefault(true);
  f2->addWidget(command3, 5, 1);
  f2->addWidget(command4, 5, 2);
  connect(command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);
  connect(command4, &QPushButton::clicked, this, &MainWindow::Command4_Click);

  // The texts the loader discarded.
  frame_musi_ = new QGroupBox(QStringLiteral("無視した文字列"), side_);
  frame_musi_->setObjectName(QStringLiteral("FrameMUSI"));
  label_musi_ = new QPlainTextEdit(frame_musi_);
  label_musi_->setObjectName(QStringLiteral("LabelMusi"));
  label_musi_->setReadOnly(true);
  label_musi_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* fm = new QVBoxLayout(frame_musi_);
  fm->addWidget(label_musi_);

  side_layout->addWidget(frame1_);
  side_layout->addWidget(frame2_);
  side_layout->addWidget(frame_musi_, 1);
  side_->setMinimumWidth(240);
  side_->setMaximumWidth(360);
}

void MainWindow::ShowPanel(QWidget* panel, bool show) {
  panel->setVisible(show);
  side_->setVisible(!frame1_->isHidden() || !frame2_->isHidden() || !frame_musi_->isHidden());
}

void MainWindow::FormLoad() {
  // A second running copy has ended before the window was made (main.cpp).
  ShowPanel(frame1_, false);
  ShowPanel(frame2_, false);
  // Top left of the screen, as wide as the screen and 0.95 times as high.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.width(), static_cast<int>(area.height() * 0.95));
    move(area.topLeft());
  }
  session_.recognition.line_limits = {4, 2, 2};
  // Settings in their order: nowdata.ini, txtdir.ini, Zcut.ini, ZstartNO.ini.
  session_.ReadSettings();
  // A conversion that was interrupted (the program or the machine stopped
  // half-way) is rolled back before anything reads the data area.
  if (!session_.settings.data_area.empty()) {
    std::string error;
    if (!RecoverDataArea(*session_.fs, session_.settings.data_area, error)) {
      ui_->ShowMessage(u"データ領域を復旧できません: " + FromUtf8(error), Text(), MessageIcon::kExclamation);
    }
  }
  session_.conversion = ConversionState();
  finder_.SetPosition({1, 1});
  const std::array<Text, 5> boxes = StartCodeBoxTexts(session_.settings);
  for (size_t i = 0; i < boxes.size(); ++i) im_bno_[i]->setText(Q(boxes[i]));
  suiSET_Click(0);
  shokei_menu_->menuAction()->setVisible(false);
  ShowPanel(frame_musi_, false);
  session_.grid.SetRowCount(0);
}

// ---------------------------------------------------------------- loading

void MainWindow::start3_Click() {
  if (!ConfirmDiscard()) return;
  const std::optional<Text> chosen =
      ui_->ChooseOpenFile(u"ファイルを開く", u"(*.txt)|*.txt", session_.settings.text_folder);
  if (!chosen) {
    ui_->ShowMessage(kCancelled, Text());
    return;
  }
  session_.ChooseTextFile(*chosen, true);
  if (session_.text_file_path.empty() || session_.settings.text_folder.empty() || session_.text_file_name.empty()) {
    return;
  }
  LoadChosenFile();
}

bool MainWindow::OpenTextFile(const Text& path) {
  session_.ChooseTextFile(path, false);
  LoadChosenFile();
  return session_.loaded_lines > 0 || session_.grid.RowCount() > 0;
}

void MainWindow::LoadChosenFile() {
  ui_->SetCaption(session_.settings.text_folder + session_.text_file_name);
  ui_->SetBusy(true);
  model_->BeginBulkChange();
  const LoadResult result =
      session_.LoadTextFile([this](const Text& caption) { ShowProgressCaption(*ui_, caption); });
  if (result.ok) Recognize();
  model_->EndBulkChange();
  ui_->ShowProgress(0, 0);
  ui_->SetBusy(false);
  if (!result.ok) {
    // The previous document stays as it was, with its corrections and history.
    ui_->SetCaption(session_.text_file_path);
    ui_->ShowMessage(result.error_message, result.error_title, MessageIcon::kCritical);
    return;
  }
  finder_.ClearMarks();
  history_.Clear();
  dirty_ = false;
  ui_->SetCaption(session_.settings.text_folder + session_.text_file_name);
  shokei_menu_->menuAction()->setVisible(true);
  ShowIgnoredStrings();
  if (session_.grid.RowCount() > 0) view_->GoToCell(1, 1);
}

void MainWindow::ShowIgnoredStrings() {
  // The loader ends every discarded text with LF CR.
  QString text = Q(session_.ignored_strings);
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  label_musi_->setPlainText(text);
  ShowPanel(frame_musi_, true);
}

void MainWindow::Recognize() {
  UiReporter reporter(*ui_);
  RecognizeDocument(session_, &reporter);
  // The result columns were rewritten as a whole: earlier edits cannot be
  // undone cell by cell any more.
  history_.Clear();
}

void MainWindow::SaiNin_Click() {
  ui_->SetBusy(true);
  model_->BeginBulkChange();
  Recognize();
  model_->EndBulkChange();
  ui_->ShowProgress(0, 0);
  ui_->SetBusy(false);
  shokei_menu_->menuAction()->setVisible(true);
}

// ---------------------------------------------------------------- editing

void MainWindow::Record(GridEdit edit) {
  if (edit.Empty()) return;
  history_.Record(std::move(edit));
  dirty_ = true;
}

void MainWindow::SentakuCut_Click() {
  // Before any block was selected there is nothing to cut, and nothing to ask.
  if (!session_.grid.Selection().IsValid()) return;
  if (!CutSelection(session_.grid, history_, *ui_).Empty()) dirty_ = true;
}

void MainWindow::MODOSHI_Click() {
  if (!PasteClipboard(session_.grid, history_, *ui_).Empty()) dirty_ = true;
}

void MainWindow::shokeiJIDO_Click() {
  if (!RaiseLevelsCommand(session_.grid, history_).Empty()) dirty_ = true;
  shokei_menu_->menuAction()->setVisible(false);
}

void MainWindow::EnterKey() {
  if (session_.grid.RowCount() == 0) return;
  if (!EnterKeyCommand(session_.grid, history_).Empty()) dirty_ = true;
  // As in a spreadsheet, Enter then moves down one row.
  const CellPos active = session_.grid.ActiveCell();
  if (active.row < session_.grid.RowCount()) view_->GoToCell(active.row + 1, active.col);
}

void MainWindow::Undo() { AfterHistoryStep(history_.Undo(session_.grid)); }

void MainWindow::Redo() { AfterHistoryStep(history_.Redo(session_.grid)); }

void MainWindow::AfterHistoryStep(const GridEdit* edit) {
  if (!edit || edit->Empty()) return;
  dirty_ = true;
  const CellChange& first = edit->changes.front();
  view_->GoToCell(first.row, first.col);
}

void MainWindow::CopySelection() {
  const Block block = session_.grid.Selection();
  if (block.IsValid()) ui_->SetClipboardText(BlockText(session_.grid, block));
}

void MainWindow::PasteAtSelection() { MODOSHI_Click(); }

// ---------------------------------------------------------------- find

void MainWindow::MOJIKEN_Click() {
  if (!find_window_) find_window_ = new FindWindow(session_.grid, finder_, *ui_, view_, this);
  const Text text = StartFind(session_.grid, finder_, *ui_);
  find_window_->SetSearchText(text);
  find_window_->show();
  find_window_->raise();
  find_window_->activateWindow();
  find_window_->searchBox()->setFocus();
}

// ---------------------------------------------------------------- PDF

void MainWindow::OPENpdf_Click() {
  if (session_.pdf_path.empty()) return;
  for (;;) {
    const QString path = Q(session_.pdf_path);
    if (QFileInfo::exists(path)) {
      // Other failures of the desktop's open operation are not shown.
      if (options_.open_document) {
        options_.open_document(path);
      } else {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }
      return;
    }
    // File not found: let the user point at the PDF, until it opens or the
    // user cancels.
    const std::optional<Text> chosen =
        ui_->ChooseOpenFile(u"pdfを開く", u"(*.pdf)|*.pdf|", FolderPart(session_.pdf_path));
    if (!chosen) return;
    session_.pdf_path = *chosen;
  }
}

// ---------------------------------------------------------------- conversion

void MainWindow::henkan_Click() {
  if (MissingDataArea(session_)) {
    ui_->ShowMessage(u"データ領域が設定されていません。nowdata.ini の最初の値にデータ領域のフォルダを書いてください。",
                     Text(), MessageIcon::kExclamation);
    return;
  }
  UiPrompter prompter(*ui_);
  ConversionDriver driver(ConversionContextOf(session_, prompter), session_.conversion);
  const ConversionOutcome outcome = driver.Propose();
  if (outcome == ConversionOutcome::kNothingToConvert) {
    ui_->ShowMessage(NothingToConvertText(), Text(), MessageIcon::kExclamation);
    return;
  }
  if (outcome != ConversionOutcome::kDone) return;  // beeped or reported already
  data_area_label_->setText(Q(u"データ領域= " + session_.settings.data_area));
  im_no_->setText(Q(IntText(session_.conversion.project_number)));
  ShowPanel(frame1_, true);
  im_no_->setFocus();
  im_no_->selectAll();
}

void MainWindow::Command1_Click() {
  UiPrompter prompter(*ui_);
  ConversionDriver driver(ConversionContextOf(session_, prompter), session_.conversion);
  switch (driver.Run(T(im_no_->text()))) {
    case ConversionOutcome::kDeclined:
      im_no_->setFocus();
      break;
    case ConversionOutcome::kDone:
      ShowPanel(frame1_, false);
      break;
    case ConversionOutcome::kNothingToConvert:
      ui_->ShowMessage(NothingToConvertText(), Text(), MessageIcon::kExclamation);
      break;
    default:
      break;
  }
}

void MainWindow::Command2_Click() { ShowPanel(frame1_, false); }

// ---------------------------------------------------------------- settings

void MainWindow::suiSET_Click(int index) {
  SetDocumentMode(session_, index);
  for (int i = 0; i < 3; ++i) mode_actions_[static_cast<size_t>(i)]->setChecked(i == session_.document_mode);
}

void MainWindow::cut1set_Click() {
  if (!ignore_editor_) ignore_editor_ = new IgnoreListEditor(session_, *ui_, this);
  ignore_editor_->Reload();
  ignore_editor_->show();
  ignore_editor_->raise();
  ignore_editor_->activateWindow();
}

void MainWindow::SETcode_Click() { ShowPanel(frame2_, true); }

std::array<Text, 5> MainWindow::StartCodeBoxes() const {
  std::array<Text, 5> boxes;
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = T(im_bno_[i]->text());
  return boxes;
}

void MainWindow::Command3_Click() {
  if (RegisterStartCodes(session_, StartCodeBoxes(), *ui_)) ShowPanel(frame2_, false);
}

void MainWindow::Command4_Click() { ShowPanel(frame2_, false); }

void MainWindow::VERSIONSHOW_Click() {
  AboutBox box(*ui_, this);
  box.exec();
}

// ---------------------------------------------------------------- ending

void MainWindow::formend_Click() { close(); }

bool MainWindow::ConfirmDiscard() {
  if (!dirty_) return true;
  return ui_->AskYesNo(kDiscardQuestion, kDiscardTitle, false, MessageIcon::kExclamation);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ConfirmDiscard()) {
    event->ignore();
    return;
  }
  // The ignore-list editor saves its list as it closes.
  if (ignore_editor_) ignore_editor_->close();
  if (find_window_) find_window_->close();
  event->accept();
}

// ---------------------------------------------------------------- grid file

namespace {

QString ColorsPath(const QString& grid_path) { return grid_path + QStringLiteral(".colors"); }

// One line per row with any cell off the default colours:
// "row<TAB>col:text:back<TAB>col:text:back..." with colours as six hex digits.
std::string FormatColors(const Grid& grid) {
  std::string out;
  char buf[32];
  for (int r = 1; r <= grid.RowCount(); ++r) {
    std::string line;
    for (int c = 1; c <= Grid::kColumns; ++c) {
      const Rgb text = grid.GetTextColor(r, c);
      const Rgb back = grid.GetBackColor(r, c);
      if (text == colors::kBlack && back == colors::kWhite) continue;
      std::snprintf(buf, sizeof buf, "\t%d:%06x:%06x", c, static_cast<unsigned>(text), static_cast<unsigned>(back));
      line += buf;
    }
    if (!line.empty()) out += std::to_string(r) + line + "\n";
  }
  return out;
}

void ApplyColors(const std::string& data, Grid& grid) {
  const QStringList lines = QString::fromStdString(data).split(u'\n', Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const QStringList parts = line.split(u'\t');
    bool ok = false;
    const int row = parts.value(0).toInt(&ok);
    if (!ok || row < 1 || row > grid.RowCount()) continue;
    for (qsizetype i = 1; i < parts.size(); ++i) {
      const QStringList cell = parts[i].split(u':');
      if (cell.size() != 3) continue;
      bool ok_c = false, ok_t = false, ok_b = false;
      const int col = cell[0].toInt(&ok_c);
      const uint text = cell[1].toUInt(&ok_t, 16);
      const uint back = cell[2].toUInt(&ok_b, 16);
      if (!ok_c || !ok_t || !ok_b || col < 1 || col > Grid::kColumns) continue;
      grid.SetTextColor(row, col, text & 0xFFFFFF);
      grid.SetBackColor(row, col, back & 0xFFFFFF);
    }
  }
}

}  // namespace

bool MainWindow::SaveGridTo(const QString& path) {
  std::string error;
  if (!session_.SaveGrid(Utf8Path(path), error) ||
      !session_.fs->WriteAll(Utf8Path(ColorsPath(path)), FormatColors(session_.grid), error)) {
    ui_->ShowMessage(u"グリッドを保存できません: " + T(path) + u"\n" + FromUtf8(error), Text(),
                     MessageIcon::kCritical);
    return false;
  }
  dirty_ = false;
  return true;
}

bool MainWindow::OpenGridFrom(const QString& path) {
  std::string error;
  model_->BeginBulkChange();
  const bool ok = session_.OpenGrid(Utf8Path(path), error);
  if (ok) {
    std::string colors;
    std::string ignored;
    // Without the colours file the grid opens with the default colours.
    if (session_.fs->ReadAll(Utf8Path(ColorsPath(path)), colors, ignored)) ApplyColors(colors, session_.grid);
    session_.grid.SetColumnReadOnly(col::kMode, true);
    history_.Clear();
    finder_.ClearMarks();
  }
  model_->EndBulkChange();
  if (!ok) {
    ui_->ShowMessage(u"グリッドを開けません: " + T(path) + u"\n" + FromUtf8(error), Text(), MessageIcon::kCritical);
    return false;
  }
  dirty_ = false;
  shokei_menu_->menuAction()->setVisible(true);
  if (session_.grid.RowCount() > 0) view_->GoToCell(1, 1);
  return true;
}

void MainWindow::SaveGridCommand() {
  QString start = Q(session_.text_file_path);
  if (!start.isEmpty()) {
    const QFileInfo text_file(start);
    start = text_file.path() + u'/' + text_file.completeBaseName() + QStringLiteral(".dzgrid");
  }
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("グリッドを保存"), start,
                                                    QStringLiteral("グリッド (*.dzgrid);;すべて (*)"));
  if (!path.isEmpty()) SaveGridTo(path);
}

void MainWindow::OpenGridCommand() {
  if (!ConfirmDiscard()) return;
  const std::optional<Text> chosen =
      ui_->ChooseOpenFile(u"グリッドを開く", u"グリッド|*.dzgrid|すべて|*|", session_.settings.text_folder);
  if (chosen) OpenGridFrom(Q(*chosen));
}

}  // namespace dz::gui
