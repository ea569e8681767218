/*
 * Keeps a project's .UCH breakdown file and its parallel .UC2 file at equal record counts. Both
 * public functions take images of the two files from DataFiles with OpenTail and then write
 * fixed-length records with PutRecord. OpenBreakdownFiles pads .UC2 with empty records up to
 * .UCH's count. AppendBreakdownRecord adds one filled .UCH record and one empty .UC2 record at the
 * same number.
 */
#include "conversion/breakdown_files.h"

#include "conversion/record_layout.h"
#include "text/utf.h"

namespace dz {

std::string BreakdownFileName(const Text& base_name) { return ToUtf8(base_name) + ".UCH"; }
std::string BreakdownExtraFileName(const Text& base_name) { return ToUtf8(base_name) + ".UC2"; }

namespace {

// The images of the breakdown file and its parallel file.
Failure OpenBothImages(DataFiles& files, const Text& base_name, DataFiles::Tail& uch, DataFiles::Tail& uc2) {
  const Result<DataFiles::Tail> main = files.OpenTail(BreakdownFileName(base_name));
  if (main.failed()) return main.failure;
  const Result<DataFiles::Tail> extra = files.OpenTail(BreakdownExtraFileName(base_name));
  if (extra.failed()) return extra.failure;
  // The outputs are assigned only after both opens have succeeded, so a failure on .UC2 leaves
  // them unchanged.
  uch = main.value;
  uc2 = extra.value;
  return {};
}

}  // namespace

Failure OpenBreakdownFiles(DataFiles& files, const Text& base_name) {
  const RecordLayout& main = BreakdownLayout();
  const RecordLayout& extra = BreakdownExtraLayout();
  DataFiles::Tail uch;
  DataFiles::Tail uc2;
  if (Failure failure = OpenBothImages(files, base_name, uch, uc2); failure.failed()) return failure;
  int64_t lines = RecordCount(uch, main.length);
  const std::string empty = EmptyRecord(extra);
  // For example, with 10 records in .UCH and 7 in .UC2, records 8, 9 and 10 are written; a longer
  // .UC2 is left as it is.
  for (int64_t k = RecordCount(uc2, extra.length) + 1; k <= lines; ++k) PutRecord(uc2, extra.length, k, empty);
  return {};
}

Failure AppendBreakdownRecord(DataFiles& files, const Text& base_name, int32_t code, double quantity,
                              const Text& heading_name) {
  const RecordLayout& main = BreakdownLayout();
  const RecordLayout& extra = BreakdownExtraLayout();
  DataFiles::Tail uch;
  DataFiles::Tail uc2;
  if (Failure failure = OpenBothImages(files, base_name, uch, uc2); failure.failed()) return failure;
  Record record(main);
  record.SetNumber("code", code);
  record.SetNumber("quantity", quantity);
  record.SetText("name", heading_name);
  // Record numbers start at 1, so the new record goes at the current count plus one.
  int64_t k = RecordCount(uch, main.length) + 1;
  PutRecord(uch, main.length, k, record.Bytes());
  // The .UC2 record uses the .UCH number k rather than its own count, which keeps the pair at one
  // number.
  PutRecord(uc2, extra.length, k, EmptyRecord(extra));
  return {};
}

}  // namespace dz
