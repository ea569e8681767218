// The window's layout between runs: its size and position, the widths the
// user gave the grid's columns, its docked panes and the PDF pane's zoom, kept
// in the settings folder
// ("dizidoviz_window.ini", UTF-8 "key=value" lines).
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file_system.h"

namespace dz::gui {

inline constexpr char kWindowLayoutFile[] = "dizidoviz_window.ini";

struct WindowLayout {
  QByteArray geometry;             // QWidget::saveGeometry
  std::vector<int> column_widths;  // grid columns 1 to 32, in pixels
  QByteArray docks;                // QMainWindow::saveState: the panes' places and sizes
  double pdf_zoom = 0;             // the PDF pane's zoom factor; 0: as wide as the pane
};

// False when there is no layout yet (or it cannot be read): the window then
// takes its first-run layout.
bool ReadWindowLayout(FileSystem& fs, const std::string& settings_folder, WindowLayout& layout);
// kCannotWriteSettings naming the layout file when it cannot be written.
Failure WriteWindowLayout(FileSystem& fs, const std::string& settings_folder, const WindowLayout& layout);

}  // namespace dz::gui
