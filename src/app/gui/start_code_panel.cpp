/*
 * A group box of five line edits for the start codes, filled from the session's settings and read
 * back when 登録 is pressed. Register hands the five texts to RegisterStartCodes, which checks and
 * stores them and reports through ui_; only on success are the boxes refilled from the stored
 * values and the panel closed. The panel starts hidden, and every show or hide goes through
 * SetOpen so that shownOrHidden is emitted.
 */
#include "app/gui/start_code_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/gui/qt_text.h"
#include "app/settings_commands.h"

namespace dz::gui {

StartCodePanel::StartCodePanel(DocumentSession& session, UserInterface& ui, QWidget* parent)
    : QGroupBox(Q(kStartCodePanelTitle), parent), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("startCodePanel"));
  auto* layout = new QGridLayout(this);
  // Rows 0 to 4 match kStartCodeCaptions and boxes_ by index; row 5 holds the buttons.
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(Q(kStartCodeCaptions[static_cast<size_t>(i)]), this);
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("startCodeBox%1").arg(i));
    box->setMaxLength(8);
    // The buddy lets a caption's shortcut key move the focus to its box.
    caption->setBuddy(box);
    layout->addWidget(caption, i, 0);
    layout->addWidget(box, i, 1, 1, 2);
    boxes_[static_cast<size_t>(i)] = box;
  }
  auto* register_button = new QPushButton(QStringLiteral("登録"), this);
  register_button->setObjectName(QStringLiteral("registerStartCodes"));
  register_button->setAutoDefault(true);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("closeStartCodes"));
  close->setAutoDefault(true);
  layout->addWidget(register_button, 5, 1);
  layout->addWidget(close, 5, 2);
  // Closing keeps what was typed; the start codes stay as they are.
  connect(register_button, &QPushButton::clicked, this, &StartCodePanel::Register);
  connect(close, &QPushButton::clicked, this, [this] { SetOpen(false); });
  ShowStoredValues();
  // Stays hidden until Open is called.
  hide();
}

void StartCodePanel::SetOpen(bool open) {
  setVisible(open);
  emit shownOrHidden();
}

void StartCodePanel::Open() {
  SetOpen(true);
  boxes_[0]->setFocus();
}

void StartCodePanel::ShowStoredValues() {
  const std::array<Text, 5> texts = StartCodeBoxTexts(session_.settings());
  for (size_t i = 0; i < texts.size(); ++i) boxes_[i]->setText(Q(texts[i]));
}

void StartCodePanel::Register() {
  std::array<Text, 5> texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = T(boxes_[i]->text());
  // A refused value leaves the typed texts in the boxes and the panel open.
  if (!RegisterStartCodes(session_, texts, ui_)) return;
  // Reloaded so the boxes show the codes in the form they were stored.
  ShowStoredValues();
  SetOpen(false);
}

}  // namespace dz::gui
