/*
 * Builds the project's unit-price file names, appends records to .RDM and writes slot k of .RX,
 * .RX2 and .RX3 for record k. It also keeps UnitPriceIndex, an in-memory map per .RX file name
 * from slot text to the slots that hold it. That map is rebuilt whenever the image object or its
 * size differs from the last call. Find answers slot-width keys from the map directly; it searches
 * longer keys once and keeps their hits, and Put then updates those hits on each .RX write. All
 * .RX writes must therefore go through Put.
 */
#include "conversion/unit_price_files.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "conversion/record_layout.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {

std::string UnitPriceFileName(const Text& base_name) { return ToUtf8(base_name) + ".RDM"; }
std::string UnitPriceCodeFileName(const Text& base_name) { return ToUtf8(base_name) + kUnitPriceCodeSlots.extension; }
std::string SheetCodeFileName(const Text& base_name) { return ToUtf8(base_name) + kSheetCodeSlots.extension; }
std::string SecondCodeFileName(const Text& base_name) { return ToUtf8(base_name) + kSecondCodeSlots.extension; }

namespace {

// Nonnegative codes of up to slot_width digits give a key of exactly the slot width. Find treats
// any longer formatted code as a long key.
std::string CodeKey(int32_t code) { return ToUtf8(FormatZeroPadded(code, kUnitPriceCodeSlots.slot_width)); }

// The name or 規格 as stored: without half-width and full-width
// blanks, cut to the 30-byte field.
Text Squeezed(const Text& text) {
  Text copy = text;
  return CutToBytes(RemoveSpaces(copy), 30);
}

// The 規格 with its full-width blanks made half-width.
Text HalfBlanks(const Text& text) { return ReplaceAll(text, u"\u3000", u" "); }

// The part of the 規格 beyond its 30th character.
Text Overflow(const Text& kikaku) {
  Text text = HalfBlanks(kikaku);
  // Counts characters after full-width blanks become half-width, while Squeezed removes blanks and
  // cuts by bytes. For example, a 34-character 規格 gives its last 4 characters, and one of 30 or
  // fewer gives an empty text.
  return text.size() > 30 ? Right(text, text.size() - 30) : Text();
}

// The three slots of record k.
Failure IndexRecord(DataFiles& files, UnitPriceIndex& index, const Text& base_name, int64_t k, const Record& record) {
  // All three slot files are opened before the first slot is written, so an open failure returns
  // with no slot of record k written.
  const std::string rx_name = UnitPriceCodeFileName(base_name);
  const Result<std::string*> code_image = files.Open(rx_name);
  if (code_image.failed()) return code_image.failure;
  const Result<std::string*> sheet_code_image = files.Open(SheetCodeFileName(base_name));
  if (sheet_code_image.failed()) return sheet_code_image.failure;
  const Result<std::string*> second_code_image = files.Open(SecondCodeFileName(base_name));
  if (second_code_image.failed()) return second_code_image.failure;
  std::string* rx = code_image.value;
  std::string* rx2 = sheet_code_image.value;
  std::string* rx3 = second_code_image.value;
  // .RX is written through the index so that its map and held long-key hits follow the new text.
  // .RX2 and .RX3 are not indexed and are written with PutSlot directly.
  index.Put(rx_name, *rx, k,
            SlotDigits(static_cast<int64_t>(record.GetNumber("code")), kUnitPriceCodeSlots.slot_width));
  PutSlot(*rx2, kSheetCodeSlots, k, record.GetBytes("sheet_code"));
  PutSlot(*rx3, kSecondCodeSlots, k, record.GetBytes("second_code"));
  return {};
}

// Appends the record to .RDM and indexes it; its number.
Result<int64_t> AppendUnitPrice(DataFiles& files, UnitPriceIndex& index, const Text& base_name, const Record& record) {
  const RecordLayout& layout = UnitPriceLayout();
  const std::string name = UnitPriceFileName(base_name);
  const Result<DataFiles::Tail> image = files.OpenTail(name);
  if (image.failed()) return image.failure;
  const DataFiles::Tail& rdm = image.value;
  // Only whole records count; the new record takes the next number.
  const int64_t count = RecordCount(rdm, layout.length);
  // Record numbers are capped at INT32_MAX because StartUnitPriceSheet returns them as int32_t and
  // MarkSundryLine takes them as int32_t.
  if (count + 1 > INT32_MAX) {
    Failure full;
    full.code = FailureCode::kFileFull;
    full.file = name;
    full.record = count;
    return full;
  }
  // The same number k is both the .RDM record number and the slot number in each of the three slot
  // files.
  const int64_t k = count + 1;
  PutRecord(rdm, layout.length, k, record.Bytes());
  if (Failure failure = IndexRecord(files, index, base_name, k, record); failure.failed()) return failure;
  return k;
}

}  // namespace

// ---- index

namespace {

int64_t SlotCount(size_t image_size, const SlotLayout& l) {
  // Counts whole records only, so a trailing partial record adds no slots. For example, an image
  // 2.5 records long gives the slots of 2 records.
  return static_cast<int64_t>(image_size / static_cast<size_t>(l.record_length)) * l.slots_per_record;
}

// Where slot k's text begins in the image.
size_t SlotOffset(const SlotLayout& l, int64_t k) {
  const SlotPlace place = SlotPlaceOf(l, k);
  // SlotPlaceOf gives a 1-based record and position, and both are turned into a 0-based byte
  // offset here.
  return static_cast<size_t>(place.record - 1) * static_cast<size_t>(l.record_length) +
         static_cast<size_t>(place.position - 1);
}

// True when the key's text begins at slot k and ends within its record.
bool HitsAt(const std::string& image, const SlotLayout& l, int64_t k, std::string_view key) {
  // A key may not run past the end of its slot's record, even when the image continues into the
  // next record.
  if (SlotPlaceOf(l, k).position - 1 + static_cast<int64_t>(key.size()) > l.record_length) return false;
  return image.compare(SlotOffset(l, k), key.size(), key) == 0;
}

// Keeps the list ascending; an equal value is inserted again rather than skipped.
void InsertSorted(std::vector<int64_t>& list, int64_t k) { list.insert(std::lower_bound(list.begin(), list.end(), k), k); }

// Removes one occurrence of k, and nothing when k is absent.
void EraseSorted(std::vector<int64_t>& list, int64_t k) {
  auto at = std::lower_bound(list.begin(), list.end(), k);
  if (at != list.end() && *at == k) list.erase(at);
}

// Long keys of up to this many characters are held with their hits; longer
// ones (no code is written so) are searched at every lookup.
constexpr size_t kHeldKeyLength = 31;

// The longest long key held (0: none).
int LongestHeld(uint32_t lengths) { return lengths == 0 ? 0 : 31 - std::countl_zero(lengths); }

}  // namespace

UnitPriceIndex::FileIndex& UnitPriceIndex::Current(const std::string& file_name, const std::string& image) {
  FileIndex& f = files_[file_name];
  // The cached map is reused only while the same string object has the same length. Put keeps
  // f.size current after its own writes.
  if (f.image == &image && f.size == image.size()) return f;
  f.image = &image;
  f.size = image.size();
  // Held long keys are dropped together with the slot map, because their hit sets describe the old
  // image.
  f.slots.clear();
  f.long_keys.clear();
  f.long_key_lengths = 0;
  const SlotLayout& l = kUnitPriceCodeSlots;
  const int64_t slots = SlotCount(image.size(), l);
  // Slots are visited in ascending order, so each list is built already sorted, which is what
  // InsertSorted and EraseSorted rely on.
  for (int64_t k = 1; k <= slots; ++k) f.slots[SlotAt(image, l, k)].push_back(k);
  return f;
}

int64_t UnitPriceIndex::Find(const std::string& file_name, const std::string& image, const std::string& key) {
  FileIndex& f = Current(file_name, image);
  const SlotLayout& l = kUnitPriceCodeSlots;
  const size_t width = static_cast<size_t>(l.slot_width);
  // A key shorter than a slot can never match at a slot boundary.
  if (key.size() < width) return 0;
  auto it = f.slots.find(key.substr(0, width));
  // Returns the lowest slot holding the key, which is the front of the ascending list.
  if (key.size() == width) return it == f.slots.end() || it->second.empty() ? 0 : it->second.front();
  // A longer key reaches into the following slots of the same record.
  auto held = f.long_keys.find(key);
  if (held == f.long_keys.end()) {
    std::set<int64_t> hits;
    if (it != f.slots.end()) {
      for (int64_t k : it->second) {
        if (!HitsAt(image, l, k, key)) continue;
        // Keys over 31 characters are not held, so the first hit in ascending order is returned at
        // once.
        if (key.size() > kHeldKeyLength) return k;
        hits.insert(k);
      }
    }
    if (key.size() > kHeldKeyLength) return 0;
    // The key is held even with no hits, so that later Put calls can add slots that come to match
    // it.
    held = f.long_keys.emplace(key, std::move(hits)).first;
    f.long_key_lengths |= uint32_t{1} << key.size();
  }
  return held->second.empty() ? 0 : *held->second.begin();
}

void UnitPriceIndex::FollowHits(FileIndex& f, const std::string& image, int64_t s, bool hits) {
  const SlotLayout& l = kUnitPriceCodeSlots;
  const size_t at = SlotOffset(l, s);
  // Room is the number of bytes from the slot's start to the end of its record; a held key longer
  // than that cannot start at s.
  const size_t room = static_cast<size_t>(l.record_length - (SlotPlaceOf(l, s).position - 1));
  for (int n = l.slot_width + 1; n <= LongestHeld(f.long_key_lengths); ++n) {
    if (!(f.long_key_lengths & (uint32_t{1} << n))) continue;
    // Lengths are tried in ascending order, so once one exceeds the room every later one does too.
    if (static_cast<size_t>(n) > room) break;
    auto held = f.long_keys.find(image.substr(at, static_cast<size_t>(n)));
    if (held == f.long_keys.end()) continue;
    if (hits) {
      held->second.insert(s);
    } else {
      held->second.erase(s);
    }
  }
}

void UnitPriceIndex::Put(const std::string& file_name, std::string& image, int64_t k, std::string_view value) {
  FileIndex& f = Current(file_name, image);
  const SlotLayout& l = kUnitPriceCodeSlots;
  const int64_t old_slots = SlotCount(image.size(), l);
  // The slots of k's record whose long keys held can reach into slot k.
  const int64_t reach = f.long_key_lengths ? (LongestHeld(f.long_key_lengths) - 1) / l.slot_width : 0;
  const int64_t record_start = (SlotPlaceOf(l, k).record - 1) * l.slots_per_record + 1;
  // Keys never cross a record boundary, so earlier slots in other records cannot reach slot k.
  const int64_t from = std::max(record_start, k - reach);
  if (k <= old_slots) {
    // Old hits are removed while slot k still holds its old text, because FollowHits reads the
    // image to find the keys.
    for (int64_t s = from; s <= k; ++s) FollowHits(f, image, s, false);
    EraseSorted(f.slots[SlotAt(image, l, k)], k);
  }
  PutSlot(image, l, k, value);
  // Slots that came with new records (k's own among them).
  const int64_t new_slots = SlotCount(image.size(), l);
  // PutSlot may lengthen the image by whole records. Those new slots have higher numbers than any
  // listed slot, so push_back keeps every list ascending.
  for (int64_t s = old_slots + 1; s <= new_slots; ++s) {
    if (s != k) f.slots[SlotAt(image, l, s)].push_back(s);
  }
  // InsertSorted covers both an overwritten old slot and a new one.
  InsertSorted(f.slots[SlotAt(image, l, k)], k);
  if (k <= old_slots) {
    for (int64_t s = from; s <= k; ++s) FollowHits(f, image, s, true);
  }
  // When k is new, its whole record is new, so this loop alone covers every slot of that record
  // from which a key can reach k.
  for (int64_t s = old_slots + 1; s <= new_slots; ++s) FollowHits(f, image, s, true);
  // Only the size is stored, because the image object stays the same, so the next Current call
  // reuses this map.
  f.size = image.size();
}

Result<int64_t> FindUnitPriceCode(DataFiles& files, UnitPriceIndex& index, const Text& base_name, int32_t code) {
  const std::string name = UnitPriceCodeFileName(base_name);
  const Result<std::string*> rx = files.Open(name);
  if (rx.failed()) return rx.failure;
  return index.Find(name, *rx.value, CodeKey(code));
}

// ---- writers

Text MakeSheetCode(int64_t n, const std::array<int, 5>& start_codes) {
  const int64_t t = start_codes[kTStart], c = start_codes[kCStart], s = start_codes[kSStart],
                x = start_codes[kTemporaryStart];
  auto code = [](const char16_t* prefix, int64_t value) {
    return Text(prefix) + (value == 0 ? Text() : IntText(value));
  };
  // Example with t = 100 and c = 200: n = 150 gives "T-50" and n = 100 gives "B-100". A value of 0
  // within a range adds no number, so n = 0 gives "B-". A negative n, or one above x, gives a
  // blank code.
  if (n >= 0 && n <= t) return code(u"B-", n);
  if (n > t && n <= c) return code(u"T-", n - t);
  if (n > c && n <= s) return code(u"C-", n - c);
  if (n > s && n <= x) return code(u"S-", n - s);
  return Text();
}

double YearMonthOf(const Text& date) {
  return NumberValue(TextView(date).substr(0, 4)) * 100 + NumberValue(From(date, 5).substr(0, 2));
}

Result<bool> EnsureUnitPriceRecord(DataFiles& files, UnitPriceIndex& index, const Text& base_name,
                                   const ConversionItem& item, const UnitPriceOptions& options) {
  const Result<int64_t> found = FindUnitPriceCode(files, index, base_name, item.item_number);
  if (found.failed()) return found.failure;
  // A code already indexed at any slot writes nothing, so repeated references to one sheet add
  // only one record.
  if (found.value >= 1) return false;

  Record record(UnitPriceLayout());
  record.SetNumber("code", item.item_number);
  Text name = Squeezed(item.name);
  record.SetText("name", name);
  record.SetText("kikaku", Squeezed(item.kikaku));
  record.SetText("continuation", CutToBytes(Overflow(item.kikaku), 30));
  record.SetText("unit", item.unit);
  // The check runs on the squeezed name, so blanks inside the words do not stop the match.
  if (Contains(name, u"投棄料") || Contains(name, u"処分費")) record.SetText("disposal_mark", u"1");
  if (options.lettered) record.SetText("sheet_code", MakeSheetCode(item.item_number, options.start_codes));
  // A sheet title takes the continuation field over the 規格 overflow.
  if (!item.sheet_title.empty()) record.SetText("continuation", CutToBytes(item.sheet_title, 30));
  record.SetNumber("year_month", YearMonthOf(options.date));
  const Result<int64_t> appended = AppendUnitPrice(files, index, base_name, record);
  if (appended.failed()) return appended.failure;
  return true;
}

Result<int32_t> StartUnitPriceSheet(DataFiles& files, UnitPriceIndex& index, const Text& base_name,
                                    const ConversionItem& item, const UnitPriceOptions& options) {
  Record record(UnitPriceLayout());
  record.SetNumber("code", item.item_number);
  record.SetText("name", Squeezed(item.name));
  record.SetText("kikaku", Squeezed(item.kikaku));
  record.SetText("continuation", Overflow(item.kikaku));
  record.SetText("unit", item.unit);

  // The per-quantity: a whole number in the 16-bit field, or 1 there and the
  // fraction in the float. A value the 16-bit field cannot hold counts as 1.
  double p = item.per_quantity;
  // The negated comparison also catches NaN, so NaN becomes 1 like 40000 does.
  if (!(p <= 32766) || p < -32768) p = 1;
  // For example, 2.5 stores 1 in the 16-bit field and 2.5 as the fraction, while 3 stores 3 and a
  // fraction of 0.
  if (p != std::floor(p)) {
    record.SetNumber("per_quantity", 1);
    record.SetNumber("per_quantity_fraction", p);
  } else {
    record.SetNumber("per_quantity", p);
    record.SetNumber("per_quantity_fraction", 0);
  }
  // Only records written by this function carry the "+" origin mark.
  record.SetText("origin_mark", u"+");
  record.SetNumber("year_month", YearMonthOf(options.date));
  if (options.lettered) record.SetText("sheet_code", MakeSheetCode(item.item_number, options.start_codes));
  const Result<int64_t> appended = AppendUnitPrice(files, index, base_name, record);
  if (appended.failed()) return appended.failure;
  // The cast cannot narrow, because AppendUnitPrice refuses record numbers above INT32_MAX.
  return static_cast<int32_t>(appended.value);
}

Failure MarkSundryLine(DataFiles& files, const Text& base_name, int32_t record) {
  if (record == 0) return {};
  const RecordLayout& layout = UnitPriceLayout();
  const std::string name = UnitPriceFileName(base_name);
  const Result<DataFiles::Tail> image = files.OpenTail(name);
  if (image.failed()) return image.failure;
  const DataFiles::Tail& rdm = image.value;
  // An empty view means the record number lies outside the whole records of the image.
  std::string_view bytes = RecordAt(rdm, layout.length, record);
  if (bytes.empty()) {
    Failure missing;
    missing.code = FailureCode::kNoSuchRecord;
    missing.file = name;
    missing.record = record;
    missing.reason = "sundry mark";
    return missing;
  }
  // Rebuilds the record from its stored bytes so that only sundry_mark changes when it is written
  // back. No slot file is touched.
  Record r(layout, bytes);
  r.SetText("sundry_mark", u"1");
  PutRecord(rdm, layout.length, record, r.Bytes());
  return {};
}

}  // namespace dz
