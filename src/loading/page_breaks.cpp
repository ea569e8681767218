#include "loading/page_breaks.h"

#include <algorithm>
#include <cstdint>

namespace dz {

namespace {

enum class LineKind : uint8_t { kBlank, kBody, kHead, kPageNumber, kPageMark };

struct LineInfo {
  LineKind kind = LineKind::kBlank;
  bool same_as_head = false;  // the line reads as the document's first line
  int number = 0;             // the printed number of a page-number line
};

// At most this many pages in a row may have lost their page-number line.
constexpr int kMostLostPages = 3;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The line without blanks and tabs, in narrow characters; a line of several
// non-blank pieces gets `several` set.
Text Key(TextView line, bool& several) {
  several = false;
  int pieces = 0;
  bool in_piece = false;
  Text key;
  for (char16_t c : line) {
    if (c == u'\t') {
      in_piece = false;
      continue;
    }
    if (c == u' ' || c == u'\u3000') continue;
    if (!in_piece) ++pieces;
    in_piece = true;
    key += c;
  }
  several = pieces > 1;
  return ToNarrow(key);
}

// "3頁" (narrowed, blanks removed): the printed number, or 0.
int PageNumber(const Text& key) {
  if (key.size() < 2 || !EndsWith(key, u"頁")) return 0;
  int number = 0;
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if (!IsDigit(key[i]) || number > 99999) return 0;
    number = number * 10 + (key[i] - u'0');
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

std::vector<LineInfo> Classify(const std::vector<TextView>& lines) {
  std::vector<LineInfo> info(lines.size());
  // The office line heads every page: the first line of the document, when
  // it repeats. Only its key is kept; each line is compared as it is read.
  Text head;
  bool head_possible = true;  // until the first line proves to be no office line
  size_t head_count = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool several = false;
    const Text key = Key(lines[i], several);
    if (key.empty()) continue;
    info[i].kind = LineKind::kBody;
    if (!several) {
      if (int n = PageNumber(key)) {
        info[i].kind = LineKind::kPageNumber;
        info[i].number = n;
      } else if (IsPageMark(key)) {
        info[i].kind = LineKind::kPageMark;
      }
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
  return info;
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
  auto open_page = [&] {
    ++page;
    body = false;
  };
  for (size_t i = 0; i < info.size(); ++i) {
    const LineInfo& line = info[i];
    if (line.kind != LineKind::kBlank && close_pending) {
      open_page();
      close_pending = false;
    }
    switch (line.kind) {
      case LineKind::kBlank:
        break;
      case LineKind::kPageNumber:
        if (numbers_at_foot) {
          close_pending = true;
        } else if (body) {
          open_page();
        }
        // A page whose number line the tool lost still counts; a number far
        // ahead of the count is no guide.
        if (line.number > page && line.number <= page + kMostLostPages) page = line.number;
        break;
      case LineKind::kPageMark:
      case LineKind::kHead:
        if (body) open_page();
        break;
      case LineKind::kBody:
        body = true;
        break;
    }
    pages[i] = page;
  }
  // A last page of furniture only (a mark at the foot of the last page) is no page.
  if (page > 1 && !body) {
    for (size_t i = info.size(); i-- > 0 && pages[i] == page;) pages[i] = page - 1;
  }
  return pages;
}

}  // namespace dz
