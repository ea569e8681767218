// check: the review list of a document, as text, tab-separated lines or JSON,
// with the mechanical fixes applied on request.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "platform/console.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz::cli {

namespace {

// Filled by the options of AddCheckCommand before RunCheck runs; exactly one of input and grid may
// be set, an empty fix means no fixes, and grid_out only picks where the grid is written.
struct CheckArgs {
  std::string input;
  std::string grid;
  int mode = 0;
  std::string config_dir;
  std::string format = "text";
  std::string fix;
  std::string grid_out;
};

// "3,4" -> the kinds 3 and 4; false with a message for a kind that is no
// number of the list or has no fix.
bool ParseFixKinds(const std::string& list, std::vector<FindingKind>& kinds) {
  // Splits at commas; each piece must be read whole as a kind number, so "3x" is refused because
  // stoi stops after one character and used (1) differs from the piece's length (2).
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t used = 0;
    int number = 0;
    try {
      number = std::stoi(item, &used);
    } catch (const std::exception&) {
      // Text that is not a number, or is too large for int, leaves used at 0, which no non-empty
      // piece matches.
      used = 0;
    }
    const std::optional<FindingKind> kind = used == item.size() ? KindFromNumber(number) : std::nullopt;
    if (!kind) {
      PrintErr("--fix wants kind numbers from 1 to " + std::to_string(kFindingKindCount) + ", not \"" + item +
               "\".\n");
      return false;
    }
    if (!HasFix(*kind)) {
      PrintErr(u"--fix: " + Text(KindName(*kind)) + u" (" + IntText(number) +
               u") has no mechanical fix; the kinds with one are 3, 4, 5 and 8.\n");
      return false;
    }
    kinds.push_back(*kind);
  }
  // False also when the list yields no kind at all.
  return !kinds.empty();
}

std::string JsonString(const Text& text) {
  std::string out = "\"";
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Cells may hold tabs and line breaks; a tab-separated line keeps one finding.
Text OneLine(const Text& text) { return ReplaceAll(ReplaceAll(ReplaceAll(text, u"\t", u" "), u"\r", u" "), u"\n", u" "); }

// One finding per line: row, column, kind number and message, separated by tabs, with no header
// and no summary.
void PrintTsv(const std::vector<Finding>& findings) {
  Text out;
  for (const Finding& f : findings) {
    out += IntText(f.row) + u"\t" + IntText(f.col) + u"\t" + IntText(KindNumber(f.kind)) + u"\t" + OneLine(f.message) +
           u"\n";
  }
  PrintOut(out);
}

void PrintText(const std::vector<Finding>& findings) {
  Text out;
  for (const Finding& f : findings) {
    out += u"row " + IntText(f.row) + u", column " + IntText(f.col) + u": " + Text(KindName(f.kind)) + u": " +
           OneLine(f.message) + u"\n";
  }
  // counts is indexed by kind number from 1 to kFindingKindCount; kinds with no finding are left
  // out of the text summary.
  const KindCounts counts = CountByKind(findings);
  for (int k = 1; k <= kFindingKindCount; ++k) {
    const FindingKind kind = *KindFromNumber(k);
    if (counts[static_cast<size_t>(k)] > 0)
      out += IntText(k) + u" " + Text(KindName(kind)) + u": " + IntText(counts[static_cast<size_t>(k)]) + u"\n";
  }
  out += ReviewSummaryLine(findings) + u"\n";
  PrintOut(out);
}

// Builds the JSON by hand: a findings array, then a counts object keyed by every kind number with
// zeros included, then the total; with no findings the array prints as [].
void PrintJson(const std::vector<Finding>& findings) {
  std::string out = "{\"findings\": [";
  bool first = true;
  for (const Finding& f : findings) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "  {\"row\": " + std::to_string(f.row) + ", \"column\": " + std::to_string(f.col) +
           ", \"kind\": " + std::to_string(KindNumber(f.kind)) + ", \"kind_name\": " +
           JsonString(Text(KindName(f.kind))) + ", \"message\": " + JsonString(f.message) +
           ", \"evidence\": " + JsonString(f.evidence) + "}";
  }
  out += findings.empty() ? "],\n" : "\n],\n";
  const KindCounts counts = CountByKind(findings);
  out += " \"counts\": {";
  for (int k = 1; k <= kFindingKindCount; ++k) {
    out += (k > 1 ? ", \"" : "\"") + std::to_string(k) + "\": " + std::to_string(counts[static_cast<size_t>(k)]);
  }
  out += "},\n \"total\": " + std::to_string(findings.size()) + "}\n";
  WriteOutput(out);
}

int RunCheck(const CheckArgs& args) {
  // Equal emptiness means both or neither was given; either way the command is refused.
  if (args.input.empty() == args.grid.empty()) {
    PrintErr("Give either a text file (INPUT.txt) or a grid file (--grid), not both.\n");
    return kFailed;
  }
  std::vector<FindingKind> fix_kinds;
  // The fix list is checked before any settings or document are read, so a wrong --fix fails at
  // once.
  if (!args.fix.empty() && !ParseFixKinds(args.fix, fix_kinds)) return kFailed;

  DocumentSession session;
  OpenSession(session, args.config_dir, args.mode);
  if (!args.grid.empty()) {
    // The grid as saved, corrections included, as `convert --grid` converts it.
    if (const Failure failure = session.OpenGrid(args.grid); failure.failed()) {
      PrintErr(FailureText(failure) + "\n");
      return kFailed;
    }
    // A grid file is reviewed here; the text path is reviewed inside LoadDocument.
    session.ReviewDocument();
  } else if (!LoadDocument(session, args.input)) {
    return kFailed;
  }

  if (!fix_kinds.empty()) {
    int fixed = 0;
    // Each requested finding gets its own edit and counts as fixed only when the edit reports a
    // change.
    for (const Finding& finding : session.findings()) {
      const bool asked = std::find(fix_kinds.begin(), fix_kinds.end(), finding.kind) != fix_kinds.end();
      if (asked && !session.Edit([&](Grid& grid) { return FixFinding(grid, finding); }).Empty()) ++fixed;
    }
    // The list is rebuilt so that the output and the exit status show what the fixes left.
    session.ReviewDocument();
    PrintErr(u"fixed: " + IntText(fixed) + (fixed == 1 ? u" finding\n" : u" findings\n"));
  }
  if (!fix_kinds.empty() || !args.grid_out.empty()) {
    // The target is --grid-out, else the grid file that was read, which is then overwritten, else
    // the input path plus .grid (a.txt gives a.txt.grid).
    const std::string out =
        !args.grid_out.empty() ? args.grid_out : (!args.grid.empty() ? args.grid : args.input + ".grid");
    if (const Failure failure = session.SaveGrid(out); failure.failed()) {
      PrintErr(FailureText(failure) + "\n");
      return kFailed;
    }
    PrintErr(u"grid file: " + FromUtf8(out) + u"\n");
  }

  if (args.format == "tsv") {
    PrintTsv(session.findings());
  } else if (args.format == "json") {
    PrintJson(session.findings());
  } else {
    PrintText(session.findings());
  }
  // Exit status 4 whenever a finding remains, even after fixes; 0 only for an empty list.
  return session.findings().empty() ? kOk : kFindings;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& status) {
  // The arguments live in a shared pointer that the callback holds, so they outlive this function;
  // status is captured by reference and must outlive the parse.
  auto args = std::make_shared<CheckArgs>();
  CLI::App* check = app.add_subcommand(
      "check", "List the rows to check after the recognition (exit status 0: none, 4: some, other: error)");
  check->add_option("input", args->input, "the text file (*.txt), loaded and recognised first");
  check->add_option("--grid", args->grid, "a grid file (from load, recognize or check), reviewed as it stands");
  check->add_option("--mode", args->mode, "document mode for a text file: 0 normal, 1 double detail numbers, 2 water works")
      ->transform(WholeNumberFrom(0, 2));
  check->add_option("--config-dir", args->config_dir, "folder of the settings files (default: the program's folder)");
  check->add_option("--format", args->format, "text (default), tsv (row, column, kind, message) or json")
      ->check(CLI::IsMember({"text", "tsv", "json"}));
  check->add_option("--fix", args->fix,
                    "apply the fixes of these kinds (3 単位数量, 4 引出線, 5 見出しの臨時単価, 8 項目になった見出し; e.g. 3,4) "
                    "and write the grid");
  check->add_option("--grid-out", args->grid_out,
                    "where to write the grid (default with --fix: the grid file, or INPUT followed by .grid)");
  check->callback([args, &status] { status = RunCheck(*args); });
}

}  // namespace dz::cli
