// Internal to src/recognition and its tests. The state that the recognition
// pass carries from row to row and shares with its classifiers.
#pragma once

#include <array>
#include <vector>

#include "grid/row_kinds.h"
#include "recognition/recognition.h"
#include "text/strings.h"

namespace dz {

// The item being assembled until CommitPendingRow writes it into a grid row.
struct PendingRecord {
  Text row_kind;       // column 1
  Text name;           // column 2
  Text kikaku;  // column 3 (規格)
  Text quantity;       // column 4
  Text unit;           // column 5, normalised on commit
  Text detail_number;  // column 6
  Text sheet_title;    // column 8
  int indent = 0;      // leading blanks of the name's text field (not written)

  // Trims the texts an item line leaves with blanks around them.
  void TrimTexts() {
    quantity = Trim(quantity);
    name = Trim(name);
    kikaku = Trim(kikaku);
    unit = Trim(unit);
  }
};

// Text-field numbers of the headers of the current sheet's column header line.
struct ColumnPositions {
  int name = 1;  // "名称", never below 1
  int kikaku = 0;  // "規格"
  int quantity = 0;       // "数量"
  int unit = 0;           // "単位"
  int remarks = 0;        // "摘要", "備考" or "明細単価番号"
  bool unit_price_number_layout = false;  // text field 1 of the header line is "単価番号"
};

struct RecognitionState {
  // The most text fields a row is read with (the grid holds fewer; the rest
  // read empty).
  static constexpr int kMaxReadFields = 30;

  // Where the pass believes it is.
  ReadingStage state = ReadingStage::kAwaitProjectName;

  // The current row as ReadRowFields read it: fields[k] is text field k
  // (column 10 + k), right-trimmed; fields[0] and fields past the field count
  // are empty.
  std::array<Text, kMaxReadFields + 1> fields;
  int field_count = 0;
  Text code;  // column 9, right-trimmed

  PendingRecord pending;
  Text last_row_kind_written;
  ColumnPositions columns;
  Text header_line_text;
  Text current_detail_sheet_number;

  // The sheet goes on on a new page: its lines are passed over until its total.
  int skip = 0;
  bool lettered = false;      // lettered layout flag
  bool heading_seen = false;  // set and cleared by DetectLetteredLayout
  int sheet_kind = 0;         // 0..2, index into the detail line limits
  int t_start = 1000;
  int c_start = 2000;
  int s_start = 3000;

  // Separate-works flag of every grid row (index = row; index 0 unused).
  std::vector<int> separate_flags;
  int separate_works_mode = 0;
  // Rows of the sheets that the last post-pass found no item for, in row order,
  // and its warnings about them.
  std::vector<int> unlinked_sheet_rows;
  std::vector<RecognitionWarning> warnings;
  bool separate_works_seen = false;

  std::array<int, 3> level_indents = {-1, 0, 0};
  int work_type_row = 0;
  int restart_row = 0;
  int reread_count = 0;

  int line_count = 0;
  bool resplit_done = false;

  int row = 0;          // the row pointer
  int current_row = 0;  // the grid's current row, where a commit starts looking
};

}  // namespace dz
