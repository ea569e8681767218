// A deterministic generator of long design documents as the text tool writes
// them, for the benchmarks and the pipeline measurements: a head, a breakdown
// whose items refer to sheets, a cost summary, then detail and unit-price
// sheets with labour, fuel, machine and sundry lines, and page furniture
// (office line, page number or page mark, project name, column header) on
// every page. The same arguments always give the same text.
#pragma once

#include <string>

#include "text/strings.h"

namespace dz::bench {

enum class Layout {
  kPlain,     // "明細表 第n号" sheets referred to as "明第n号"
  kLettered,  // "＊＊＊＊ Ｂ単n号 ＊＊＊＊" blocks referred to by sheet codes
};

// About `lines` lines (never fewer than the head and summary need), CR LF
// line ends, no byte-order mark.
Text GenerateDocument(int lines, Layout layout);

// The file as the text tool writes it: UTF-16 little-endian with a byte-order mark.
std::string EncodeTextFile(TextView document);

}  // namespace dz::bench
