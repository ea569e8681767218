#include "loading/page_breaks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace dz {

namespace {

enum class LineKind : uint8_t { kBlank, kBody, kHead, kPageNumber, kPageMark };

struct LineInfo {
  LineKind kind = LineKind::kBlank;
  bool same_as_head = false;  // the line reads as the document's first line
  int number = 0;             // the printed page number the line carries
};

// At most this many pages in a row may have lost their page-number line.
constexpr int kMostLostPages = 3;
// A bare page number has at most this many digits.
constexpr size_t kPageNumberDigits = 5;
// A run of bare numbers counting up reads as page numbers from this length on.
constexpr int kShortestBareNumberRun = 2;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A line taken apart: its non-blank pieces joined without blanks and tabs, in
// narrow characters, and where its last piece begins.
struct LineKey {
  Text key;
  int pieces = 0;
  size_t last_piece = 0;  // where the last piece begins in `key`
  int last_cell = 0;      // the 1-based cell of the last piece
};

// Takes `line` apart into `k`, reusing its storage and that of `compact` (the
// pieces before narrowing) from line to line.
void ReadKey(TextView line, LineKey& k, Text& compact) {
  k.pieces = 0;
  k.last_piece = 0;
  k.last_cell = 0;
  compact.clear();
  bool in_piece = false;
  int cell = 1;
  for (char16_t c : line) {
    if (c == u'\t') {
      in_piece = false;
      ++cell;
      continue;
    }
    if (c == u' ' || c == u'\u3000') continue;
    if (!in_piece) {
      ++k.pieces;
      k.last_piece = compact.size();
      k.last_cell = cell;
    }
    in_piece = true;
    compact += c;
  }
  // Narrowed piece by piece: a voiced katakana becomes two characters.
  k.key.clear();
  AppendNarrow(k.key, TextView(compact).substr(0, k.last_piece));
  const size_t last_piece = k.key.size();
  AppendNarrow(k.key, TextView(compact).substr(k.last_piece));
  k.last_piece = last_piece;
}

LineKey Key(TextView line) {
  LineKey k;
  Text compact;
  ReadKey(line, k, compact);
  return k;
}

// "3頁" (narrowed, blanks removed): the printed number, or 0.
int PageNumber(TextView key) {
  if (key.size() < 2 || !EndsWith(key, u"頁")) return 0;
  int number = 0;
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if (!IsDigit(key[i]) || number > 99999) return 0;
    number = number * 10 + (key[i] - u'0');
  }
  return number;
}

// "3" (narrowed, blanks removed): a whole number without a leading zero, or 0.
int BareNumber(TextView key) {
  if (key.empty() || key.size() > kPageNumberDigits || key[0] == u'0') return 0;
  int number = 0;
  for (char16_t c : key) {
    if (!IsDigit(c)) return 0;
    number = number * 10 + (c - u'0');
  }
  return number;
}

// "工事明(1)", "A(2)" (a short label and a bracketed number) or "M0012".
bool IsPageMark(const Text& key) {
  if (key.size() == 5 && key[0] == u'M') return true;
  if (key.size() > 12 || !EndsWith(key, u")")) return false;
  size_t open = key.rfind(u'(');
  if (open == Text::npos || open == 0 || open + 2 >= key.size()) return false;
  for (size_t i = open + 1; i + 1 < key.size(); ++i)
    if (!IsDigit(key[i])) return false;
  for (size_t i = 0; i < open; ++i)
    if (IsDigit(key[i])) return false;
  return true;
}

// A line that ends in a page number after other text ("富岳土木事務所 … 3頁").
struct NumberedLine {
  size_t line;
  Text before;  // the text before the number
  int number;
};

// A line that holds nothing but a whole number, in a cell right of the first.
struct BareNumberLine {
  size_t line;
  int cell;
  int number;
};

// Office lines that end in their page number: the same text before the
// number on two lines or more makes them page heads.
void FindNumberedHeads(const std::vector<NumberedLine>& numbered, std::vector<LineInfo>& info) {
  std::unordered_map<Text, int> count;
  for (const NumberedLine& n : numbered) ++count[n.before];
  for (const NumberedLine& n : numbered) {
    if (count[n.before] < 2) continue;
    info[n.line].kind = LineKind::kHead;
    info[n.line].number = n.number;
  }
}

// Bare page numbers: the longest run of bare numbers in one cell that counts
// up by one from line to line. A quantity alone on its line (a sheet's base
// quantity) does not count up.
void FindBareNumbers(const std::vector<BareNumberLine>& bare, std::vector<LineInfo>& info) {
  struct Run {
    int length = 0;
    size_t previous = 0;  // index in `bare` of the number one less, when length > 1
  };
  std::map<std::pair<int, int>, size_t> latest;  // (cell, number) -> its last index in `bare`
  std::vector<Run> runs(bare.size());
  size_t best_end = 0;
  int best_length = 0;
  for (size_t k = 0; k < bare.size(); ++k) {
    runs[k] = {1, 0};
    if (auto before = latest.find({bare[k].cell, bare[k].number - 1}); before != latest.end()) {
      runs[k] = {runs[before->second].length + 1, before->second};
    }
    latest[{bare[k].cell, bare[k].number}] = k;
    if (runs[k].length > best_length) {
      best_length = runs[k].length;
      best_end = k;
    }
  }
  if (best_length < kShortestBareNumberRun) return;
  for (size_t k = best_end;; k = runs[k].previous) {
    info[bare[k].line].kind = LineKind::kPageNumber;
    info[bare[k].line].number = bare[k].number;
    if (runs[k].length == 1) break;
  }
}

std::vector<LineInfo> Classify(const std::vector<TextView>& lines) {
  std::vector<LineInfo> info(lines.size());
  std::vector<NumberedLine> numbered;
  std::vector<BareNumberLine> bare;
  // The office line heads every page: the first line of the document, when
  // it repeats. Only its key is kept; each line is compared as it is read.
  Text head;
  bool head_possible = true;  // until the first line proves to be no office line
  size_t head_count = 0;
  LineKey k;
  Text compact;
  for (size_t i = 0; i < lines.size(); ++i) {
    ReadKey(lines[i], k, compact);
    const Text& key = k.key;
    if (key.empty()) continue;
    info[i].kind = LineKind::kBody;
    const TextView last_piece = TextView(key).substr(k.last_piece);
    if (k.pieces == 1) {
      if (int n = PageNumber(key)) {
        info[i].kind = LineKind::kPageNumber;
        info[i].number = n;
      } else if (IsPageMark(key)) {
        info[i].kind = LineKind::kPageMark;
      } else if (int bare_number = BareNumber(key); bare_number > 0 && k.last_cell >= 2) {
        bare.push_back({i, k.last_cell, bare_number});
      }
    } else if (int n = PageNumber(last_piece)) {
      numbered.push_back({i, key.substr(0, k.last_piece), n});
    }
    if (!head_possible) continue;
    if (head.empty()) {
      if (info[i].kind != LineKind::kBody) {
        head_possible = false;
        continue;
      }
      head = key;
    }
    if (key == head) {
      ++head_count;
      info[i].same_as_head = true;
    }
  }
  if (head_count >= 2)
    for (LineInfo& line : info)
      if (line.kind == LineKind::kBody && line.same_as_head) line.kind = LineKind::kHead;
  FindNumberedHeads(numbered, info);
  FindBareNumbers(bare, info);
  return info;
}

// True when every line of the last page that is not furniture reads as the
// first line of an earlier page: the head of a page that has nothing of its own.
bool OnlyRepeatsPageOpeners(const std::vector<TextView>& lines, const std::vector<LineInfo>& info,
                            const std::vector<size_t>& page_openers) {
  if (page_openers.size() < 2) return false;
  std::unordered_set<Text> openers;
  for (size_t k = 0; k + 1 < page_openers.size(); ++k) openers.insert(Key(lines[page_openers[k]]).key);
  for (size_t i = page_openers.back(); i < lines.size(); ++i) {
    if (info[i].kind == LineKind::kBody && !openers.count(Key(lines[i]).key)) return false;
  }
  return true;
}

}  // namespace

std::vector<int> PagesOfLines(const std::vector<TextView>& lines) {
  const std::vector<LineInfo> info = Classify(lines);

  // The first page number decides whether the numbers stand at the foot of
  // their pages: "1頁" after the first page's lines closes page 1.
  bool numbers_at_foot = false;
  bool seen_body = false;
  for (const LineInfo& line : info) {
    if (line.kind == LineKind::kPageNumber) {
      numbers_at_foot = seen_body && line.number == 1;
      break;
    }
    if (line.kind == LineKind::kBody) seen_body = true;
  }

  std::vector<int> pages(lines.size(), 1);
  int page = 1;
  bool body = false;          // the current page has lines of its own
  bool close_pending = false;  // a foot page number closed the page
  std::vector<size_t> page_openers;  // the first line of every page after the first
  auto open_page = [&](size_t line) {
    ++page;
    body = false;
    page_openers.push_back(line);
  };
  // A page whose number line the tool lost still counts; a number far ahead
  // of the count is no guide.
  auto follow_number = [&](int number) {
    if (number > page && number <= page + kMostLostPages) page = number;
  };
  for (size_t i = 0; i < info.size(); ++i) {
    const LineInfo& line = info[i];
    if (line.kind != LineKind::kBlank && close_pending) {
      open_page(i);
      close_pending = false;
    }
    switch (line.kind) {
      case LineKind::kBlank:
        break;
      case LineKind::kPageNumber:
        if (numbers_at_foot) {
          close_pending = true;
        } else if (body) {
          open_page(i);
        }
        follow_number(line.number);
        break;
      case LineKind::kPageMark:
      case LineKind::kHead:
        if (body) open_page(i);
        follow_number(line.number);
        break;
      case LineKind::kBody:
        body = true;
        break;
    }
    pages[i] = page;
  }
  // A last page of furniture only (a mark at the foot of the last page, or the
  // office line after the last page number) is no page.
  if (page > 1 && (!body || OnlyRepeatsPageOpeners(lines, info, page_openers))) {
    for (size_t i = info.size(); i-- > 0 && pages[i] == page;) pages[i] = page - 1;
  }
  return pages;
}

}  // namespace dz
