// Small import grids for the recognition tests: every row is given as its
// text fields, the way the loader leaves them, and an optional code typed into
// column 9; the recognizer works on the grid with a fresh recognition state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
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

// A loaded line with the code the user typed into column 9 (empty for none).
struct LoadedLine {
  LoadedLine(Line line_fields = {}, std::string line_code = {})
      : fields(std::move(line_fields)), code(std::move(line_code)) {}
  Line fields;
  std::string code;
};

inline void SetLine(Grid& grid, int row, const LoadedLine& line) {
  if (grid.RowCount() < row) grid.SetRowCount(row);
  grid.SetInt(row, col::kFieldCount, static_cast<int64_t>(line.fields.size()));
  for (size_t k = 0; k < line.fields.size(); ++k) {
    grid.SetText(row, col::Field(static_cast<int>(k) + 1), U(line.fields[k]));
  }
  grid.SetText(row, col::kCode, U(line.code));
}

// Columns 1 to 6 of a row joined by "|": kind|name|kikaku|quantity|unit|detail.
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
  // Replaces the grid by these lines, without codes.
  void Lines(const std::vector<Line>& lines) { Load(std::vector<LoadedLine>(lines.begin(), lines.end())); }

  // Replaces the grid by these lines with their codes.
  void Load(const std::vector<LoadedLine>& lines) {
    grid.SetRowCount(0);
    grid.SetRowCount(static_cast<int>(lines.size()));
    for (size_t r = 0; r < lines.size(); ++r) SetLine(grid, static_cast<int>(r) + 1, lines[r]);
    state.separate_flags.assign(lines.size() + 1, 0);
  }

  // The context of a pass over the whole grid as it is now.
  RecognitionContext Context() {
    RecognitionContext context;
    context.grid = &grid;
    context.settings = &settings;
    context.loaded_lines = grid.RowCount();
    return context;
  }

  // One recognizer kept for the whole test, made on first use.
  Recognizer& Rec() {
    if (!recognizer_) recognizer_ = std::make_unique<Recognizer>(state, Context());
    return *recognizer_;
  }

  // The whole recognition pass over the grid.
  void Recognize() { Recognizer(state, Context()).RecognizeRows(); }

  // Reads row i as the pass does, hands it to `handler` in the given state and
  // takes its decision.
  template <typename Handler>
  void Handle(Recognizer& recognizer, int i, int in_state, Handler handler) {
    state.state = ReadingStage(in_state);
    state.row = i;
    recognizer.ReadRowFields(state.row);
    recognizer.ApplyDecision((recognizer.*handler)(state.row));
  }

  // Takes a procedure's decision on row i as the pass does: the stage, and
  // the row pointer `i` moved.
  void Take(int& i, const RowDecision& decision) {
    Rec().ApplyDecision(decision);
    i += decision.move;
  }

  // Reads row r into the state as the pass does before it classifies a row.
  void Read(int r) {
    state.row = r;
    Rec().ReadRowFields(r);
  }

  void Columns(int name, int kikaku, int quantity, int unit, int remarks) {
    state.columns.name = name;
    state.columns.kikaku = kikaku;
    state.columns.quantity = quantity;
    state.columns.unit = unit;
    state.columns.remarks = remarks;
  }

  // The pending record in the order of ResultOf.
  std::string Pending() const {
    const PendingRecord& p = state.pending;
    return ToUtf8(p.row_kind + u"|" + p.name + u"|" + p.kikaku + u"|" + p.quantity + u"|" + p.unit + u"|" +
                  p.detail_number);
  }

  std::string Row(int row) const { return ResultOf(grid, row); }
  std::string Cell(int row, int column) const { return ToUtf8(grid.GetText(row, column)); }

  Grid grid;
  Settings settings;
  RecognitionState state;

 private:
  std::unique_ptr<Recognizer> recognizer_;
};

}  // namespace dz::test
