// Where each printed page of a design document begins in the grid: the
// loader records it, the session holds it, the grid file carries it, and the
// desktop program shows the printed page of the current row with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dz {

class PageMap {
 public:
  PageMap() = default;
  // starts[p - 1] is the grid row at which page p begins (non-decreasing).
  explicit PageMap(std::vector<int> starts) : starts_(std::move(starts)) {}
  // From the page of every grid row (row_pages[r - 1] is the 1-based page of
  // row r, non-decreasing). A page without rows starts where the next one does.
  static PageMap FromRowPages(const std::vector<int>& row_pages);

  bool Empty() const { return starts_.empty(); }
  int PageCount() const { return static_cast<int>(starts_.size()); }
  const std::vector<int>& Starts() const { return starts_; }
  // The 1-based page of a grid row; rows before the first start are on page 1
  // and rows after the last start (appended later) on the last page; 0 when
  // the map is empty.
  int PageOfRow(int row) const;
  // The row at which a page begins; 0 outside the map.
  int FirstRowOfPage(int page) const;

  // "1,12,45": the start rows separated by commas (empty for an empty map).
  std::string Format() const;
  // Reads Format()'s text; false (the map unchanged) unless every value is a
  // row number of at least 1 and none is smaller than the one before.
  bool Parse(std::string_view text);

  bool operator==(const PageMap& other) const = default;

 private:
  std::vector<int> starts_;
};

}  // namespace dz
