/*
 * Builds and reads the list of page start rows. Lookups rely on the starts never decreasing, and
 * Parse fills a local list that replaces the map only when every value passes.
 */
#include "grid/page_map.h"

#include <algorithm>
#include <charconv>

namespace dz {

// Each row pushes its own number until the list holds as many starts as its page. For example,
// row_pages {1,1,3} gives {1,3,3}, so the empty page 2 starts at row 3.
PageMap PageMap::FromRowPages(const std::vector<int>& row_pages) {
  std::vector<int> starts;
  for (size_t i = 0; i < row_pages.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    while (static_cast<int>(starts.size()) < row_pages[i]) starts.push_back(row);
  }
  return PageMap(std::move(starts));
}

int PageMap::PageOfRow(int row) const {
  if (starts_.empty()) return 0;
  // upper_bound counts the starts at or below the row. With {1,12,45}, row 12 gives 2; row 0 gives
  // 0, which max raises to page 1.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), row);
  return std::max(1, static_cast<int>(after - starts_.begin()));
}

int PageMap::FirstRowOfPage(int page) const {
  if (page < 1 || page > PageCount()) return 0;
  return starts_[static_cast<size_t>(page - 1)];
}

std::string PageMap::Format() const {
  std::string out;
  for (int start : starts_) {
    if (!out.empty()) out += ',';
    out += std::to_string(start);
  }
  return out;
}

bool PageMap::Parse(std::string_view text) {
  std::vector<int> starts;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view value = text.substr(pos, comma - pos);
    int start = 0;
    auto res = std::from_chars(value.data(), value.data() + value.size(), start);
    if (value.empty() || res.ec != std::errc() || res.ptr != value.data() + value.size() || start < 1) return false;
    if (!starts.empty() && start < starts.back()) return false;
    starts.push_back(start);
    pos = comma + 1;
    // Without this check a trailing comma would simply end the loop, and the text would be
    // accepted.
    if (comma + 1 == text.size()) return false;  // a trailing comma
  }
  starts_ = std::move(starts);
  return true;
}

}  // namespace dz
