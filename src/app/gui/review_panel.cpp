/*
 * FindingsModel holds the findings list and serves it as three columns, with kKindNumberRole
 * carrying each finding's kind number; ReviewPanel puts it behind a QSortFilterProxyModel that
 * sorts by row and filters by kind. Rows of the table are proxy rows, and FindingAt maps them back
 * to the model, so going to a cell, enabling the buttons and fixing all go through it. Refresh
 * runs the session's review and ShowFindings loads the result, then updates the title, the summary
 * and the buttons and emits findingsChanged. A fix runs inside session_.Edit, then the list is
 * refreshed and a non-empty edit is emitted as editMade.
 */
#include "app/gui/review_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/gui/qt_text.h"
#include "text/numbers.h"

namespace dz::gui {

namespace {

constexpr char16_t kPanelTitle[] = u"確認";
constexpr char16_t kAllKinds[] = u"すべての種類";
// Wide enough for a row number, a kind's name and the start of its message,
// and narrow enough to leave the grid its columns up to the third text field
// on a screen 1366 pixels wide.
constexpr int kMinimumWidth = 280;

// The kinds present with their counts, "単位数量 9、引出線 3"; only the kinds
// asked about before a conversion when `blocking_only` is set.
Text CountsText(const std::vector<Finding>& findings, bool blocking_only = false) {
  // The counts are indexed by kind number; index 0 is never read, since kinds are numbered from 1.
  const KindCounts counts = CountByKind(findings);
  Text text;
  for (int k = 1; k <= kFindingKindCount; ++k) {
    if (counts[static_cast<size_t>(k)] == 0) continue;
    // Relies on every number from 1 to kFindingKindCount naming a kind.
    const FindingKind kind = *KindFromNumber(k);
    if (blocking_only && !BlocksConversion(kind)) continue;
    // The separator goes only between entries, never before the first.
    if (!text.empty()) text += u"、";
    text += Text(KindName(kind)) + u" " + IntText(counts[static_cast<size_t>(k)]);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------- model

void FindingsModel::SetFindings(std::vector<Finding> findings) {
  // A reset makes the views and the proxy drop every index into the old list.
  beginResetModel();
  findings_ = std::move(findings);
  endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
  // Guards against rows beyond the list, so a stale index gives an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Finding& f = findings_[static_cast<size_t>(index.row())];
  // Answered for every column, so the proxy's filter on the kind column can read it.
  if (role == kKindNumberRole) return KindNumber(f.kind);
  // The tooltip joins message and evidence on two lines and shows on every column.
  if (role == Qt::ToolTipRole) return Q(f.message + u"\n" + f.evidence);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kRowColumn: return f.row;  // a number, so that it sorts as one
    case kKindColumn: return Q(Text(KindName(f.kind)));
    case kMessageColumn: return Q(f.message);
    default: return {};
  }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers are given; the vertical header is hidden anyway.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kRowColumn: return Q(u"行");
    case kKindColumn: return Q(u"種類");
    case kMessageColumn: return Q(u"内容");
    default: return {};
  }
}

// ---------------------------------------------------------------- panel

ReviewPanel::ReviewPanel(DocumentSession& session, UserInterface& ui, QWidget* parent)
    : QDockWidget(Q(kPanelTitle), parent), session_(session), ui_(ui) {
  // QMainWindow's saveState and restoreState identify dock widgets by their object name.
  setObjectName(QStringLiteral("reviewPanel"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);

  kind_filter_ = new QComboBox(body);
  kind_filter_->setObjectName(QStringLiteral("reviewKindFilter"));
  // Item data 0 stands for all kinds; the filter handler clears the filter for it.
  kind_filter_->addItem(Q(kAllKinds), 0);
  for (int k = 1; k <= kFindingKindCount; ++k) {
    const FindingKind kind = *KindFromNumber(k);
    // Each item carries its kind number k as data, shown as "k name".
    kind_filter_->addItem(Q(IntText(k) + u" " + Text(KindName(kind))), k);
  }
  summary_ = new QLabel(body);
  summary_->setWordWrap(true);
  layout->addWidget(kind_filter_);
  layout->addWidget(summary_);

  model_ = new FindingsModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setFilterRole(FindingsModel::kKindNumberRole);
  // The proxy matches the kind number, not the shown name, on the kind column.
  proxy_->setFilterKeyColumn(FindingsModel::kKindColumn);
  table_ = new QTableView(body);
  table_->setObjectName(QStringLiteral("reviewTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  // The row column holds an int, so rows sort numerically, 2 before 10.
  table_->sortByColumn(FindingsModel::kRowColumn, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(FindingsModel::kRowColumn, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(FindingsModel::kKindColumn, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  layout->addWidget(table_, 1);

  auto* buttons = new QHBoxLayout;
  fix_button_ = new QPushButton(Q(u"修正"), body);
  fix_button_->setObjectName(QStringLiteral("reviewFix"));
  fix_all_button_ = new QPushButton(Q(u"この種類をすべて修正"), body);
  fix_all_button_->setObjectName(QStringLiteral("reviewFixAll"));
  buttons->addWidget(fix_button_);
  buttons->addWidget(fix_all_button_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  body->setMinimumWidth(kMinimumWidth);
  setWidget(body);

  connect(kind_filter_, &QComboBox::currentIndexChanged, this, [this] {
    const int kind = kind_filter_->currentData().toInt();
    // An empty pattern removes the filter; kind 3 gives "^3$", which matches 3 but not 13.
    proxy_->setFilterRegularExpression(kind == 0 ? QString() : QStringLiteral("^%1$").arg(kind));
    // The current row may now name another finding or none, so the buttons are checked again.
    UpdateButtons();
  });
  // Both a click and activation (Enter or a double click) take the grid to the finding's cell.
  const auto go_to = [this](const QModelIndex& index) {
    if (const Finding* f = FindingAt(index.row())) emit cellRequested(f->row, f->col);
  };
  connect(table_, &QTableView::clicked, this, go_to);
  connect(table_, &QTableView::activated, this, go_to);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(fix_button_, &QPushButton::clicked, this, [this] { FixAt(CurrentTableRow(), false); });
  connect(fix_all_button_, &QPushButton::clicked, this, [this] { FixAt(CurrentTableRow(), true); });
  // Shows whatever the session holds when the panel is built.
  ShowFindings();
}

void ReviewPanel::ShowFindings() {
  model_->SetFindings(session_.findings());
  UpdateTitle();
  UpdateButtons();
  // The count sent is of all findings, not just those the filter lets through.
  emit findingsChanged(count());
}

void ReviewPanel::Refresh() {
  // The review must run first so the list shows the grid as it is now.
  session_.ReviewDocument();
  ShowFindings();
}

void ReviewPanel::ShowAllKinds() { kind_filter_->setCurrentIndex(0); }

// The total in the model, not the filtered rows of the table.
int ReviewPanel::count() const { return static_cast<int>(model_->findings().size()); }

const Finding* ReviewPanel::FindingAt(int table_row) const {
  // A row of -1 from CurrentTableRow, or one past the end, gives null.
  if (table_row < 0 || table_row >= proxy_->rowCount()) return nullptr;
  const QModelIndex source = proxy_->mapToSource(proxy_->index(table_row, 0));
  if (!source.isValid()) return nullptr;
  // The pointer goes into the model's list and is valid only until the next SetFindings replaces
  // it.
  return &model_->findings()[static_cast<size_t>(source.row())];
}

int ReviewPanel::CurrentTableRow() const {
  const QModelIndex current = table_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ReviewPanel::FixAt(int table_row, bool all_of_kind) {
  const Finding* chosen = FindingAt(table_row);
  // Nothing happens with no current row or for a kind that has no fix.
  if (!chosen || !HasFix(chosen->kind)) return;
  // A copy, since Refresh replaces the list the pointer goes into.
  const Finding finding = *chosen;
  GridEdit edit = session_.Edit([&](Grid& grid) {
    // Fixing every one of a kind uses the session's full list, so findings hidden by the filter
    // are fixed too.
    return all_of_kind ? FixAllOfKind(grid, session_.findings(), finding.kind) : FixFinding(grid, finding);
  });
  Refresh();
  // An edit that changed nothing is not sent, so the window records no empty step.
  if (!edit.Empty()) emit editMade(std::move(edit));
  // Stay near the place of the fixed finding.
  const int next = std::min(table_row, proxy_->rowCount() - 1);
  // E.g. fixing row 5 of six rows leaves five, so next is min(5, 4) = 4; an empty table gives -1
  // and nothing is selected.
  if (next >= 0) table_->selectRow(next);
}

bool ReviewPanel::ConfirmConversion() {
  // Reviews again so that changes made by hand since the last review count.
  Refresh();
  const int blocking = CountBlocking(session_.findings());
  if (blocking == 0) return true;
  // The panel is shown and raised so the list is in view while the question is asked.
  show();
  raise();
  const Text question = u"確認が必要な行が " + IntText(blocking) + u" 件あります（" +
                        CountsText(session_.findings(), /*blocking_only=*/true) + u"）。\n"
                        u"一覧は「確認」パネルにあります。このまま変換しますか？";
  return ui_.AskYesNo(question, u"変換実行", /*default_yes=*/false, MessageIcon::kExclamation);
}

void ReviewPanel::TellAboutUnlinkedSheets(int count) {
  // Zero or fewer sheets show no message.
  if (count <= 0) return;
  show();
  raise();
  ui_.ShowMessage(u"該当データなしの表が " + IntText(count) + u" 件あります。\n一覧は「確認」パネルにあります。",
                  u"該当データなし", MessageIcon::kExclamation);
}

void ReviewPanel::UpdateButtons() {
  const Finding* f = FindingAt(CurrentTableRow());
  // Both buttons follow the same rule, so they are always enabled together.
  const bool fixable = f && HasFix(f->kind);
  fix_button_->setEnabled(fixable);
  fix_all_button_->setEnabled(fixable);
}

void ReviewPanel::UpdateTitle() {
  const Text title = Text(kPanelTitle) + u" " + IntText(count()) + u" 件";
  setWindowTitle(Q(title));
  // An empty list shows a sentence instead of an empty summary.
  summary_->setText(Q(model_->findings().empty() ? Text(u"確認する行はありません") : CountsText(model_->findings())));
}

}  // namespace dz::gui
