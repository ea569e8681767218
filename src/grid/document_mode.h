// The kind of design document, chosen by the person before loading: it
// changes how the loader renumbers sheets and how the recognition numbers
// items. The grid file, the command line and the mode menu give it as its
// number (0 to 2); the program holds it as a DocumentMode.
#pragma once

#include <optional>

namespace dz {

enum class DocumentMode : int {
  kNormal = 0,               // "通常設計書"
  kDoubleDetailNumbers = 1,  // "二重の明細番号の場合"
  kWaterWorks = 2,           // water works: detail sheets numbered after the main works
};

constexpr int DocumentModeValue(DocumentMode mode) { return static_cast<int>(mode); }

// The mode with that number; nothing for a number that is no mode.
constexpr std::optional<DocumentMode> DocumentModeOf(int value) {
  if (value < DocumentModeValue(DocumentMode::kNormal) || value > DocumentModeValue(DocumentMode::kWaterWorks))
    return std::nullopt;
  return static_cast<DocumentMode>(value);
}

}  // namespace dz
