// The kind of design document, chosen by the person before loading: it
// changes how the loader renumbers sheets and how the recognition numbers
// items. Settings, the grid file and the command line keep it as its number.
#pragma once

namespace dz {

enum class DocumentMode : int {
  kNormal = 0,               // "通常設計書"
  kDoubleDetailNumbers = 1,  // "二重の明細番号の場合"
  kWaterWorks = 2,           // water works: detail sheets numbered after the main works
};

constexpr int DocumentModeValue(DocumentMode mode) { return static_cast<int>(mode); }
constexpr bool IsDocumentMode(int value, DocumentMode mode) { return value == DocumentModeValue(mode); }

}  // namespace dz
