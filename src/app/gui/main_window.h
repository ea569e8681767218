// The main window ("DIZidoviz(インポート)"): the import grid, the menu from
// which every command starts, beside the grid the conversion panel and the
// start-code panel while they are in use, and in the dock area on the right
// the review panel, the texts the loader discarded (a tab beside it) and the
// PDF pane below them; each pane closes and comes back from the menu 表示. The
// window owns the document session for as long as the program runs; the
// commands themselves live in the core (src/app, src/editing, src/loading,
// src/recognition, src/conversion).
#pragma once

#include <QMainWindow>
#include <QPointer>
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
class QDockWidget;
class QLabel;
class QProgressBar;

namespace dz::gui {

class ConvertPanel;
class DiscardedTextsFrame;
class GridModel;
class GridView;
class PdfPane;
class ReviewPanel;
class StartCodePanel;

inline constexpr char16_t kMainWindowTitle[] = u"DIZidoviz(インポート)";

struct MainWindowOptions {
  // The folder of the settings files (txtdir.ini, nowdata.ini, ZstartNO.ini,
  // Zcut.ini, the window's layout); the program's own folder unless the
  // command line names another.
  QString settings_folder;
  // Messages, questions and file choices; the window's own Qt dialogs when null.
  UserInterface* ui = nullptr;
  // Opens a document with the program the desktop associates with it; true
  // when it was handed over. QDesktopServices when empty.
  std::function<bool(const QString& path)> open_document;
};

// The status-bar text after a load or a recognition.
QString RecognitionSummaryText(const RecognitionSummary& summary);

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowOptions options = {});
  ~MainWindow() override;

  DocumentSession& session() { return session_; }
  UserInterface& ui() { return *ui_; }
  GridView* gridView() const { return view_; }
  GridModel* gridModel() const { return model_; }
  TextFinder& finder() { return finder_; }
  FindWindow* findWindow() const { return find_window_; }
  IgnoreListEditor* ignoreListEditor() const { return ignore_editor_; }
  ConvertPanel* convertPanel() const { return convert_panel_; }
  StartCodePanel* startCodePanel() const { return start_code_panel_; }
  DiscardedTextsFrame* discardedTextsFrame() const { return discarded_texts_; }
  ReviewPanel* reviewPanel() const { return review_panel_; }
  // The printed page beside the grid; null when the program is built without Qt PDF.
  PdfPane* pdfPane() const { return pdf_pane_; }
  bool HasUnsavedCorrections() const { return session_.HasUnsavedCorrections(); }
  // The recognition summary and the review's count in the status bar.
  QString StatusText() const;

  // Menu commands (the menu's actions run them).
  void ChooseAndLoadTextFile();
  void RecognizeAgain();
  void CutSelectionCommand();
  void PasteClipboardCommand();
  void RaiseLevelsCommand();
  void FindTextCommand();
  void OpenCompanionPdf();
  void OpenConvertPanel();
  void ChooseDocumentMode(int mode);
  void EditIgnoreList();
  void EditStartCodes();
  void ChooseDataAreaCommand();
  void ShowVersion();
  void SaveGridCommand();
  void OpenGridCommand();

  // Loads a text file and recognises it, as the menu command does after its
  // dialog (the command line's --open). The folder is not written to txtdir.ini.
  bool OpenTextFile(const Text& path);
  // A file handed over at start or by a second copy: a grid file is reopened,
  // anything else loaded as a text. Asks first when corrections would be lost.
  void OpenDocument(const QString& path);

  // Keyboard and edit commands of the grid.
  void EnterKey();
  void Undo();
  void Redo();
  void CopySelection();

  // The corrected grid in a grid file, with its colours file beside it.
  bool SaveGridTo(const QString& path);
  bool OpenGridFrom(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void BuildSidePanels();
  void StartUp();
  void RestoreLayout();
  void SaveLayout();
  void LoadChosenFile();
  // Shows the document's state after an edit the session recorded (nothing
  // for an empty edit).
  void ShowEdit(const GridEdit& edit);
  void AfterEdit();
  // Undo or redo (`step`) of the edit `next`.
  void HistoryStep(const GridEdit* next, const GridEdit* (DocumentSession::*step)());
  bool ConfirmDiscard();
  // The title (the document, "*" while corrections are unsaved) and the
  // enabled state of undo and redo.
  void ShowDocumentState();
  void UpdateSidePanels();
  void ShowPane(QDockWidget* pane, bool shown);
  void BuildPdfPane();
  // The PDF pane takes the document's companion PDF and page map, and is
  // shown when `show` is set and the PDF opens.
  void ShowCompanionPdf(bool show);
  void PlacePdfPane();
  void ShowSummary(const RecognitionSummary& summary);
  void ShowStatus();

  MainWindowOptions options_;
  DocumentSession session_;
  TextFinder finder_;
  std::unique_ptr<UserInterface> own_ui_;
  UserInterface* ui_ = nullptr;

  GridView* view_ = nullptr;
  GridModel* model_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* summary_label_ = nullptr;
  QString recognition_text_;  // the last recognition's summary

  QAction* raise_levels_menu_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  std::array<QAction*, 3> mode_actions_{};

  QWidget* side_ = nullptr;
  ConvertPanel* convert_panel_ = nullptr;
  StartCodePanel* start_code_panel_ = nullptr;
  DiscardedTextsFrame* discarded_texts_ = nullptr;
  ReviewPanel* review_panel_ = nullptr;
  PdfPane* pdf_pane_ = nullptr;
  bool pdf_pane_placed_ = false;
  bool layout_restored_ = false;  // the docks are where the last run left them
  bool discarded_texts_shown_once_ = false;  // the pane has its size (from the stored layout or its first showing)

  QPointer<FindWindow> find_window_;
  QPointer<IgnoreListEditor> ignore_editor_;
};

}  // namespace dz::gui
