// The rows that frame a design document: the project name (-999), the
// location (-998), the direct construction cost total (-997) and the breakdown
// headings of levels 1 to 3, whose level comes from leader characters in front
// of the heading or from the heading's indentation.
#include <array>

#include "recognition/recognizer.h"
#include "text/cp932.h"
#include "text/numbers.h"

namespace dz {

namespace {

// A split project name stands when both parts stay below this many bytes.
constexpr size_t kNameBytes = 50;
// Characters of a long project name that go into the 規格.
constexpr size_t kKikakuChars = 100;

// The heading level by the length of the leader run that begins it; a run
// of four leaders is no heading.
constexpr std::array<int, kLongestLeaderRun + 1> kLevelByLeaderRun = {0, 1, 2, 3, 0};

// The project name's title form ("<name>設計書") and label form ("工事名 <name>").
constexpr TextView kDesignDocumentTitle = u"設計書";
constexpr TextView kNameLabel = u"工事名";
// The labels of the location, tried in this order.
constexpr TextView kLocationLabels[] = {u"工事箇所", u"施工場所"};
// The direct cost total, and the common temporary costs it stands above.
constexpr TextView kDirectCostTotalLine = u"直接工事費計";
constexpr TextView kCommonTemporary = u"共通仮設";

}  // namespace

RowDecision Recognizer::ReadProjectName(int i, ReadingStage stage) {
  const int first = i;
  if (stage != ReadingStage::kAwaitProjectName) return {};
  Text& field1 = s_.fields[1];
  PendingRecord& p = s_.pending;

  // Title form: "<project name>設計書".
  if (const size_t at = field1.find(kDesignDocumentTitle); at != kNotFound) {
    MarkRow(i);
    p.row_kind = RowKindText(RowKind::kProjectName);
    p.name = Trim(TextView(field1).substr(0, at));
    s_.current_row = i;
    CommitPendingRow(i, stage);
    return {.next = ReadingStage::kAwaitLocation};  // a line holding both forms gives one project name row
  }

  // Label form: "工事名" followed by the name, or the name on the next line.
  const size_t at = field1.find(kNameLabel);
  if (at == kNotFound) return {};
  p.row_kind = RowKindText(RowKind::kProjectName);
  p.name = Trim(From(field1, at + kNameLabel.size()));
  const Text& field2 = s_.fields[2];
  if (p.name.empty() && field2.empty()) {
    ++i;
    field1 = TrimRight(grid_.GetText(i, col::Field(1)));
    if (!field1.empty()) p.name = Trim(field1);
  }
  if (!field2.empty()) {
    if (!p.name.empty()) {
      p.kikaku = Trim(field2);
    } else {
      p.name = Trim(field2);
    }
  }

  // Split at the first "]" (kept with the name), else at the first blank.
  const Text whole = p.name;
  size_t split = whole.find(u']');
  if (split == kNotFound) split = whole.find(u'\u3000');
  if (split == kNotFound) split = whole.find(u' ');
  bool split_stands = false;
  if (split != kNotFound) {
    const Text name = Trim(TextView(whole).substr(0, split + 1));
    const Text rest(From(whole, split + 1).substr(0, whole.size() - name.size()));
    if (Cp932Length(name) < kNameBytes && Cp932Length(rest) < kNameBytes) {
      p.name = name;
      p.kikaku = rest;
      split_stands = true;
    }
  }
  if (!split_stands) {
    const Text head = CutToBytes(whole, kNameBytes);
    p.name = head;
    if (head.size() < whole.size()) p.kikaku = From(whole, head.size()).substr(0, kKikakuChars);
  }

  MarkRow(i);
  s_.current_row = i;
  CommitPendingRow(i, stage);
  return {.next = ReadingStage::kAwaitLocation, .move = i - first};
}

RowDecision Recognizer::ReadLocation(int i, ReadingStage stage) {
  const int first = i;
  if (stage != ReadingStage::kAwaitLocation) return {};
  Text& field1 = s_.fields[1];
  TextView label;
  size_t at = kNotFound;
  for (TextView candidate : kLocationLabels) {
    at = field1.find(candidate);
    if (at != kNotFound) {
      label = candidate;
      break;
    }
  }
  if (at == kNotFound) return {};

  PendingRecord& p = s_.pending;
  const Text& field2 = s_.fields[2];
  p.row_kind = RowKindText(RowKind::kProjectLocation);
  p.name = Trim(From(field1, at + label.size()));
  if (p.name.empty() && field2.empty()) {
    ++i;
    field1 = TrimRight(grid_.GetText(i, col::Field(1)));
    if (!field1.empty()) p.name = Trim(field1);
  }
  if (p.name.empty() && !field2.empty()) p.name = Trim(field2);

  MarkRow(i);
  s_.current_row = i;
  CommitPendingRow(i, stage);
  field1.clear();
  return {.next = ReadingStage::kAwaitDirectCostTotal, .move = i - first};
}

RowDecision Recognizer::ReadDirectCostTotal(int i) {
  const Text field1 = Trim(s_.fields[1]);
  if (!Contains(field1, kCommonTemporary) && field1 != kDirectCostTotalLine) return {};

  PendingRecord& p = s_.pending;
  if (!p.name.empty() || !p.quantity.empty()) {
    // The open item ends on the row above the total.
    p.TrimTexts();
    s_.current_row = i > 1 ? i - 1 : i;
    CommitPendingRow(i);
  }

  p.row_kind = RowKindText(RowKind::kDirectCostTotal);
  p.name = kDirectCostTotalLine;
  s_.current_row = i;
  MarkRow(i);
  CommitPendingRow(i);
  return {.next = ReadingStage::kCostSummary, .consumed = true};
}

RowDecision Recognizer::ReadLeaderLevel(int i) {
  const int first = i;
  Text& field1 = s_.fields[1];
  const int level = kLevelByLeaderRun[LeadingLeaderRun(field1)];
  if (level == 0) return {};

  PendingRecord& p = s_.pending;
  field1.erase(0, static_cast<size_t>(level));
  p.row_kind = u"-" + IntText(level);
  p.name = field1;
  p.quantity.clear();
  p.unit.clear();

  // A continuation line: no quantity and unit, the name indented by exactly
  // two blanks.
  const int next = i + 1;
  const ColumnPositions& cols = s_.columns;
  if (grid_.GetText(next, 10 + cols.unit).empty() && grid_.GetText(next, 10 + cols.quantity).empty()) {
    const Text& more = grid_.GetText(next, 10 + cols.name);
    if (StartsWith(more, u"  ") && (more.size() < 3 || more[2] != u' ')) {
      p.name = p.name + u" " + Trim(more);
      ++i;
    }
  }

  s_.current_row = i;
  CommitPendingRow(i);
  return {.next = {}, .move = i - first, .consumed = true};
}

void Recognizer::AssignIndentLevel() {
  if (!s_.code.empty()) return;
  PendingRecord& p = s_.pending;
  const int n = CountLeadingSpaces(p.name);
  p.name = TrimRight(p.name);

  std::array<int, 3>& ref = s_.level_indents;
  if (IsRowKind(p.row_kind, RowKind::kHeading1) && ref[0] == -1) {
    ref[0] = n;
  } else if (ref[0] >= 0 && ref[0] < n) {
    if (ref[1] <= 0) {
      ref[1] = n;
      p.row_kind = RowKindText(RowKind::kHeading2);
    } else if (ref[1] < n) {
      p.row_kind = RowKindText(RowKind::kHeading3);
      if (ref[2] == 0) {
        ref[2] = n;
      } else if (ref[2] < n) {
        p.row_kind.clear();  // deeper than level 3 is no heading
      }
    } else {
      p.row_kind = RowKindText(RowKind::kHeading2);
    }
  }

  if (!p.row_kind.empty()) {
    p.quantity.clear();
    p.unit.clear();
  }
}

}  // namespace dz
