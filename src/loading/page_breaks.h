// Where the printed pages of a design-document text begin. The text tool
// keeps the page furniture of the print: page-number lines ("3頁", or a bare
// "3" alone in a cell right of the first), page marks ("工事明(1)",
// "Ａ（２）", "M0012") and the office line that heads every page, which some
// offices end with the page number ("富岳土木事務所 … 3頁").
#pragma once

#include <vector>

#include "text/strings.h"

namespace dz {

// The 1-based printed page of every line. A page-number line closes its page
// when the first one follows the first page's lines and prints 1 ("1頁" at the
// foot of page 1); otherwise page numbers open their page. Page marks open
// their page; the document's first line, when it repeats as the head of later
// pages, opens each of them, and so does a line that ends in a page number
// after the same text as another. Bare numbers count as page numbers only as
// a run that counts up by one in the same cell (a quantity alone on its line
// does not). A break opens a page only after lines of the page's body, so a
// mark and the office line below it open one page, not two; a last page that
// holds nothing but the line that opens the other pages is no page.
std::vector<int> PagesOfLines(const std::vector<TextView>& lines);

}  // namespace dz
