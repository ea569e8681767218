/*
 * Builds the modal about dialog: the program name in a larger bold font, the version and
 * build-date texts, an OK button that accepts, and a button that launches msinfo32. The dialog
 * centres itself on the primary screen each time it is shown. When the system-information program
 * cannot be found or started, it reports that through UserInterface.
 */
#include "app/gui/about_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/gui/qt_text.h"
#include "app/version.h"

namespace dz::gui {

// Each label joins a Japanese caption to a value read as Latin-1 text.
QString VersionText() { return QStringLiteral("バージョン") + QLatin1String(ProgramVersion()); }
QString BuildDateText() { return QStringLiteral("ビルド日 ") + QLatin1String(BuildDate()); }

AboutBox::AboutBox(UserInterface& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("バージョン情報"));
  setModal(true);

  auto* name = new QLabel(QLatin1String(kProgramName), this);
  name->setObjectName(QStringLiteral("programName"));
  QFont big = name->font();
  // The name is drawn at 1.6 times the default size: a 9-point font becomes 14.4 points.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  auto* version = new QLabel(VersionText(), this);
  version->setObjectName(QStringLiteral("version"));
  auto* date = new QLabel(BuildDateText(), this);
  date->setObjectName(QStringLiteral("versionDate"));

  auto* ok = new QPushButton(QStringLiteral("確認"), this);
  ok->setObjectName(QStringLiteral("closeAbout"));
  ok->setDefault(true);
  auto* sys_info = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)"), this);
  sys_info->setObjectName(QStringLiteral("systemInformation"));
  // OK accepts, which closes the dialog; as the default button it also answers Enter.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(sys_info, &QPushButton::clicked, this, &AboutBox::StartSystemInfo);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(version);
  texts->addWidget(date);
  texts->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(sys_info);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  // Stretch factor 1 gives all spare width to the texts, so the buttons keep their natural size on
  // the right.
  layout->addLayout(texts, 1);
  layout->addLayout(buttons);
  // 420 by 170 is only the starting size; the layout can still enlarge it.
  resize(420, 170);
}

void AboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // A 1920-wide screen at left 0 with the 420-wide box gives x = (1920 - 420) / 2 = 750.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
}

void AboutBox::StartSystemInfo() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("msinfo32"));
  // Both failures, msinfo32 missing from the path or a failed detached start, end in the same
  // untitled message.
  if (program.isEmpty() || !QProcess::startDetached(program, {})) {
    ui_.ShowMessage(kNoSystemInfoMessage, Text());
  }
}

}  // namespace dz::gui
