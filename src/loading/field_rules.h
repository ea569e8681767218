// The rewriting rules that clean the loaded text fields: the rules applied to
// each field as its line is read, the cleaning rules applied to every cell
// after all lines are in.
#pragma once

#include <unordered_map>
#include <vector>

#include "grid/document_mode.h"
#include "grid/grid.h"

namespace dz {

// The texts whose fields the cleaning empties, ready to be looked for in
// many fields: only the positions where an entry's first character stands
// are compared.
class IgnoreList {
 public:
  explicit IgnoreList(std::vector<Text> entries);
  // True when some non-empty entry occurs in `text`.
  bool FoundIn(TextView text) const;

 private:
  CharacterSet starts_;  // the characters some entry begins with
  // The entries by their first character: a character begins few of them.
  std::unordered_map<char16_t, std::vector<Text>> entries_by_start_;
};

struct FieldRuleContext {
  DocumentMode document_mode = DocumentMode::kNormal;
  int water_works_offset = 300;
  const IgnoreList* ignore_list = nullptr;
  Text* ignored_strings = nullptr;  // discarded texts are appended here
  int* ignored_count = nullptr;
};

// A field of these characters only is a figure: no rule but the final
// decision of the cleaning can change it (the rules look for letters, kana,
// kanji, blanks, brackets, "?" and "~"), and it is narrow already.
constexpr TextView kFigureCharacters = u"0123456789.,+-/%";
bool IsFigure(TextView field);

// The rules for one field as its line is read (trailing blanks already removed).
Text CleanFieldAsRead(Text field, const FieldRuleContext& context);

// The cleaning rules for text field k of grid row `row` (the field already trimmed
// and narrowed). May read and change column 11 of the previous row. Returns
// the text to write back.
Text RewriteGridField(Text field, int k, int row, Grid& grid, const FieldRuleContext& context);

// The whole cleaning of a grid cell: text field k of `row` trimmed, narrowed
// and rewritten. False when the cell stays as it is; else `cleaned` holds its
// new text. A figure is cleaned without a copy.
bool CleanGridCell(TextView cell, int k, int row, Grid& grid, const FieldRuleContext& context, Text& cleaned);

}  // namespace dz
