/*
 * Builds the conversion side panel and runs the two steps of a conversion against the
 * DocumentSession. Open checks that a document was loaded from a file and that a data area is set,
 * then asks the session to propose a conversion. It fills in the data area and the proposed
 * project number and shows the panel with the number selected. RunConversion then converts with
 * the number read from the box and closes, refocuses or reports according to the outcome. Each
 * show or hide emits shownOrHidden so the window can lay out again.
 */
#include "app/gui/convert_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conversion_commands.h"
#include "app/gui/qt_text.h"
#include "app/gui/ui_prompter.h"
#include "app/messages.h"
#include "text/numbers.h"

namespace dz::gui {

namespace {

// Shown when the grid is empty, when nothing was loaded, or when the document has no path.
constexpr char16_t kNothingToConvert[] =
    u"変換するデータがありません。テキストファイルを読み込むか、保存したグリッドを開いてください。";
// Shown when the settings hold no data area, before the session is asked anything.
constexpr char16_t kNoDataArea[] =
    u"データ領域が設定されていません。「設定2」の「データ領域の選択」でデータ領域のフォルダを選んでください"
    u"（nowdata.ini の最初の値）。";

}  // namespace

ConvertPanel::ConvertPanel(DocumentSession& session, UserInterface& ui, QWidget* parent)
    : QGroupBox(QStringLiteral("変換実行"), parent), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("convertPanel"));
  data_area_label_ = new QLabel(this);
  data_area_label_->setObjectName(QStringLiteral("dataAreaLabel"));
  data_area_label_->setWordWrap(true);
  auto* number_caption = new QLabel(QStringLiteral("工事番号"), this);
  project_number_box_ = new QLineEdit(this);
  project_number_box_->setObjectName(QStringLiteral("projectNumberBox"));
  // Seven characters at most, enough for a seven-digit number such as 0000010.
  project_number_box_->setMaxLength(7);
  auto* after = new QLabel(QStringLiteral("で変換インホ゜ートします。"), this);
  run_button_ = new QPushButton(QStringLiteral("変換実行"), this);
  run_button_->setObjectName(QStringLiteral("runConversion"));
  // With auto-default, Enter on the focused button presses it, which completes the move out of the
  // number box.
  run_button_->setAutoDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("中止"), this);
  cancel->setObjectName(QStringLiteral("cancelConversion"));
  cancel->setAutoDefault(true);
  after->setObjectName(QStringLiteral("convertSentenceEnd"));
  // Whatever the font, the panel is never narrower than the sentence.
  after->setMinimumWidth(after->sizeHint().width());
  // The sentence "工事番号 [box] で変換インホ゜ートします。" goes on in its own line
  // under the box, so that it shows whole in a narrow panel.
  auto* layout = new QGridLayout(this);
  layout->addWidget(data_area_label_, 0, 0, 1, 3);
  layout->addWidget(number_caption, 1, 0);
  layout->addWidget(project_number_box_, 1, 1, 1, 2);
  layout->addWidget(after, 2, 1, 1, 2);
  layout->addWidget(run_button_, 3, 1);
  layout->addWidget(cancel, 3, 2);
  // Enter in the number box moves on to the button.
  connect(project_number_box_, &QLineEdit::returnPressed, run_button_, qOverload<>(&QWidget::setFocus));
  connect(run_button_, &QPushButton::clicked, this, &ConvertPanel::RunConversion);
  // Cancel only hides the panel; nothing in the session changes.
  connect(cancel, &QPushButton::clicked, this, [this] { SetOpen(false); });
  // The panel stays hidden until Open gets through all its checks.
  hide();
}

void ConvertPanel::SetOpen(bool open) {
  // The signal is sent on every call, even when the visibility did not change.
  setVisible(open);
  emit shownOrHidden();
}

void ConvertPanel::Open() {
  // All three are required: rows in the grid, loaded lines and a document path, so a grid with
  // rows but no path is refused too.
  if (session_.grid().RowCount() == 0 || session_.loaded_lines() == 0 || session_.DocumentPath().empty()) {
    ui_.ShowMessage(kNothingToConvert, Text(), MessageIcon::kInformation);
    return;
  }
  if (session_.settings().data_area.empty()) {
    ui_.ShowMessage(kNoDataArea, Text(), MessageIcon::kExclamation);
    return;
  }
  UiPrompter prompter(ui_);
  // The prompter wraps ui_, so the session can ask and tell the user through it during the
  // proposal.
  const ConversionOutcome outcome = session_.ProposeConversion(prompter);
  if (outcome == ConversionOutcome::kNothingToConvert) {
    ui_.ShowMessage(NothingToConvertText(), Text(), MessageIcon::kExclamation);
    return;
  }
  // Any outcome other than done or nothing-to-convert leaves the panel exactly as it was.
  if (outcome != ConversionOutcome::kDone) return;  // beeped or reported already
  data_area_label_->setText(Q(u"データ領域= " + session_.settings().data_area));
  // The proposed number is read from the session's project numbers after ProposeConversion has
  // run.
  project_number_box_->setText(Q(IntText(session_.project_numbers().project_number)));
  SetOpen(true);
  // Focus plus select-all lets a typed number replace the proposal at once.
  project_number_box_->setFocus();
  project_number_box_->selectAll();
}

void ConvertPanel::RunConversion() {
  UiPrompter prompter(ui_);
  // An empty box or a box holding 0 passes no number; the session decides what that means.
  switch (session_.Convert(prompter, ProjectNumberInBox(T(project_number_box_->text())))) {
    // After a declined overwrite the panel stays open and the cursor returns to the box for
    // another number.
    case ConversionOutcome::kDeclined:
      project_number_box_->setFocus();
      break;
    case ConversionOutcome::kDone:
      SetOpen(false);
      break;
    case ConversionOutcome::kNothingToConvert:
      ui_.ShowMessage(NothingToConvertText(), Text(), MessageIcon::kExclamation);
      break;
    default:
      break;
  }
}

}  // namespace dz::gui
