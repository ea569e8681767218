// Conversions between the program's text and Qt strings.
#pragma once

#include <QString>

#include "text/strings.h"

namespace dz::gui {

inline QString Q(const Text& text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
inline QString Q(const char16_t* text) { return QString::fromUtf16(text); }
inline Text T(const QString& s) { return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }

}  // namespace dz::gui
