/*
 * Implements the program's UserInterface with Qt widgets: message boxes whose icon and title come
 * from ToQtIcon and TitleOrName, file and folder dialogs, the clipboard, the beep, a progress bar
 * and the wait cursor. Dialogs are parented to window_; as a QPointer it turns null once that
 * window is destroyed, and the dialogs then open without a parent. Paths enter the dialogs with
 * forward slashes and leave them with the platform's separators.
 */
#include "app/gui/qt_user_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include "app/gui/qt_text.h"

namespace dz::gui {

namespace {

// Any value not listed, kNone included, falls through to NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kCritical:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QString TitleOrName(const Text& title) {
  // An empty title shows the application's display name instead.
  return title.empty() ? QGuiApplication::applicationDisplayName() : Q(title);
}

// A message box with two buttons; true when the first was pressed.
bool Ask(QWidget* parent, const Text& text, const Text& title, MessageIcon icon, QMessageBox::StandardButton first,
         QMessageBox::StandardButton second, bool default_first) {
  QMessageBox box(ToQtIcon(icon), TitleOrName(title), Q(text), first | second, parent);
  box.setDefaultButton(default_first ? first : second);
  // Escape and the close box both count as the second button, so dismissing the box gives false.
  box.setEscapeButton(second);
  return box.exec() == first;
}

}  // namespace

QString ToQtFilter(const Text& filter) {
  const QStringList parts = Q(filter).split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  // Only complete pairs are used; with three parts the last, unpaired caption is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    const QString in_parentheses = u'(' + patterns + u')';
    filters << (parts[i].contains(in_parentheses) ? parts[i] : parts[i] + u' ' + in_parentheses);
  }
  // A filter of a single part, such as "*.txt", is passed through as it is.
  if (filters.isEmpty() && !parts.isEmpty()) filters << parts.front();
  return filters.join(QStringLiteral(";;"));
}

void QtUserInterface::ShowMessage(const Text& text, const Text& title, MessageIcon icon) {
  QMessageBox box(ToQtIcon(icon), TitleOrName(title), Q(text), QMessageBox::Ok, window_);
  box.exec();
}

bool QtUserInterface::AskYesNo(const Text& text, const Text& title, bool default_yes, MessageIcon icon) {
  return Ask(window_, text, title, icon, QMessageBox::Yes, QMessageBox::No, default_yes);
}

bool QtUserInterface::AskOkCancel(const Text& text, const Text& title, bool default_ok, MessageIcon icon) {
  return Ask(window_, text, title, icon, QMessageBox::Ok, QMessageBox::Cancel, default_ok);
}

std::optional<Text> QtUserInterface::ChooseOpenFile(const Text& title, const Text& filter, const Text& folder) {
  QString start = Q(folder);
  start.replace(u'\\', u'/');
  // A folder that does not exist is cleared so the dialog picks its own start folder.
  if (!start.isEmpty() && !QDir(start).exists()) start.clear();
  const QString path = QFileDialog::getOpenFileName(window_, Q(title), start, ToQtFilter(filter));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return std::nullopt;
  return T(QDir::toNativeSeparators(path));
}

std::optional<Text> QtUserInterface::ChooseSaveFile(const Text& title, const Text& filter, const Text& suggested) {
  QString start = Q(suggested);
  // The suggested path is not checked for existence, since it may name a file still to be made.
  start.replace(u'\\', u'/');
  const QString path = QFileDialog::getSaveFileName(window_, Q(title), start, ToQtFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  return T(QDir::toNativeSeparators(path));
}

std::optional<Text> QtUserInterface::ChooseFolder(const Text& title, const Text& folder) {
  QString start = Q(folder);
  start.replace(u'\\', u'/');
  if (!start.isEmpty() && !QDir(start).exists()) start.clear();
  const QString path = QFileDialog::getExistingDirectory(window_, Q(title), start);
  if (path.isEmpty()) return std::nullopt;
  return T(QDir::toNativeSeparators(path));
}

void QtUserInterface::Beep() { QApplication::beep(); }

Text QtUserInterface::ClipboardText() { return T(QGuiApplication::clipboard()->text()); }

void QtUserInterface::SetClipboardText(const Text& text) { QGuiApplication::clipboard()->setText(Q(text)); }

void QtUserInterface::ShowProgress(int done, int total) {
  if (!progress_) return;
  // A total of zero or less hides the bar; callers use this to end the progress.
  if (total <= 0) {
    progress_->hide();
    return;
  }
  progress_->setRange(0, total);
  // Done is clamped, e.g. done 12 of total 10 shows 10.
  progress_->setValue(std::min(done, total));
  progress_->show();
  // Commands run to their end before the next event; let the bar show.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUserInterface::SetBusy(bool busy) {
  // Qt stacks override cursors, so each true pushes one; false pops one only when one is set, so
  // an extra false does nothing.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (QApplication::overrideCursor()) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace dz::gui
