// The printed page beside the grid: the companion PDF in a dockable pane that
// shows the page of the current row and marks the row's text on it. The page
// comes from the page map when it fits the PDF; otherwise the pane finds the
// row's text on the pages.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QPdfView>
#include <QPolygonF>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "grid/grid.h"
#include "grid/page_map.h"

class QLabel;
class QPdfDocument;

namespace dz::gui {

// The page view: QPdfView, one page at a time, with the row's text marked.
class PdfPageView : public QPdfView {
  Q_OBJECT

 public:
  explicit PdfPageView(QWidget* parent = nullptr);
  // The marked text on the current page, in page points.
  void SetMarks(QList<QPolygonF> marks);
  // Where the current page stands in the viewport, as QPdfView lays it out.
  QRect PageRectInView() const;
  // A rectangle in page points, in the viewport.
  QRect ToView(const QRectF& points) const;
  QRectF MarksBoundingRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QPolygonF> marks_;
};

// How large the page is drawn: as wide as the pane, or a fixed factor.
struct PdfZoom {
  bool fit_width = true;
  double factor = 1.0;
  bool operator==(const PdfZoom&) const = default;
};

// The texts of a grid row the pane looks for on the page, best first: the
// row's text fields as the text tool read them, then the recognised name.
QStringList RowSearchTexts(const Grid& grid, int row);

class PdfPane : public QDockWidget {
  Q_OBJECT

 public:
  // How long the current row has to rest before the pane follows it.
  static constexpr int kFollowDelayMs = 150;

  explicit PdfPane(QWidget* parent = nullptr);
  ~PdfPane() override;

  // Opens the PDF, unless it is the one already open. An empty path, a
  // missing or an unreadable file closes the document and says so in the
  // pane's line; false then.
  bool OpenDocument(const QString& path);
  bool HasDocument() const;
  QString DocumentPath() const { return path_; }
  int DocumentPageCount() const;
  void SetPageMap(PageMap pages);
  // True when the page map fits the PDF (as many pages), so pages come from it.
  bool UsesPageMap() const;

  // The current row moved: once it rests, the pane shows its page and marks
  // its text. Nothing is shown without a document.
  void FollowRow(int row, QStringList texts);
  // The same at once.
  void ShowRow(int row, const QStringList& texts);

  // The page shown (1-based), 0 when none.
  int CurrentPage() const;
  // The marked text as the PDF has it, and where it stands (in page points).
  QString MarkedText() const { return marked_text_; }
  QList<QPolygonF> MarkedBounds() const { return marked_bounds_; }
  // The marked text's rectangle in the view's viewport (empty when nothing is marked).
  QRect MarkedRectInView() const;
  // The line under the page: the page number, or why there is no page.
  QString StatusText() const;
  PdfPageView* View() const { return view_; }

  PdfZoom Zoom() const;
  void SetZoom(const PdfZoom& zoom);

 signals:
  void ZoomChanged();

 private:
  struct PageText {
    bool read = false;
    QString text;           // blanks and control characters dropped, narrow characters
    std::vector<int> from;  // index of each character in the page's own text
  };
  struct Hit {
    int page = -1;  // 0-based
    int start = 0;  // in the page's own text
    int length = 0;
  };

  const PageText& TextOfPage(int page);
  Hit FindOnPage(int page, const QStringList& keys);
  // Shows the page; `looked` when the row had a text to look for.
  void ShowHit(int page, const Hit& hit, bool looked);
  void SetStatus(const QString& text);
  void UpdateStatus();
  void ChangeZoom(double step);

  QPdfDocument* document_ = nullptr;
  PdfPageView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer follow_timer_;
  QString path_;
  QString problem_;  // why there is no document
  PageMap pages_;
  std::vector<PageText> page_texts_;
  int pending_row_ = 0;
  QStringList pending_texts_;
  bool searched_ = false;  // the page was found by the row's text
  bool looked_ = false;    // the row shown had a text to look for
  bool found_ = false;     // and it was found
  QString marked_text_;
  QList<QPolygonF> marked_bounds_;
};

}  // namespace dz::gui
