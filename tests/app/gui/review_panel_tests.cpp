// The review panel (確認) in the main window: the list after a load, one
// message for the sheets without an item, filtering, sorting, going to the
// cell, the fixes with undo, and the question before a conversion.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/gui/grid_view.h"
#include "app/gui/main_window.h"
#include "app/gui/qt_text.h"
#include "app/gui/review_panel.h"
#include "gui_test_main.h"

using namespace dz;
using namespace dz::gui;

namespace {

// The park sample with its first reference taken away (sheet 1 then has no
// item) and its fifth pointing at a sheet 9 that the document does not have
// (sheet 5 has no item either).
QByteArray ParkWithBrokenReferences() {
  QFile file(QStringLiteral(DZ_SAMPLES_DIR "/park_small.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll().mid(2);  // without the byte-order mark
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  text.replace(QStringLiteral("明第１号"), QString());
  text.replace(QStringLiteral("明第５号"), QStringLiteral("明第９号"));
  return QByteArray("\xFF\xFE", 2) +
         QByteArray(reinterpret_cast<const char*>(text.utf16()), static_cast<qsizetype>(text.size()) * 2);
}

}  // namespace

class ReviewPanelTests : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedUserInterface> ui_;
  std::unique_ptr<MainWindow> window_;

  ReviewPanel* panel() { return window_->reviewPanel(); }
  const Grid& grid() { return window_->session().grid(); }
  void Load() {
    const QString path = dir_->filePath(QStringLiteral("park_broken.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ParkWithBrokenReferences());
    file.close();
    ui_->chosen_files.push_back(T(path));
    window_->findChild<QAction*>(QStringLiteral("loadTextFile"))->trigger();
  }
  // The table's rows as "row kind" texts, in the table's order.
  QStringList Rows() {
    QStringList rows;
    for (int r = 0; r < panel()->table()->model()->rowCount(); ++r) {
      const Finding* f = panel()->FindingAt(r);
      rows << QString::number(f->row) + u' ' + QString::number(KindNumber(f->kind));
    }
    return rows;
  }
  void Select(int table_row) { panel()->table()->selectRow(table_row); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QFile nowdata(dir_->filePath(QStringLiteral("nowdata.ini")));
    QVERIFY(nowdata.open(QIODevice::WriteOnly));
    QDir().mkpath(dir_->filePath(QStringLiteral("area")));
    nowdata.write("\"" + dir_->filePath(QStringLiteral("area")).toLocal8Bit() + "/\",\"1\",0\r\n");
    nowdata.close();
    ui_ = std::make_unique<ScriptedUserInterface>();
    MainWindowOptions options;
    options.settings_folder = dir_->path();
    options.ui = ui_.get();
    window_ = std::make_unique<MainWindow>(options);
  }
  void cleanup() { window_.reset(); }

  void LoadListsFindingsWithOneMessage() {
    QCOMPARE(panel()->count(), 0);
    Load();
    // One message for both sheets without an item, not one box per sheet.
    QCOMPARE(ui_->messages.size(), size_t{1});
    QCOMPARE(ui_->messages[0].title, Text(u"該当データなし"));
    QVERIFY(Contains(ui_->messages[0].text, u"2 件"));
    QVERIFY(Contains(ui_->messages[0].text, u"「確認」"));
    QCOMPARE(Rows(), (QStringList{"13 5", "32 6", "48 1", "107 1"}));
    // The warning's texts are in the list as the recognition words them.
    QCOMPARE(T(panel()->table()->model()->index(2, FindingsModel::kMessageColumn).data().toString()),
             Text(u"第 48行 該当データなし 明細No 1 "));
    QVERIFY(panel()->windowTitle().contains(QStringLiteral("4 件")));
    QVERIFY(window_->StatusText().startsWith(QStringLiteral("認識: ")));
    QVERIFY(window_->StatusText().endsWith(QStringLiteral(", 確認 4 件")));

    // Filtered by kind, sorted by row from the bottom.
    panel()->kindFilter()->setCurrentIndex(1);
    QCOMPARE(Rows(), (QStringList{"48 1", "107 1"}));
    panel()->kindFilter()->setCurrentIndex(6);
    QCOMPARE(Rows(), (QStringList{"32 6"}));
    panel()->kindFilter()->setCurrentIndex(0);
    panel()->table()->sortByColumn(FindingsModel::kRowColumn, Qt::DescendingOrder);
    QCOMPARE(Rows().front(), QStringLiteral("107 1"));

    // A click takes the grid to the finding's cell.
    QTableView* table = panel()->table();
    const QModelIndex first = table->model()->index(0, FindingsModel::kKindColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
    const QModelIndex current = window_->gridView()->currentIndex();
    QCOMPARE(current.row() + 1, 107);
    QCOMPARE(current.column() + 1, int{col::kKind});

    // A filter left from the last document does not hide the next one's findings.
    panel()->kindFilter()->setCurrentIndex(6);
    Load();
    QCOMPARE(panel()->kindFilter()->currentIndex(), 0);
    QCOMPARE(Rows().size(), 4);
  }

  void FixesAreUndoable() {
    Load();
    Select(2);  // 48: a sheet without an item has no fix
    QVERIFY(!panel()->fixButton()->isEnabled());
    Select(0);  // 13: the breakdown title with a temporary number
    QVERIFY(panel()->fixButton()->isEnabled());
    QCOMPARE(grid().GetText(13, col::kDetailNo), Text(u"4001"));
    panel()->fixButton()->click();
    QCOMPARE(grid().GetText(13, col::kDetailNo), Text());
    QCOMPARE(grid().GetText(13, col::kName), Text());
    QCOMPARE(Rows(), (QStringList{"32 6", "48 1", "107 1"}));
    QVERIFY(window_->HasUnsavedCorrections());
    QVERIFY(window_->StatusText().endsWith(QStringLiteral(", 確認 3 件")));

    // The list follows the grid back and forth.
    window_->Undo();
    QCOMPARE(grid().GetText(13, col::kDetailNo), Text(u"4001"));
    QCOMPARE(grid().GetText(13, col::kName), Text(u"本工事費内訳書"));
    QCOMPARE(Rows(), (QStringList{"13 5", "32 6", "48 1", "107 1"}));
    QVERIFY(window_->StatusText().endsWith(QStringLiteral(", 確認 4 件")));
    window_->Redo();
    QCOMPARE(Rows(), (QStringList{"32 6", "48 1", "107 1"}));
    QVERIFY(window_->StatusText().endsWith(QStringLiteral(", 確認 3 件")));
  }

  void ConversionAsksOnceWhileReferencesAreBroken() {
    Load();
    QWidget* conversion_panel = window_->findChild<QWidget*>(QStringLiteral("convertPanel"));
    const size_t questions = ui_->questions.size();
    window_->findChild<QAction*>(QStringLiteral("convert"))->trigger();  // no answer: the default, No
    QCOMPARE(ui_->questions.size(), questions + 1);
    // Only the kind that is there is named.
    QVERIFY(Contains(ui_->questions.back().text, u"1 件あります（参照先なし 1）"));
    QVERIFY(!ui_->questions.back().answer);
    QVERIFY(conversion_panel->isHidden());

    ui_->answers.push_back(true);
    window_->findChild<QAction*>(QStringLiteral("convert"))->trigger();
    QCOMPARE(ui_->questions.size(), questions + 2);
    QVERIFY(!conversion_panel->isHidden());
  }

  void ConversionAsksWhileHeadingsAreReadAsItems() {
    // Four lump-sum headings without leaders and a cost-summary line with a
    // quantity and a unit that reached no result.
    ui_->chosen_files.push_back(T(QStringLiteral(DZ_SAMPLES_DIR "/sewer_lump_sum_headings.txt")));
    window_->findChild<QAction*>(QStringLiteral("loadTextFile"))->trigger();
    QCOMPARE(Rows(), (QStringList{"5 5", "7 8", "8 8", "9 8", "14 8", "20 2"}));
    window_->findChild<QAction*>(QStringLiteral("convert"))->trigger();
    QVERIFY(Contains(ui_->questions.back().text, u"5 件"));
    QVERIFY(Contains(ui_->questions.back().text, u"項目になった見出し"));

    Select(1);
    QVERIFY(panel()->fixAllButton()->isEnabled());
    panel()->fixAllButton()->click();
    QCOMPARE(grid().GetText(7, col::kKind), Text(u"-1"));
    QCOMPARE(grid().GetText(14, col::kKind), Text(u"-3"));
    QCOMPARE(Rows(), (QStringList{"5 5", "20 2"}));
    window_->findChild<QAction*>(QStringLiteral("convert"))->trigger();
    QVERIFY(Contains(ui_->questions.back().text, u"1 件"));
    window_->Undo();  // one step takes all four back
    QCOMPARE(Rows(), (QStringList{"5 5", "7 8", "8 8", "9 8", "14 8", "20 2"}));
  }
};

DZ_GUI_TEST_MAIN(ReviewPanelTests)
#include "review_panel_tests.moc"
