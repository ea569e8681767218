// Small import grids for the recognition tests: every row is given as its
// text fields, the way the loader leaves them, and the recognizer works on the
// grid with a fresh recognition state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "grid/grid.h"
#include "recognition/recognizer.h"
#include "text/strings.h"
#include "text/utf.h"

namespace dz::test {

// One loaded line: text fields 1, 2, ... in UTF-8. Its field count is the
// number of fields.
using Line = std::vector<std::string>;

inline void SetLine(Grid& grid, int row, const Line& fields) {
  if (grid.RowCount() < row) grid.SetRowCount(row);
  grid.SetInt(row, col::kFieldCount, static_cast<int64_t>(fields.size()));
  for (size_t k = 0; k < fields.size(); ++k) grid.SetText(row, col::Field(static_cast<int>(k) + 1), U(fields[k]));
}

// Columns 1 to 6 of a row joined by "|": kind|name|spec|quantity|unit|detail.
inline std::string ResultOf(const Grid& grid, int row) {
  std::string out;
  for (int c = col::kKind; c <= col::kDetailNo; ++c) {
    if (c > col::kKind) out += '|';
    out += ToUtf8(grid.GetText(row, c));
  }
  return out;
}

class RecognizerTest : public ::testing::Test {
 protected:
  // Replaces the grid by these lines.
  void Lines(const std::vector<Line>& lines) {
    grid.SetRowCount(0);
    grid.SetRowCount(static_cast<int>(lines.size()));
    for (size_t r = 0; r < lines.size(); ++r) SetLine(grid, static_cast<int>(r) + 1, lines[r]);
    state.separate_flags.assign(lines.size() + 2, 0);
  }

  Recognizer& Rec() {
    if (!recognizer_) {
      context_.grid = &grid;
      context_.settings = &settings;
      context_.loaded_lines = grid.RowCount();
      recognizer_ = std::make_unique<Recognizer>(state, context_);
    }
    return *recognizer_;
  }

  // Reads row r into the state as the pass does before it classifies a row.
  void Read(int r) {
    state.row = r;
    Rec().ReadRowFields(r);
  }

  void Columns(int name, int specification, int quantity, int unit, int remarks) {
    state.columns.name = name;
    state.columns.specification = specification;
    state.columns.quantity = quantity;
    state.columns.unit = unit;
    state.columns.remarks = remarks;
  }

  // The pending record in the order of ResultOf.
  std::string Pending() const {
    const PendingRecord& p = state.pending;
    return ToUtf8(p.row_kind + u"|" + p.name + u"|" + p.specification + u"|" + p.quantity + u"|" + p.unit + u"|" +
                  p.detail_number);
  }

  std::string Row(int row) const { return ResultOf(grid, row); }
  std::string Cell(int row, int column) const { return ToUtf8(grid.GetText(row, column)); }

  Grid grid;
  Settings settings;
  RecognitionState state;

 private:
  RecognitionContext context_;
  std::unique_ptr<Recognizer> recognizer_;
};

}  // namespace dz::test
