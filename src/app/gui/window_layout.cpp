/*
 * Reads and writes the window layout as a key=value text file in the settings folder: geometry and
 * docks in base64, pdf_zoom as a number and columns as comma-separated widths. Reading starts from
 * a default WindowLayout, so missing or unknown keys keep their defaults, and only a failed read
 * returns false. Writing puts the four keys in a fixed order and turns any write failure into
 * kCannotWriteSettings.
 */
#include "app/gui/window_layout.h"

#include <QByteArrayList>
#include <QDir>
#include <QString>

#include "config/settings.h"

namespace dz::gui {

namespace {

std::string LayoutPath(const std::string& settings_folder) {
  return QDir(QString::fromStdString(settings_folder)).filePath(QLatin1String(kWindowLayoutFile)).toStdString();
}

}  // namespace

bool ReadWindowLayout(FileSystem& fs, const std::string& settings_folder, WindowLayout& layout) {
  const Result<std::string> data = fs.ReadAll(LayoutPath(settings_folder), kMaxSettingsFileBytes);
  if (data.failed()) return false;
  layout = WindowLayout();
  for (const QByteArray& line : QByteArray::fromStdString(data.value).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    // Skips lines without '=' and lines that begin with it.
    if (eq <= 0) continue;
    const QByteArray key = line.left(eq).trimmed();
    const QByteArray value = line.mid(eq + 1).trimmed();
    if (key == "geometry") {
      layout.geometry = QByteArray::fromBase64(value);
    } else if (key == "docks") {
      layout.docks = QByteArray::fromBase64(value);
    } else if (key == "pdf_zoom") {
      bool ok = false;
      const double zoom = value.toDouble(&ok);
      // A value that is not a number or lies outside 0 to 100 becomes 0, e.g. "1.5" stays 1.5
      // while "250" gives 0.
      layout.pdf_zoom = ok && zoom > 0 && zoom < 100 ? zoom : 0;
    } else if (key == "columns") {
      for (const QByteArray& width : value.split(',')) {
        bool ok = false;
        const int w = width.trimmed().toInt(&ok);
        // E.g. "120,abc,80" leaves an empty list; so does "columns=" with no value, since the
        // empty text is not a number.
        if (!ok || w < 0 || w > 5000) {  // a damaged list is dropped as a whole
          layout.column_widths.clear();
          break;
        }
        layout.column_widths.push_back(w);
      }
    }
  }
  return true;
}

Failure WriteWindowLayout(FileSystem& fs, const std::string& settings_folder, const WindowLayout& layout) {
  // An empty width list is still written as "columns=", which reads back as an empty list.
  std::string data = "geometry=" + layout.geometry.toBase64().toStdString() + "\ncolumns=";
  for (size_t i = 0; i < layout.column_widths.size(); ++i) {
    if (i > 0) data += ',';
    data += std::to_string(layout.column_widths[i]);
  }
  data += "\ndocks=" + layout.docks.toBase64().toStdString();
  data += "\npdf_zoom=" + QByteArray::number(layout.pdf_zoom).toStdString() + "\n";
  Failure failure = fs.WriteAll(LayoutPath(settings_folder), data);
  // Only the code is replaced; the rest of the failure is kept.
  if (failure.failed()) failure.code = FailureCode::kCannotWriteSettings;
  return failure;
}

}  // namespace dz::gui
