/*
 * Shows the companion PDF one page at a time and marks on it the text of the grid's current row.
 * RowSearchTexts turns a row's fields into search keys, and Comparable folds those keys and each
 * page's extracted text the same way, remembering where each folded character came from. FollowRow
 * waits on a single-shot timer and then calls ShowRow, which takes the page from the page map or
 * finds it by searching. FindOnPage maps a match back to the page's own text, and ShowHit selects
 * it, jumps to the page, scrolls and updates the status line. PdfPageView repeats QPdfView's page
 * placement so that marks given in page points can be drawn and scrolled to in viewport pixels.
 */
#include "app/gui/pdf_pane.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/qt_text.h"
#include "platform/file_system.h"

namespace dz::gui {

namespace {

// Each press of － or ＋ divides or multiplies the factor by 1.25, so two presses of ＋ from 1.0 give
// 1.5625. SetZoom then clamps the result to the range 0.25 to 6.0.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 6.0;
constexpr int kMinKeyLength = 2;  // shorter texts ("m", "式") are found everywhere

// Pixels per point at zoom 1, as QPdfView draws pages.
qreal ScreenResolution() {
  // The screen can be missing, and then one pixel per point is used. At 96 logical dpi a point is
  // 96/72 ≈ 1.333 pixels.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() / 72.0 : 1.0;
}

// Control characters, the ASCII space, the ideographic space, DEL and the no-break space are
// dropped, so that line breaks and spacing in the extracted text don't split a match.
bool Skipped(char16_t c) { return c < 0x20 || c == u' ' || c == u'\u3000' || c == 0x7F || c == 0xA0; }

// Some PDFs name common kanji by their radical's code (U+2F2F for 工, U+2F08
// for 人) in the text they give out; such a character counts as the kanji.
char16_t FromRadical(char16_t c) {
  // Only the CJK radical blocks are folded. If NFKC does not give exactly one UTF-16 unit, the
  // character stays as it was.
  if (c < 0x2E80 || c > 0x2FDF) return c;
  const QString folded = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
  return folded.size() == 1 ? folded.at(0).unicode() : c;
}

// The text as the pane compares it: narrow characters, no blanks, no line
// breaks, so that the print's full-width "ｔ＝６０ｍｍ" matches the grid's "t=60mm".
// `from` receives the index in `text` of every character of the result.
QString Comparable(const QString& text, std::vector<int>* from) {
  QString out;
  out.reserve(text.size());
  // Example: "ｔ＝６０ ｍ" at indices 0–5 gives "t=60m" with from = {0,1,2,3,5}. The blank at index 4
  // leaves no entry, and a character that ToNarrow widens into several gets its index once for
  // each of them.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = FromRadical(text.at(i).unicode());
    if (Skipped(c)) continue;
    const Text narrow = ToNarrow(TextView(&c, 1));
    for (char16_t n : narrow) {
      out += QChar(n);
      if (from) from->push_back(static_cast<int>(i));
    }
  }
  return out;
}

}  // namespace

QStringList RowSearchTexts(const Grid& grid, int row) {
  QStringList texts;
  // Keys shorter than kMinKeyLength and repeated keys are dropped. The order (fields
  // 1..kMaxTextFields, then the name) is the order in which FindOnPage and ShowRow try them.
  auto add = [&](const Text& text) {
    QString comparable = Comparable(Q(text), nullptr);
    if (comparable.size() >= kMinKeyLength && !texts.contains(comparable)) texts << comparable;
  };
  for (int k = 1; k <= col::kMaxTextFields; ++k) add(grid.GetText(row, col::Field(k)));
  add(grid.GetText(row, col::kName));
  return texts;
}

// ---------------------------------------------------------------------------

PdfPageView::PdfPageView(QWidget* parent) : QPdfView(parent) {
  setPageMode(PageMode::SinglePage);
  setZoomMode(ZoomMode::FitToWidth);
}

void PdfPageView::SetMarks(QList<QPolygonF> marks) {
  marks_ = std::move(marks);
  // Repaints only the viewport, so paintEvent draws the new marks over the page.
  viewport()->update();
}

QRectF PdfPageView::MarksBoundingRect() const {
  QRectF rect;
  for (const QPolygonF& mark : marks_) rect = rect.united(mark.boundingRect());
  return rect;
}

// Works out QPdfView's layout: page points × pixels per point, scaled by the zoom mode, centred
// horizontally, set at the top margin and shifted by the scroll offsets. Example: a 595×842 pt
// page at 1.333 is 793×1122 px. In a 420 px viewport with 6 px side margins it is scaled by
// 408/793 to 408×577, and x = (420−408)/2 = 6.
QRect PdfPageView::PageRectInView() const {
  QPdfDocument* doc = document();
  // Gives an empty rect when there is no ready document, and ToView then gives an empty rect as
  // well.
  if (!doc || doc->status() != QPdfDocument::Status::Ready || doc->pageCount() == 0) return {};
  const QSizeF points = doc->pagePointSize(pageNavigator()->currentPage());
  const qreal resolution = ScreenResolution();
  const QMargins margins = documentMargins();
  const QSize port = viewport()->size();
  QSize size = (points * resolution).toSize();
  if (zoomMode() == ZoomMode::Custom) {
    size = (points * resolution * zoomFactor()).toSize();
  } else if (zoomMode() == ZoomMode::FitToWidth && size.width() > 0) {
    size *= qreal(port.width() - margins.left() - margins.right()) / qreal(size.width());
  } else if (zoomMode() == ZoomMode::FitInView) {
    size = size.scaled(port - QSize(margins.left() + margins.right(), pageSpacing()), Qt::KeepAspectRatio);
  }
  const int total_width = size.width() + margins.left() + margins.right();
  const QPoint top_left((std::max(total_width, port.width()) - size.width()) / 2, margins.top());
  return QRect(top_left - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), size);
}

QRect PdfPageView::ToView(const QRectF& rect) const {
  const QRect page = PageRectInView();
  QPdfDocument* doc = document();
  if (page.isEmpty() || !doc) return {};
  const QSizeF points = doc->pagePointSize(pageNavigator()->currentPage());
  // Separate x and y scales come from the drawn page against its size in points. toAlignedRect
  // rounds outward, so the box never shrinks past the glyphs.
  const qreal sx = page.width() / points.width(), sy = page.height() / points.height();
  return QRectF(page.left() + rect.left() * sx, page.top() + rect.top() * sy, rect.width() * sx, rect.height() * sy)
      .toAlignedRect();
}

void PdfPageView::paintEvent(QPaintEvent* event) {
  QPdfView::paintEvent(event);
  if (marks_.isEmpty()) return;
  // One box per printed line the text runs over, not one per character.
  QList<QRectF> lines;
  // The first mark starts a line box, and each later mark whose vertical centre falls inside an
  // existing box is united with it. Marks from two printed lines therefore give two boxes.
  for (const QPolygonF& mark : marks_) {
    const QRectF rect = mark.boundingRect();
    auto same_line = [&](const QRectF& line) { return rect.center().y() >= line.top() && rect.center().y() <= line.bottom(); };
    auto line = std::find_if(lines.begin(), lines.end(), same_line);
    if (line == lines.end()) lines << rect;
    else *line = line->united(rect);
  }
  QPainter painter(viewport());
  painter.setPen(QPen(QColor(230, 120, 0), 1));
  painter.setBrush(QColor(255, 220, 0, 90));
  // Each box grows by 3 px on every side so that the frame does not cover the glyphs.
  for (const QRectF& line : lines) painter.drawRect(ToView(line).adjusted(-3, -3, 3, 3));
}

// ---------------------------------------------------------------------------

PdfPane::PdfPane(QWidget* parent) : QDockWidget(QStringLiteral("PDF"), parent) {
  setObjectName(QStringLiteral("pdfPane"));
  // Parented to the pane, so Qt deletes it with the pane.
  document_ = new QPdfDocument(this);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  auto* bar = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(body);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    bar->addWidget(b);
    return b;
  };
  QToolButton* smaller = button("zoomOut", QStringLiteral("－"), QStringLiteral("縮小"));
  QToolButton* larger = button("zoomIn", QStringLiteral("＋"), QStringLiteral("拡大"));
  QToolButton* fit = button("fitWidth", QStringLiteral("幅に合わせる"), QStringLiteral("ページの幅をペインに合わせる"));
  bar->addStretch();
  status_ = new QLabel(body);
  status_->setObjectName(QStringLiteral("pdfStatus"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  view_ = new PdfPageView(body);
  view_->setObjectName(QStringLiteral("pdfView"));
  view_->setDocument(document_);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);
  setWidget(body);

  connect(smaller, &QToolButton::clicked, this, [this] { ChangeZoom(1.0 / kZoomStep); });
  connect(larger, &QToolButton::clicked, this, [this] { ChangeZoom(kZoomStep); });
  // Fitting the width keeps the current factor, which is used again by the next custom zoom.
  connect(fit, &QToolButton::clicked, this, [this] { SetZoom({true, Zoom().factor}); });

  // Each FollowRow restarts the timer. Moving quickly through rows therefore shows only the row
  // reached once it has rested for kFollowDelayMs.
  follow_timer_.setSingleShot(true);
  follow_timer_.setInterval(kFollowDelayMs);
  connect(&follow_timer_, &QTimer::timeout, this, [this] { ShowRow(pending_row_, pending_texts_); });

  problem_ = QStringLiteral("テキストファイルを読み込むと、対応するPDFファイルをここに表示します。");
  UpdateStatus();
}

PdfPane::~PdfPane() = default;

bool PdfPane::OpenDocument(const QString& path) {
  // Opening the path already open keeps the cached page texts and the current marks.
  if (HasDocument() && path == path_) return true;
  // A pending follow, the cached texts and the marks all belong to the old document and must go
  // before loading another.
  follow_timer_.stop();
  document_->close();
  page_texts_.clear();
  view_->SetMarks({});
  marked_text_.clear();
  marked_bounds_.clear();
  searched_ = looked_ = found_ = false;
  path_ = path;
  if (path.isEmpty()) {
    problem_ = QStringLiteral("PDFファイルがありません（テキストファイルの名前に拡張子がありません）。");
  } else if (const Result<PathKind> found = LocalFileSystem().Look(path.toStdString());
             found.ok() && found.value != PathKind::kFile) {
    // Only a regular file is opened: a FIFO would hold the window forever.
    problem_ = (found.value == PathKind::kMissing ? QStringLiteral("PDFファイルが見つかりません: ")
                                                  : QStringLiteral("PDFファイルを開けません: ")) +
               path;
  } else if (document_->load(path) != QPdfDocument::Error::None || document_->pageCount() == 0) {
    // A PDF with no pages also counts as a failure.
    document_->close();
    problem_ = QStringLiteral("PDFファイルを開けません: ") + path;
  } else {
    problem_.clear();
    // A non-empty page_texts_ is part of HasDocument, so a failed load leaves the pane without a
    // document.
    page_texts_.resize(static_cast<size_t>(document_->pageCount()));
  }
  UpdateStatus();
  return problem_.isEmpty();
}

// Requires both a ready document and a sized text cache. Each 0-based page index below the page
// count is valid for TextOfPage.
bool PdfPane::HasDocument() const { return document_->status() == QPdfDocument::Status::Ready && !page_texts_.empty(); }

int PdfPane::DocumentPageCount() const { return HasDocument() ? document_->pageCount() : 0; }

void PdfPane::SetPageMap(PageMap pages) {
  pages_ = std::move(pages);
  UpdateStatus();
}

// Example: a 12-page map with a 13-page PDF does not fit, so ShowRow searches instead.
bool PdfPane::UsesPageMap() const { return !pages_.Empty() && pages_.PageCount() == DocumentPageCount(); }

void PdfPane::FollowRow(int row, QStringList texts) {
  pending_row_ = row;
  pending_texts_ = std::move(texts);
  // The row is kept even without a document, but it is shown only when a document is open at the
  // time of the call.
  if (HasDocument()) follow_timer_.start();
}

int PdfPane::CurrentPage() const { return HasDocument() ? view_->pageNavigator()->currentPage() + 1 : 0; }

const PdfPane::PageText& PdfPane::TextOfPage(int page) {
  // The text of each page is extracted and folded only once, on first use. `page` must be 0-based
  // and below the page count.
  PageText& entry = page_texts_[static_cast<size_t>(page)];
  if (!entry.read) {
    entry.read = true;
    entry.text = Comparable(document_->getAllText(page).text(), &entry.from);
  }
  return entry;
}

PdfPane::Hit PdfPane::FindOnPage(int page, const QStringList& keys) {
  const PageText& text = TextOfPage(page);
  for (const QString& key : keys) {
    // The first key found wins. Its first and last folded characters map back through `from`, so a
    // key "t=60" found at folded index 10 with from[10] = 14 and from[13] = 20 gives start 14 and
    // length 7. The range covers any blanks that were skipped.
    const qsizetype at = text.text.indexOf(key);
    if (at < 0) continue;
    const int first = text.from[static_cast<size_t>(at)];
    const int last = text.from[static_cast<size_t>(at + key.size() - 1)];
    return {page, first, last - first + 1};
  }
  return {};
}

void PdfPane::ShowRow(int row, const QStringList& texts) {
  follow_timer_.stop();
  // Rows are 1-based, so a row below 1 and a pane without a document show nothing.
  if (!HasDocument() || row < 1) return;
  const int count = document_->pageCount();
  Hit hit;
  int page = 0;
  searched_ = !UsesPageMap();
  if (!searched_) {
    // Example: the map gives page 15 for a 12-page PDF; clamping makes it 12, which is index 11.
    page = std::clamp(pages_.PageOfRow(row), 1, count) - 1;
    hit = FindOnPage(page, texts);
  } else {
    // No page map that fits: the first page at or after the shown one that holds the row's text.
    const int from = CurrentPage() - 1;
    for (const QString& key : texts) {
      // Each key is tried on every page before the next key. The search starts at the shown page
      // and wraps around, so with 5 pages and page 4 shown the order is 3, 4, 0, 1, 2. If no key
      // is found, the shown page stays.
      for (int i = 0; i < count && hit.page < 0; ++i) hit = FindOnPage((from + i) % count, {key});
      if (hit.page >= 0) break;
    }
    page = hit.page >= 0 ? hit.page : from;
  }
  ShowHit(page, hit, !texts.isEmpty());
}

void PdfPane::ShowHit(int page, const Hit& hit, bool looked) {
  looked_ = looked;
  found_ = hit.page >= 0;
  marked_text_.clear();
  marked_bounds_.clear();
  if (found_) {
    const QPdfSelection selection = document_->getSelectionAtIndex(page, hit.start, hit.length);
    marked_text_ = selection.text();
    marked_bounds_ = selection.bounds();
  }
  QPdfPageNavigator* navigator = view_->pageNavigator();
  // Jumps only on a page change and keeps the current zoom.
  if (navigator->currentPage() != page) navigator->jump(page, QPointF(), navigator->currentZoom());
  view_->SetMarks(marked_bounds_);
  // Bring the marked line into sight, a third down the view.
  if (found_) {
    const QRect mark = view_->ToView(view_->MarksBoundingRect());
    QScrollBar* bar = view_->verticalScrollBar();
    // Example: a mark 500 px down a 300 px viewport moves the scroll bar by 500 − 100 = 400, which
    // leaves the mark at 100 px.
    bar->setValue(bar->value() + mark.top() - view_->viewport()->height() / 3);
  }
  UpdateStatus();
}

QRect PdfPane::MarkedRectInView() const {
  return marked_bounds_.isEmpty() ? QRect() : view_->ToView(view_->MarksBoundingRect());
}

QString PdfPane::StatusText() const { return status_->text(); }

void PdfPane::UpdateStatus() {
  // Without a document, the line says why there is none. Otherwise it gives the page and page
  // count, followed by a note when the page was searched for or the text was not found.
  if (!HasDocument()) {
    status_->setText(problem_);
    return;
  }
  const int page = CurrentPage();
  QString text = QStringLiteral("%1 / %2 頁").arg(page).arg(document_->pageCount());
  if (searched_) text += QStringLiteral("（頁の対応がないため、行の文字列で検索）");
  if (looked_ && !found_) text += QStringLiteral("　行の文字列はこの頁に見つかりません");
  status_->setText(text);
}

PdfZoom PdfPane::Zoom() const {
  // Any mode other than Custom, FitInView included, counts as fitting the width.
  return {view_->zoomMode() != QPdfView::ZoomMode::Custom, view_->zoomFactor()};
}

void PdfPane::SetZoom(const PdfZoom& zoom) {
  const PdfZoom before = Zoom();
  // ZoomChanged is emitted only when the clamped result differs from before. Asking for 8.0 at 6.0
  // therefore emits nothing.
  view_->setZoomFactor(std::clamp(zoom.factor, kMinZoom, kMaxZoom));
  view_->setZoomMode(zoom.fit_width ? QPdfView::ZoomMode::FitToWidth : QPdfView::ZoomMode::Custom);
  if (Zoom() != before) emit ZoomChanged();
}

void PdfPane::ChangeZoom(double step) {
  // From fitting the width, the step starts at the factor the page has now.
  double factor = Zoom().factor;
  if (Zoom().fit_width && HasDocument()) {
    const QSizeF points = document_->pagePointSize(CurrentPage() - 1);
    // The factor is the drawn width in pixels over the width in points × pixels per point. A 408
    // px page of 595 pt at 1.333 gives 0.514, and ＋ then turns it into a custom zoom of 0.643.
    if (points.width() > 0) factor = view_->PageRectInView().width() / (points.width() * ScreenResolution());
  }
  SetZoom({false, factor * step});
}

}  // namespace dz::gui
