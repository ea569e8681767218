// Where the printed pages of a design-document text begin. The text tool
// keeps the page furniture of the print: page-number lines ("3頁"), page marks
// ("工事明(1)", "Ａ（２）", "M0012") and the office line that heads every page.
#pragma once

#include <vector>

#include "text/strings.h"

namespace dz {

// The 1-based printed page of every line. A page-number line closes its page
// when the first one follows the first page's lines and prints 1 ("1頁" at the
// foot of page 1); otherwise page numbers open their page. Page marks open
// their page; the document's first line, when it repeats as the head of later
// pages, opens each of them. A break opens a page only after lines of the
// page's body, so a mark and the office line below it open one page, not two.
std::vector<int> PagesOfLines(const std::vector<TextView>& lines);

}  // namespace dz
