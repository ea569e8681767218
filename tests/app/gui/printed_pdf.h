// A stand-in for the print of a design document: its text drawn as a PDF,
// one page per printed page (the page numbers that close a page, "1頁", split
// the lines), every line's cells side by side. The PDF pane's tests and the
// README's screenshot use it, so no outside PDF is needed.
#pragma once

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <string_view>
#include <vector>

#include "app/gui/qt_text.h"
#include "text/strings.h"
#include "text/utf.h"

namespace dz::gui {

inline std::vector<std::vector<Text>> PrintedPages(const QString& text_path) {
  QFile file(text_path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const Text content = DecodeUtf16Le(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  std::vector<std::vector<Text>> pages(1);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find(u"\r\n", start);
    if (end == Text::npos) end = content.size();
    const Text line = content.substr(start, end - start);
    start = end + 2;
    pages.back().push_back(line);
    const Text compact = Compact(line);
    if (EndsWith(compact, u"頁") && compact.size() <= 4) pages.emplace_back();
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

inline bool WritePrintedPdf(const QString& path, const std::vector<std::vector<Text>>& pages) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  writer.setCreator(QStringLiteral("DIZidoviz"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPointSize(9);
  painter.setFont(font);
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) writer.newPage();
    int y = 30;
    for (const Text& line : pages[p]) {
      painter.drawText(20, y, Q(line).replace(u'\t', QStringLiteral("  ")));
      y += 14;
    }
  }
  return painter.end();
}

}  // namespace dz::gui
