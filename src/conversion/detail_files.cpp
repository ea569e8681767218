/*
 * Derives the three detail file names from a base name and appends one detail record together with
 * its entries in the two slot files. The record file is opened through OpenTail because its
 * settled front may already be with the stager; the two slot files are opened whole.
 */
#include "conversion/detail_files.h"

#include "conversion/record_layout.h"
#include "text/utf.h"

namespace dz {

std::string DetailFileName(const Text& base_name) { return ToUtf8(base_name) + ".REI"; }
std::string DetailCodeFileName(const Text& base_name) { return ToUtf8(base_name) + kDetailCodeSlots.extension; }
std::string DetailSheetFileName(const Text& base_name) { return ToUtf8(base_name) + kDetailSheetSlots.extension; }

Result<int64_t> WriteDetailRecord(DataFiles& files, const Text& base_name, int32_t code, int32_t parent_sheet,
                                  double quantity) {
  const std::string images[3] = {DetailFileName(base_name), DetailCodeFileName(base_name),
                                 DetailSheetFileName(base_name)};
  // All three images are opened before anything is written, so a failed open leaves none of them
  // changed.
  const Result<DataFiles::Tail> details = files.OpenTail(images[0]);
  if (details.failed()) return details.failure;
  std::string* opened[3] = {};
  for (int i = 1; i < 3; ++i) {
    const Result<std::string*> image = files.Open(images[i]);
    if (image.failed()) return image.failure;
    opened[i] = image.value;
  }
  const RecordLayout& layout = DetailLayout();
  Record detail(layout);
  detail.SetNumber("code", code);
  detail.SetNumber("parent_sheet", parent_sheet);
  detail.SetNumber("quantity", quantity);
  // With 3 whole records, the new detail becomes record 4, and that same number selects its slot
  // in both slot files.
  const int64_t record = RecordCount(details.value, layout.length) + 1;
  PutRecord(details.value, layout.length, record, detail.Bytes());
  PutSlot(*opened[1], kDetailCodeSlots, record, SlotDigits(code, kDetailCodeSlots.slot_width));
  PutSlot(*opened[2], kDetailSheetSlots, record, SlotDigits(parent_sheet, kDetailSheetSlots.slot_width));
  return record;
}

}  // namespace dz
