// The main window `pdfFORM` ("DIZidoviz(インポート)"): the import grid `SS`,
// the menu from which every command starts, the conversion panel `Frame1`,
// the start-code panel `Frame2` and the frame `FrameMUSI` with the texts the
// loader discarded. The window owns the document session for as long as the
// program runs; the commands themselves live in the core (src/app, src/editing,
// src/loading, src/recognition, src/conversion).
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <array>
#include <functional>
#include <memory>

#include "app/gui/find_window.h"
#include "app/gui/ignore_list_editor.h"
#include "app/session.h"
#include "app/user_interface.h"
#include "editing/find_text.h"
#include "editing/grid_editing.h"

class QAction;
class QMenu;
class QPushButton;

namespace dz::gui {

class AboutBox;
class GridModel;
class GridView;

inline constexpr char16_t kMainWindowTitle[] = u"DIZidoviz(インポート)";

struct MainWindowOptions {
  // The folder of the settings files (txtdir.ini, nowdata.ini, ZstartNO.ini,
  // Zcut.ini); the program's own folder unless the command line names another.
  QString settings_folder;
  // Messages, questions and file choices; the window's own Qt dialogs when null.
  UserInterface* ui = nullptr;
  // Opens a document with the program the desktop associates with it; true
  // when it was handed over. QDesktopServices when empty.
  std::function<bool(const QString& path)> open_document;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowOptions options = {});
  ~MainWindow() override;

  DocumentSession& session() { return session_; }
  UserInterface& ui() { return *ui_; }
  GridView* gridView() const { return view_; }
  GridModel* gridModel() const { return model_; }
  EditHistory& history() { return history_; }
  TextFinder& finder() { return finder_; }
  FindWindow* findWindow() const { return find_window_; }
  IgnoreListEditor* ignoreListEditor() const { return ignore_editor_; }
  bool HasUnsavedCorrections() const { return dirty_; }

  // Menu commands (the menu's actions run them).
  void start3_Click();
  void SaiNin_Click();
  void SentakuCut_Click();
  void MODOSHI_Click();
  void shokeiJIDO_Click();
  void MOJIKEN_Click();
  void OPENpdf_Click();
  void henkan_Click();
  void suiSET_Click(int index);
  void cut1set_Click();
  void SETcode_Click();
  void VERSIONSHOW_Click();
  void formend_Click();
  // Conversion panel: `Command1` "変換実行", `Command2` "中止".
  void Command1_Click();
  void Command2_Click();
  // Start-code panel: `Command3` "登録", `Command4` "閉じる".
  void Command3_Click();
  void Command4_Click();

  // Loads a text file and recognises it, as `start3` does after its dialog
  // (the command line's --open). The folder is not written to txtdir.ini.
  bool OpenTextFile(const Text& path);

  // Keyboard and edit commands of the grid.
  void EnterKey();
  void Undo();
  void Redo();
  void CopySelection();
  void PasteAtSelection();

  // The corrected grid in a grid file, with its colours in "<file>.colors".
  bool SaveGridTo(const QString& path);
  bool OpenGridFrom(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void BuildPanels();
  void FormLoad();
  void LoadChosenFile();
  void Recognize();
  void Record(GridEdit edit);
  void AfterHistoryStep(const GridEdit* edit);
  bool ConfirmDiscard();
  void ShowIgnoredStrings();
  void SaveGridCommand();
  void OpenGridCommand();
  std::array<Text, 5> StartCodeBoxes() const;
  void ShowPanel(QWidget* panel, bool show);

  MainWindowOptions options_;
  DocumentSession session_;
  EditHistory history_;
  TextFinder finder_;
  std::unique_ptr<UserInterface> own_ui_;
  UserInterface* ui_ = nullptr;
  bool dirty_ = false;

  GridView* view_ = nullptr;
  GridModel* model_ = nullptr;
  QProgressBar* progress_ = nullptr;

  QMenu* shokei_menu_ = nullptr;
  std::array<QAction*, 3> mode_actions_{};

  QWidget* side_ = nullptr;
  QGroupBox* frame_musi_ = nullptr;
  QPlainTextEdit* label_musi_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QLabel* data_area_label_ = nullptr;
  QLineEdit* im_no_ = nullptr;
  QPushButton* command1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  std::array<QLineEdit*, 5> im_bno_{};

  QPointer<FindWindow> find_window_;
  QPointer<IgnoreListEditor> ignore_editor_;
};

}  // namespace dz::gui
