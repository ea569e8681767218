// A small grid of loaded lines for tests of the recognition pass: each row is
// given as its text fields (UTF-8) and an optional code for column 9.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "recognition/recognizer.h"
#include "text/utf.h"

namespace dz {

struct LoadedLine {
  LoadedLine(std::vector<std::string> line_fields = {}, std::string line_code = {})
      : fields(std::move(line_fields)), code(std::move(line_code)) {}
  std::vector<std::string> fields;
  std::string code;
};

class RowFixture : public ::testing::Test {
 protected:
  // Appends the lines as loaded rows: column 10 the field count, columns 11..
  // the fields.
  void Load(const std::vector<LoadedLine>& lines) {
    for (const LoadedLine& line : lines) {
      const int row = grid.RowCount() + 1;
      grid.SetRowCount(row);
      grid.SetInt(row, col::kFieldCount, static_cast<int64_t>(line.fields.size()));
      for (size_t k = 0; k < line.fields.size(); ++k) {
        grid.SetText(row, col::Field(static_cast<int>(k) + 1), U(line.fields[k]));
      }
      grid.SetText(row, col::kCode, U(line.code));
    }
    state.separate_flags.assign(static_cast<size_t>(grid.RowCount()) + 1, 0);
  }

  RecognitionContext Context() {
    RecognitionContext context;
    context.grid = &grid;
    context.settings = &settings;
    context.loaded_lines = grid.RowCount();
    return context;
  }

  void Recognize() { Recognizer(state, Context()).RecognizeRows(); }

  // Reads row i as the pass does and hands it to `handler` in the given state.
  template <typename Handler>
  void Handle(Recognizer& recognizer, int i, int in_state, Handler handler) {
    state.state = in_state;
    state.row = i;
    recognizer.ReadRowFields(state.row);
    (recognizer.*handler)(state.row);
  }

  std::string Cell(int row, int column) const { return ToUtf8(grid.GetText(row, column)); }

  Grid grid;
  Settings settings;
  RecognitionState state;
};

}  // namespace dz
