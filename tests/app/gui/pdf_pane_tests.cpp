// The PDF pane against a PDF the test writes: one page per printed page of a
// sample design document, its lines drawn as text.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/gui/grid_view.h"
#include "app/gui/main_window.h"
#include "app/gui/pdf_pane.h"
#include "app/gui/qt_text.h"
#include "app/gui/review_panel.h"
#include "app/session.h"
#include "app/user_interface.h"
#include "config/settings.h"
#include "gui_test_main.h"
#include "printed_pdf.h"

using namespace dz;
using namespace dz::gui;

namespace {

// The first row from `row` on whose first text field holds `text`, or 0.
int RowWith(const Grid& grid, const Text& text, int row = 1) {
  for (int r = row; r <= grid.RowCount(); ++r)
    if (grid.GetText(r, col::kFirstField) == text) return r;
  return 0;
}

}  // namespace

class PdfPaneTests : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::vector<std::vector<Text>> printed_;
  std::unique_ptr<DocumentSession> session_;
  QString pdf_;

  QString Path(const char* name) const { return dir_->filePath(QLatin1String(name)); }

  std::unique_ptr<PdfPane> OpenPane(const PageMap& pages) {
    auto pane = std::make_unique<PdfPane>();
    pane->resize(500, 700);
    pane->show();
    pane->SetPageMap(pages);
    pane->OpenDocument(pdf_);
    return pane;
  }

  void ShowRowOf(PdfPane& pane, int row) { pane.ShowRow(row, RowSearchTexts(session_->grid(), row)); }

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(DZ_SAMPLES_DIR "/park_small.txt"), Path("park_small.txt")));
    printed_ = PrintedPages(Path("park_small.txt"));
    QCOMPARE(printed_.size(), size_t{5});
    session_ = std::make_unique<DocumentSession>();
    session_->EditSettings([](Settings& settings) { settings.ignore_list = BuiltInIgnoreList(); });
    session_->ChooseTextFile(T(Path("park_small.txt")), false);
    QVERIFY(session_->LoadTextFile().ok());
    pdf_ = Q(session_->pdf_path());
    QCOMPARE(pdf_, Path("park_small.pdf"));
    QVERIFY(WritePrintedPdf(pdf_, printed_));
  }

  // The loader's page map puts every row on the page the test drew its text on.
  void pageMapMatchesThePrintedPages() {
    const PageMap& pages = session_->pages();
    QCOMPARE(pages.PageCount(), static_cast<int>(printed_.size()));
    std::vector<Text> page_texts;
    for (const auto& lines : printed_) {
      Text text;
      for (const Text& line : lines) text += Compact(ToNarrow(line)) + u"\n";
      page_texts.push_back(text);
    }
    int checked = 0;
    const Grid& grid = session_->grid();
    for (int row = 1; row <= grid.RowCount(); ++row) {
      const Text text = Compact(grid.GetText(row, col::kFirstField));
      if (text.size() < 2) continue;
      std::vector<int> drawn_on;
      for (size_t p = 0; p < page_texts.size(); ++p)
        if (Contains(page_texts[p], text)) drawn_on.push_back(static_cast<int>(p) + 1);
      if (drawn_on.empty()) continue;  // rewritten by the loader ("明第4号")
      ++checked;
      QVERIFY2(std::count(drawn_on.begin(), drawn_on.end(), pages.PageOfRow(row)) == 1,
               qPrintable(QStringLiteral("row %1 %2 on page %3").arg(row).arg(Q(text)).arg(pages.PageOfRow(row))));
    }
    QVERIFY(checked > 80);
    auto pane = OpenPane(pages);
    QVERIFY(pane->HasDocument());
    QVERIFY(pane->UsesPageMap());
  }

  void followsTheCurrentRowOnceItRests() {
    auto pane = OpenPane(session_->pages());
    auto* document = pane->findChild<QPdfDocument*>();
    QSignalSpy reloads(document, &QPdfDocument::statusChanged);
    const Grid& grid = session_->grid();
    const int on_page_3 = RowWith(grid, u"造園工");
    const int on_page_4 = RowWith(grid, u"敷砂");
    QCOMPARE(session_->pages().PageOfRow(on_page_3), 3);
    QCOMPARE(session_->pages().PageOfRow(on_page_4), 4);

    pane->FollowRow(on_page_4, RowSearchTexts(grid, on_page_4));
    pane->FollowRow(on_page_3, RowSearchTexts(grid, on_page_3));
    QCOMPARE(pane->CurrentPage(), 1);  // not before the row rests
    QTRY_COMPARE(pane->CurrentPage(), 3);
    QTest::qWait(2 * PdfPane::kFollowDelayMs);
    QCOMPARE(pane->CurrentPage(), 3);  // the row passed over is not shown
    QCOMPARE(pane->StatusText(), QStringLiteral("3 / 5 頁"));

    QVERIFY(pane->OpenDocument(pdf_));  // the same file again: no reload
    ShowRowOf(*pane, on_page_4);
    QCOMPARE(pane->CurrentPage(), 4);
    QCOMPARE(reloads.count(), 0);
  }

  // The row's text is marked where the page has it: the mark covers the drawn text.
  void marksTheRowsText() {
    auto pane = OpenPane(session_->pages());
    const int row = RowWith(session_->grid(), u"ｲﾝﾀｰﾛｯｷﾝｸﾞﾌﾞﾛｯｸ");
    QVERIFY(row > 0);
    ShowRowOf(*pane, row);
    QCOMPARE(pane->CurrentPage(), 4);
    QCOMPARE(pane->MarkedText(), QStringLiteral("インターロッキングブロック"));
    const QRect mark = pane->MarkedRectInView();
    QVERIFY(!mark.isEmpty());
    QVERIFY(pane->View()->viewport()->rect().contains(mark));
    // Once the page is drawn, the drawn text stands where the mark goes, and the mark tints it.
    auto count = [&](auto&& test) {
      const QImage image = pane->View()->viewport()->grab().toImage();
      int n = 0;
      for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
      return n;
    };
    auto dark = [](const QColor& c) { return c.lightness() < 160; };
    auto tinted = [](const QColor& c) { return c.red() > 200 && c.green() > 180 && c.blue() < 200; };
    pane->View()->SetMarks({});
    QTRY_VERIFY(count(dark) > mark.width() * mark.height() / 10);
    pane->View()->SetMarks(pane->MarkedBounds());
    QTRY_VERIFY(count(tinted) > mark.width() * mark.height() / 4);
    // A row whose text is not on its page is shown unmarked.
    pane->ShowRow(row, {QStringLiteral("どこにもない文字列")});
    QCOMPARE(pane->CurrentPage(), 4);
    QVERIFY(pane->MarkedRectInView().isEmpty());
    QCOMPARE(pane->StatusText(), QStringLiteral("4 / 5 頁　行の文字列はこの頁に見つかりません"));
  }

  // A grid file with the page map follows by it; without it (or with one that
  // does not fit the PDF) the pane finds the row's text on the pages.
  void gridFileWithAndWithoutThePageMap() {
    const QString with_map = Path("with.grid"), without_map = Path("without.grid");
    QVERIFY(session_->SaveGrid(with_map.toStdString()).ok());
    {
      QFile in(with_map);
      QVERIFY(in.open(QIODevice::ReadOnly));
      QByteArray text = in.readAll();
      const qsizetype at = text.indexOf("\tpages=");
      QVERIFY(at > 0);
      text.remove(at, text.indexOf('\n') - at);
      QFile out(without_map);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(text);
    }
    const int row = RowWith(session_->grid(), u"ｺﾝｸﾘｰﾄ殻処分");
    struct Case {
      QString grid_file;
      PageMap pages;  // taken from the grid file when empty
      bool by_map;
    } cases[] = {
        {with_map, {}, true},
        {without_map, {}, false},
        {with_map, PageMap({1, 12, 40, 70}), false},  // four pages against the PDF's five
    };
    for (const Case& c : cases) {
      DocumentSession reopened;
      const Failure failure = reopened.OpenGrid(c.grid_file.toStdString());
      QVERIFY2(failure.ok(), failure.reason.c_str());
      QCOMPARE(Q(reopened.pdf_path()), pdf_);
      auto pane = OpenPane(c.pages.Empty() ? reopened.pages() : c.pages);
      QCOMPARE(pane->UsesPageMap(), c.by_map);
      pane->ShowRow(row, RowSearchTexts(reopened.grid(), row));
      QCOMPARE(pane->CurrentPage(), 5);
      QCOMPARE(pane->MarkedText(), QStringLiteral("コンクリート殻処分"));
      QCOMPARE(pane->StatusText().contains(QStringLiteral("検索")), !c.by_map);
    }
    // Searching goes on from the page shown ("造園工" is on pages 3 and 4), and
    // wraps round to the start ("遊具撤去" is on pages 2 and 3).
    auto pane = OpenPane({});
    const struct {
      const char16_t* text;
      int page;
    } steps[] = {{u"造園工", 3}, {u"造園工", 3}, {u"特殊作業員", 4}, {u"造園工", 4}, {u"遊具撤去", 2}};
    for (const auto& step : steps) {
      pane->ShowRow(1, {Q(step.text)});
      QCOMPARE(pane->CurrentPage(), step.page);
    }
  }

  // A missing or unreadable PDF says so in the pane; following rows then does
  // nothing. A folder or a FIFO is not opened (a FIFO would never answer).
  void missingOrUnreadablePdf() {
    QFile bad(Path("bad.pdf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a pdf at all");
    bad.close();
    QVERIFY(QDir().mkdir(Path("folder.pdf")));
    QCOMPARE(mkfifo(Path("fifo.pdf").toLocal8Bit().constData(), 0600), 0);
    const struct {
      QString path;
      QString says;
    } cases[] = {
        {Path("missing.pdf"), QStringLiteral("PDFファイルが見つかりません: ") + Path("missing.pdf")},
        {Path("bad.pdf"), QStringLiteral("PDFファイルを開けません: ") + Path("bad.pdf")},
        {Path("folder.pdf"), QStringLiteral("PDFファイルを開けません: ") + Path("folder.pdf")},
        {Path("fifo.pdf"), QStringLiteral("PDFファイルを開けません: ") + Path("fifo.pdf")},
        {QString(), QStringLiteral("PDFファイルがありません")},
    };
    for (const auto& c : cases) {
      auto pane = OpenPane(session_->pages());
      QVERIFY(!pane->OpenDocument(c.path));
      QVERIFY(!pane->HasDocument());
      QVERIFY2(pane->StatusText().startsWith(c.says), qPrintable(pane->StatusText()));
      pane->FollowRow(20, RowSearchTexts(session_->grid(), 20));
      pane->ShowRow(20, RowSearchTexts(session_->grid(), 20));
      QCOMPARE(pane->CurrentPage(), 0);
      QVERIFY(pane->OpenDocument(pdf_));  // the right file afterwards opens
      QCOMPARE(pane->StatusText(), QStringLiteral("1 / 5 頁"));
    }
  }

  void zoomStepsAndFits() {
    auto pane = OpenPane(session_->pages());
    QSignalSpy changes(pane.get(), &PdfPane::ZoomChanged);
    QVERIFY(pane->Zoom().fit_width);
    pane->SetZoom({false, 1.5});
    QCOMPARE(pane->Zoom(), (PdfZoom{false, 1.5}));
    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("zoomIn")), Qt::LeftButton);
    QCOMPARE(pane->Zoom(), (PdfZoom{false, 1.5 * 1.25}));
    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("fitWidth")), Qt::LeftButton);
    QVERIFY(pane->Zoom().fit_width);
    QCOMPARE(changes.count(), 3);
    pane->SetZoom({false, 100.0});  // kept within reason
    QVERIFY(pane->Zoom().factor <= 6.0);
  }

  // In the main window: loading a text with its PDF beside it shows the pane,
  // and the page follows the current row; without the PDF the pane stays
  // closed and says why, and no row change asks anything.
  void mainWindowShowsThePrintBesideTheGrid() {
    QTemporaryDir config;
    ScriptedUserInterface ui;
    MainWindowOptions options;
    options.settings_folder = config.path();
    options.ui = &ui;
    {
      MainWindow window(options);
      window.resize(1400, 800);
      window.show();
      PdfPane* pane = window.pdfPane();
      QVERIFY(pane && pane->isHidden());
      QVERIFY(window.OpenTextFile(T(Path("park_small.txt"))));
      QVERIFY(pane->isVisible());
      QVERIFY(pane->UsesPageMap());
      QTRY_VERIFY(pane->width() > 400);
      QTRY_COMPARE(pane->CurrentPage(), 1);
      const int row = RowWith(window.session().grid(), u"造園工");
      window.gridView()->GoToCell(row, 2);
      QTRY_COMPARE(pane->CurrentPage(), 3);
      QCOMPARE(pane->MarkedText(), QStringLiteral("造園⼯"));  // as the PDF writer named the kanji
      pane->SetZoom({false, 1.5});
      window.close();
    }
    {
      // A pane squeezed to a strip is placed afresh when a document opens.
      MainWindow window(options);
      window.resize(1400, 800);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.resizeDocks({window.reviewPanel(), window.pdfPane()}, {700, 100}, Qt::Vertical);
      QTRY_VERIFY(window.pdfPane()->height() < 250);
      QVERIFY(window.OpenTextFile(T(Path("park_small.txt"))));
      QTRY_VERIFY(window.pdfPane()->height() > 400);
    }
    {
      MainWindow window(options);  // the pane comes back open, with its zoom
      QVERIFY(!window.pdfPane()->isHidden());
      QCOMPARE(window.pdfPane()->Zoom(), (PdfZoom{false, 1.5}));

      window.pdfPane()->hide();
      QVERIFY(QFile::copy(Path("park_small.txt"), Path("no_print.txt")));
      const size_t messages = ui.messages.size();
      QVERIFY(window.OpenTextFile(T(Path("no_print.txt"))));
      QVERIFY(window.pdfPane()->isHidden());
      QVERIFY(window.pdfPane()->StatusText().startsWith(QStringLiteral("PDFファイルが見つかりません: ")));
      for (int row = 1; row <= 30; ++row) window.gridView()->GoToCell(row, 2);
      QTest::qWait(2 * PdfPane::kFollowDelayMs);
      QCOMPARE(ui.messages.size(), messages);
      QCOMPARE(window.pdfPane()->CurrentPage(), 0);
    }
  }
};

DZ_GUI_TEST_MAIN(PdfPaneTests)
#include "pdf_pane_tests.moc"
