// The table model over the import grid: Qt's model checker follows it
// through the grid's own changes, and it shows texts, colours, headers and
// the read-only column as the grid holds them.
#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "app/gui/grid_model.h"
#include "app/gui/qt_text.h"
#include "gui_test_main.h"

using namespace dz;
using namespace dz::gui;

namespace {

// Changes the session's grid as one correction (the model sees every change
// of the grid as it happens).
void Change(DocumentSession& session, const std::function<void(Grid&)>& change) {
  session.Edit([&](Grid& grid) {
    const Grid before = grid;
    change(grid);
    return GridDifference(before, grid);
  });
}

}  // namespace

class GridModelTests : public QObject {
  Q_OBJECT

 private slots:
  void FollowsGridChangesUnderTheChecker() {
    DocumentSession session;
    GridModel model(session);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Change(session, [](Grid& grid) {
      grid.SetRowCount(5);
      grid.SetText(3, col::kName, u"仮設工");
      grid.InsertRows(2, 3);
      grid.RemoveRows(1, 4);
      grid.SetBlockBackColor(Block{1, 1, 2, 7}, MakeRgb(200, 200, 250));
      grid.ClearBlock(Block{1, 1, 4, 32});
      grid.SetRowCount(0);
    });
    QCOMPARE(model.rowCount(), 0);

    // A load: the model is detached and the view reset once.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.BeginBulkChange();
    Change(session, [](Grid& grid) {
      for (int r = 1; r <= 500; ++r) {
        grid.SetRowCount(r);
        grid.SetText(r, col::Field(1), u"x");
      }
    });
    model.EndBulkChange();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(model.rowCount(), 500);
    QVERIFY(session.grid().Observer() == &model);
  }

  void ShowsCellsColoursHeadersAndReadOnlyColumn() {
    DocumentSession session;
    GridModel model(session);
    Change(session, [](Grid& grid) {
      grid.SetRowCount(2);
      grid.SetText(2, col::kKind, u"-999");
      grid.SetTextColor(2, col::kKind, colors::kRed);
      grid.SetBackColor(2, col::kName, MakeRgb(230, 240, 220));
      grid.SetColumnReadOnly(col::kReadingStage, true);
    });

    const QModelIndex kind = model.index(1, col::kKind - 1);
    QCOMPARE(kind.data().toString(), QStringLiteral("-999"));
    QCOMPARE(kind.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(model.index(1, col::kName - 1).data(Qt::BackgroundRole).value<QColor>(), QColor(230, 240, 220));
    QCOMPARE(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    QCOMPARE(model.index(0, 5).data().toString(), QString());

    const QStringList headers = {"No", "種別1", "種別2", "数量", "単位", "Ｎｏ", "mode", "SP", "ｺｰﾄﾞ", "項数", "1"};
    for (int c = 0; c < headers.size(); ++c) QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    QCOMPARE(model.headerData(31, Qt::Horizontal).toString(), QStringLiteral("22"));
    QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 2);

    QVERIFY(!(model.flags(model.index(0, col::kReadingStage - 1)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, col::kReadingStage - 1), QStringLiteral("3")));
    QVERIFY(model.setData(model.index(0, col::kCode - 1), QStringLiteral("-2")));
    QCOMPARE(session.grid().GetText(1, col::kCode), Text(u"-2"));
    QCOMPARE(session.history().UndoCount(), 2u);  // typing is a correction like any other
  }
};

DZ_GUI_TEST_MAIN(GridModelTests)
#include "grid_model_tests.moc"
