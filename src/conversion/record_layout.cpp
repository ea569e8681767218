/*
 * Holds the fixed record layouts of the estimating files as field tables and turns them into
 * bytes. Record keeps a pointer to one layout and a byte buffer that FillEmpty starts at the empty
 * record; every Set or Get looks the field up by name, checks the element index and encodes or
 * decodes at that element's offset. Numbers go through PutNumber and GetNumberAt as little-endian
 * integers or IEEE floats, and texts through the cp932 helpers. DecodeRecord and DescribeRecord
 * read a record back for display, comparing each element with the empty record. The rest works on
 * whole files held as byte images: fixed-length records numbered from 1, and slot files of digit
 * slots.
 */
#include "conversion/record_layout.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "text/cp932.h"
#include "text/numbers.h"

namespace dz {

namespace {

using K = FieldKind;

// Reserved fields: the system writes their empty value and nothing else.
FieldLayout Reserved(const char* name, int offset, int width, FieldKind kind, int count = 1) {
  // The empty value stays 0 and the reserved flag is set, so DescribeRecord hides the field while
  // it still holds its empty bytes.
  return FieldLayout{name, offset, width, kind, count, 0, true};
}

}  // namespace

const RecordLayout& BreakdownLayout() {
  // A function-local static is built once, on the first call, and lives for the whole program;
  // Record keeps only a pointer to its layout, so layouts must outlive every record. Each field
  // starts where the one before it ends (4 + 8 = 12, 12 + 8 = 20 and so on), and the last one ends
  // at 104, the record length.
  static const RecordLayout layout{"BreakdownRecord",
                                   104,
                                   {
                                       {"code", 0, 4, K::kInt32},
                                       Reserved("zero_4", 4, 8, K::kZero),
                                       {"quantity", 12, 8, K::kFloat64},
                                       Reserved("zero_20", 20, 48, K::kZero),
                                       {"name", 68, 24, K::kText},
                                       Reserved("text_92", 92, 1, K::kText),
                                       Reserved("text_93", 93, 1, K::kText),
                                       Reserved("zero_94", 94, 8, K::kZero),
                                       Reserved("nul_102", 102, 2, K::kNul),
                                   }};
  return layout;
}

const RecordLayout& BreakdownExtraLayout() {
  // The two fields cover the record exactly: 16 + 300 = 316.
  static const RecordLayout layout{"BreakdownExtraRecord",
                                   316,
                                   {
                                       Reserved("zero_0", 0, 16, K::kZero),
                                       Reserved("nul_16", 16, 300, K::kNul),
                                   }};
  return layout;
}

const RecordLayout& DetailLayout() {
  // The offsets run on without gaps: 0, 4, 8, 16, 24, 25 and 26, and 26 + 50 = 76.
  static const RecordLayout layout{"DetailRecord",
                                   76,
                                   {
                                       {"code", 0, 4, K::kInt32},
                                       {"parent_sheet", 4, 4, K::kInt32},
                                       Reserved("zero_8", 8, 8, K::kZero),
                                       {"quantity", 16, 8, K::kFloat64},
                                       Reserved("text_24", 24, 1, K::kText),
                                       Reserved("text_25", 25, 1, K::kText),
                                       Reserved("nul_26", 26, 50, K::kNul),
                                   }};
  return layout;
}

const RecordLayout& ProjectLayout() {
  // Array fields split their width evenly. tax_rate is 4 / 2 = 2 bytes per element, so element 1
  // lies at 477. sheets is 72 / 18 = 4 bytes, so entry (1, 7), element 9 + 7 - 1 = 15, lies at 695
  // + 60 = 755. labels is 48 / 6 = 8 bytes each. The last field ends at 821 + 110 = 931.
  static const RecordLayout layout{"ProjectRecord",
                                   931,
                                   {
                                       {"project_number", 0, 4, K::kInt32},
                                       {"name", 4, 50, K::kText},
                                       {"second_name", 54, 50, K::kText},
                                       {"system_kind", 104, 1, K::kText},
                                       {"work_type", 105, 2, K::kInt16},
                                       {"third_value", 107, 2, K::kInt16},
                                       Reserved("text_109", 109, 2, K::kText, 2),
                                       Reserved("text_111", 111, 2, K::kText, 2),
                                       Reserved("zero_113", 113, 24, K::kZero),
                                       Reserved("int_137", 137, 2, K::kInt16),
                                       Reserved("text_139", 139, 50, K::kText),
                                       Reserved("int_189", 189, 2, K::kInt16),
                                       Reserved("text_191", 191, 50, K::kText),
                                       Reserved("text_241", 241, 8, K::kText),
                                       Reserved("text_249", 249, 8, K::kText),
                                       {"location", 257, 50, K::kText},
                                       Reserved("text_307", 307, 50, K::kText),
                                       Reserved("text_357", 357, 8, K::kText),
                                       Reserved("text_365", 365, 8, K::kText),
                                       Reserved("text_373", 373, 50, K::kText),
                                       {"pdf_name", 423, 50, K::kText},
                                       Reserved("int_473", 473, 2, K::kInt16),
                                       {"tax_rate", 475, 4, K::kInt16, 2},  // element 1 holds the rate
                                       Reserved("zero_479", 479, 80, K::kZero),
                                       Reserved("int_559", 559, 4, K::kInt16, 2),
                                       Reserved("text_563", 563, 2, K::kText, 2),
                                       Reserved("zero_565", 565, 16, K::kZero),
                                       Reserved("zero_581", 581, 8, K::kZero),
                                       Reserved("text_589", 589, 2, K::kText, 2),
                                       Reserved("zero_591", 591, 16, K::kZero),
                                       Reserved("zero_607", 607, 8, K::kZero),
                                       Reserved("text_615", 615, 2, K::kText, 2),
                                       Reserved("zero_617", 617, 16, K::kZero),
                                       Reserved("zero_633", 633, 8, K::kZero),
                                       Reserved("zero_641", 641, 16, K::kZero),
                                       Reserved("zero_657", 657, 8, K::kZero),
                                       Reserved("int_665", 665, 2, K::kInt16),
                                       Reserved("zero_667", 667, 4, K::kZero),
                                       Reserved("zero_671", 671, 24, K::kZero),
                                       // Entry (i, j), i = 0..1, j = 1..9, is element i * 9 + j - 1.
                                       {"sheets", 695, 72, K::kInt32, 18},
                                       Reserved("text_767", 767, 4, K::kText),
                                       {"labels", 771, 48, K::kText, 6},
                                       Reserved("text_819", 819, 2, K::kText, 2),
                                       Reserved("nul_821", 821, 110, K::kNul),
                                   }};
  return layout;
}

const RecordLayout& UnitPriceLayout() {
  // per_quantity, per_quantity_fraction, float_260 and float_300 have the empty value 1.0, so a
  // fresh record holds 1 there rather than 0.
  static const RecordLayout layout{"UnitPriceRecord",
                                   333,
                                   {
                                       {"code", 0, 4, K::kInt32},
                                       {"name", 4, 30, K::kText},
                                       {"kikaku", 34, 30, K::kText},
                                       {"unit", 64, 4, K::kText},
                                       Reserved("zero_68", 68, 48, K::kZero),
                                       {"per_quantity", 116, 2, K::kInt16, 1, 1.0},
                                       {"year_month", 118, 4, K::kFloat32},
                                       {"sundry_mark", 122, 1, K::kText},
                                       {"per_quantity_fraction", 123, 8, K::kFloat64, 1, 1.0},
                                       {"origin_mark", 131, 1, K::kText},
                                       Reserved("text_132", 132, 1, K::kText),
                                       Reserved("text_133", 133, 1, K::kText),
                                       {"sheet_code", 134, 10, K::kText},
                                       {"second_code", 144, 10, K::kText},
                                       Reserved("text_154", 154, 1, K::kText),
                                       Reserved("int_155", 155, 4, K::kInt16, 2),
                                       {"continuation", 159, 40, K::kText},
                                       Reserved("text_199", 199, 30, K::kText),
                                       Reserved("text_229", 229, 14, K::kText),
                                       Reserved("zero_243", 243, 16, K::kZero),
                                       Reserved("text_259", 259, 1, K::kText),
                                       {"float_260", 260, 4, K::kFloat32, 1, 1.0},
                                       Reserved("int_264", 264, 28, K::kInt16, 14),
                                       Reserved("text_292", 292, 1, K::kText),
                                       Reserved("zero_293", 293, 4, K::kZero),
                                       Reserved("text_297", 297, 1, K::kText),
                                       Reserved("text_298", 298, 1, K::kText),
                                       Reserved("text_299", 299, 1, K::kText),
                                       {"float_300", 300, 4, K::kFloat32, 1, 1.0},
                                       {"disposal_mark", 304, 1, K::kText},
                                       Reserved("nul_305", 305, 28, K::kNul),
                                   }};
  return layout;
}

const FieldLayout& RecordLayout::Field(std::string_view field_name) const {
  // A linear search that compares the name's contents, not its pointer; the first field with that
  // name wins.
  for (const FieldLayout& f : fields)
    if (field_name == f.name) return f;
  throw std::out_of_range(std::string("no field ") + std::string(field_name) + " in " + name);
}

// ---- little-endian

void PutLe(std::string& bytes, size_t offset, uint64_t value, int width) {
  // Lowest byte first: 0x1234 with width 2 becomes the bytes 34 12. The caller must keep offset +
  // width within the string.
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t GetLe(std::string_view bytes, size_t offset, int width) {
  uint64_t v = 0;
  // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the higher
  // bits.
  for (int i = 0; i < width; ++i) v |= uint64_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return v;
}

namespace {

int64_t ClampedInt(double value, int64_t lo, int64_t hi) {
  // NaN has no integer value, so it is stored as 0.
  if (std::isnan(value)) return 0;
  double r = RoundHalfAway(value);
  // The comparisons are made in double, so values outside the target range, including infinities,
  // are clamped before any cast. For int16, 40000 becomes 32767.
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(r);
}

void PutNumber(std::string& bytes, size_t at, FieldKind kind, double value) {
  switch (kind) {
    case K::kInt16:
      // The cast through int16_t, then uint16_t, yields the two's complement pattern: -1 is
      // written as FF FF.
      PutLe(bytes, at, static_cast<uint16_t>(static_cast<int16_t>(ClampedInt(value, INT16_MIN, INT16_MAX))), 2);
      break;
    case K::kInt32:
      PutLe(bytes, at, static_cast<uint32_t>(static_cast<int32_t>(ClampedInt(value, INT32_MIN, INT32_MAX))), 4);
      break;
    case K::kFloat32:
      // Narrowing to float may lose precision; bit_cast then gives the IEEE 754 bit pattern
      // unchanged.
      PutLe(bytes, at, std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
      break;
    case K::kFloat64:
      PutLe(bytes, at, std::bit_cast<uint64_t>(value), 8);
      break;
    default:
      break;
  }
}

double GetNumberAt(std::string_view bytes, size_t at, FieldKind kind) {
  switch (kind) {
    case K::kInt16:
      // The low bits are read back as signed, so FF FF returns -1. Text, zero and NUL kinds return
      // 0.
      return static_cast<int16_t>(GetLe(bytes, at, 2));
    case K::kInt32:
      return static_cast<int32_t>(GetLe(bytes, at, 4));
    case K::kFloat32:
      return std::bit_cast<float>(static_cast<uint32_t>(GetLe(bytes, at, 4)));
    case K::kFloat64:
      return std::bit_cast<double>(GetLe(bytes, at, 8));
    default:
      return 0;
  }
}

bool IsNumberKind(FieldKind kind) {
  return kind == K::kInt16 || kind == K::kInt32 || kind == K::kFloat32 || kind == K::kFloat64;
}

void FillEmpty(const RecordLayout& layout, std::string& bytes) {
  // Starting from all NUL leaves kZero and kNul fields as zero bytes. Text fields are then
  // blanked, and each number element gets its empty value; for example, UnitPrice per_quantity
  // becomes the int16 1, bytes 01 00.
  bytes.assign(layout.length, '\0');
  for (const FieldLayout& f : layout.fields) {
    if (f.kind == K::kText) {
      std::memset(bytes.data() + f.offset, ' ', f.width);
    } else if (IsNumberKind(f.kind)) {
      for (int i = 0; i < f.count; ++i) PutNumber(bytes, f.offset + i * f.ElementWidth(), f.kind, f.empty);
    }
  }
}

size_t ElementOffset(const FieldLayout& f, int index) {
  // Index 15 of sheets gives 695 + 15 * 4 = 755; an index below 0 or at least count throws
  // std::out_of_range.
  if (index < 0 || index >= f.count) throw std::out_of_range(std::string("element out of range in ") + f.name);
  return f.offset + static_cast<size_t>(index) * f.ElementWidth();
}

Text Hex(std::string_view bytes) {
  // Upper-case digit pairs separated by single blanks: the bytes 0A FF give "0A FF".
  static const char* digits = "0123456789ABCDEF";
  Text out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += u' ';
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    out += static_cast<char16_t>(digits[b >> 4]);
    out += static_cast<char16_t>(digits[b & 15]);
  }
  return out;
}

Text NumberText(double v, FieldKind kind) {
  // Integer kinds are converted to int64 with no rounding; the value was read from an integer
  // field, so it is already whole.
  if (kind == K::kInt16 || kind == K::kInt32) return IntText(static_cast<int64_t>(v));
  if (std::isnan(v)) return u"NaN";
  if (std::isinf(v)) return v > 0 ? u"inf" : u"-inf";
  // The shortest decimal text that reads back as the stored value (of its own
  // width), never in exponent form: 640, 0.1, 12.5.
  char buf[400];
  // to_chars in fixed format with no precision writes the shortest digits that round-trip at that
  // width, so a float 0.1 shows as "0.1". The worst case is the smallest double, about 330
  // characters, which fits in 400.
  const std::to_chars_result end =
      kind == K::kFloat32 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::fixed)
                          : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return Text(buf, end.ptr);
}

}  // namespace

// ---- Record

Record::Record(const RecordLayout& layout) : layout_(&layout) { FillEmpty(layout, bytes_); }

Record::Record(const RecordLayout& layout, std::string_view bytes) : layout_(&layout) {
  // Filling with the empty record first means a short input keeps the empty values after its end;
  // an input longer than the layout is cut to its length.
  FillEmpty(layout, bytes_);
  bytes_.replace(0, std::min(bytes.size(), bytes_.size()), bytes.substr(0, bytes_.size()));
}

void Record::Clear() { FillEmpty(*layout_, bytes_); }

void Record::SetText(std::string_view field, TextView text, int index) {
  const FieldLayout& f = layout_->Field(field);
  // The cp932 bytes are expected to be exactly one element wide, because replace overwrites that
  // many bytes at the element's offset.
  std::string bytes = Cp932Field(text, f.ElementWidth());
  bytes_.replace(ElementOffset(f, index), f.ElementWidth(), bytes);
}

void Record::SetBytes(std::string_view field, std::string_view bytes, int index) {
  const FieldLayout& f = layout_->Field(field);
  std::string value(bytes.substr(0, f.ElementWidth()));
  // Short input is padded with blanks for text fields and with NUL for every other kind.
  value.resize(f.ElementWidth(), f.kind == K::kText ? ' ' : '\0');
  bytes_.replace(ElementOffset(f, index), f.ElementWidth(), value);
}

void Record::SetNumber(std::string_view field, double value, int index) {
  const FieldLayout& f = layout_->Field(field);
  // On a field that is not a number kind, PutNumber writes nothing, though the element index is
  // still checked.
  PutNumber(bytes_, ElementOffset(f, index), f.kind, value);
}

// The blank fill is decoded too; only DecodeRecord trims it away.
Text Record::GetText(std::string_view field, int index) const { return Cp932().Decode(GetBytes(field, index)); }

std::string Record::GetBytes(std::string_view field, int index) const {
  const FieldLayout& f = layout_->Field(field);
  return bytes_.substr(ElementOffset(f, index), f.ElementWidth());
}

double Record::GetNumber(std::string_view field, int index) const {
  const FieldLayout& f = layout_->Field(field);
  return GetNumberAt(bytes_, ElementOffset(f, index), f.kind);
}

std::string EmptyRecord(const RecordLayout& layout) { return Record(layout).Bytes(); }

// ---- decoding

std::vector<DecodedField> DecodeRecord(const RecordLayout& layout, std::string_view bytes) {
  // The record completes a short input, so the comparison with the empty record below always sees
  // the full layout length.
  Record record(layout, bytes);
  const std::string empty = EmptyRecord(layout);
  std::vector<DecodedField> out;
  for (const FieldLayout& f : layout.fields) {
    // kZero and kNul fields are shown as a single element spanning their whole width, whatever
    // their count.
    int elements = (f.kind == K::kZero || f.kind == K::kNul) ? 1 : f.count;
    int width = (f.kind == K::kZero || f.kind == K::kNul) ? f.width : f.ElementWidth();
    for (int i = 0; i < elements; ++i) {
      size_t at = f.offset + static_cast<size_t>(i) * width;
      std::string_view raw = std::string_view(record.Bytes()).substr(at, width);
      // An element counts as empty when its bytes equal those at the same place in the empty
      // record. For a number field with the empty value 1.0, that means 1.0, not 0.
      DecodedField d{&f, i, {}, raw == std::string_view(empty).substr(at, width)};
      if (f.kind == K::kText) {
        d.value = u"\"" + TrimRight(Cp932().Decode(raw)) + u"\"";  // the blank fill left out
      } else if (IsNumberKind(f.kind)) {
        d.value = NumberText(GetNumberAt(raw, 0, f.kind), f.kind);
      } else {
        // An unchanged zero or NUL field shows "0" or "NUL"; any other content is shown as hex
        // bytes.
        d.value = d.is_empty ? (f.kind == K::kNul ? u"NUL" : u"0") : Hex(raw);
      }
      out.push_back(std::move(d));
    }
  }
  return out;
}

Text DescribeRecord(const RecordLayout& layout, std::string_view bytes, const Text& indent) {
  Text out;
  for (const DecodedField& d : DecodeRecord(layout, bytes)) {
    // Only reserved fields are hidden when empty; named fields always appear.
    if (d.field->reserved && d.is_empty) continue;
    int width = (d.field->kind == K::kZero || d.field->kind == K::kNul) ? d.field->width : d.field->ElementWidth();
    // The offset is that of the element: labels element 2 prints as "787 labels[2]: " followed by
    // its quoted text.
    out += indent + IntText(d.field->offset + d.index * width) + u" " +
           Text(d.field->name, d.field->name + std::strlen(d.field->name));
    // The [index] suffix is added only for number and text arrays, matching the single element
    // DecodeRecord gives zero and NUL fields.
    if (d.field->count > 1 && d.field->kind != K::kZero && d.field->kind != K::kNul) out += u"[" + IntText(d.index) + u"]";
    out += u": " + d.value + u"\n";
  }
  return out;
}

// ---- record files

int64_t RecordCount(const std::string& image, int length) { return static_cast<int64_t>(image.size()) / length; }

std::string_view RecordAt(const std::string& image, int length, int64_t k) {
  // The view points into the image and is valid only until the image changes. With length 931, k =
  // 2 covers bytes 931 to 1861.
  if (k < 1 || k > RecordCount(image, length)) return {};
  return std::string_view(image).substr(static_cast<size_t>(k - 1) * length, length);
}

void PutRecord(std::string& image, int length, int64_t k, std::string_view bytes) {
  size_t at = static_cast<size_t>(k - 1) * length;
  // Putting record 3 into a one-record image grows the image to three records, and record 2
  // becomes all NUL.
  if (image.size() < at + length) image.resize(at + length, '\0');
  std::string value(bytes.substr(0, length));
  // The bytes are cut or NUL-padded to exactly one record.
  value.resize(length, '\0');
  image.replace(at, length, value);
}

// Counts whole records in image.Size(), which includes the staged bytes before image.start.
int64_t RecordCount(const DataFiles::Tail& image, int length) { return static_cast<int64_t>(image.Size() / length); }

std::string_view RecordAt(const DataFiles::Tail& image, int length, int64_t k) {
  if (k < 1 || k > RecordCount(image, length)) return {};
  const uint64_t at = static_cast<uint64_t>(k - 1) * length;
  // A record that starts before image.start is out of reach, so the result is empty even though
  // the count includes it.
  if (at < image.start) return {};
  return std::string_view(*image.bytes).substr(static_cast<size_t>(at - image.start), length);
}

void PutRecord(const DataFiles::Tail& image, int length, int64_t k, std::string_view bytes) {
  const uint64_t at = static_cast<uint64_t>(k - 1) * length;
  // A k below 1 or a record that starts before image.start is skipped without notice. Otherwise
  // this grows and writes like the string version, at an offset taken from image.start: with start
  // 1862 and length 931, k = 3 is written at offset 0.
  if (k < 1 || at < image.start) return;
  const size_t offset = static_cast<size_t>(at - image.start);
  if (image.bytes->size() < offset + length) image.bytes->resize(offset + length, '\0');
  std::string value(bytes.substr(0, length));
  value.resize(length, '\0');
  image.bytes->replace(offset, length, value);
}

// ---- slot files

const SlotLayout kDetailCodeSlots{".REO", 900, 180, 5};
const SlotLayout kDetailSheetSlots{".REM", 900, 180, 5};
// 42 slots of 7 digits fill 294 of the 300 characters; slot writes never touch the last 6. The
// .RX2 and .RX3 records are filled exactly (30 x 10 = 300).
const SlotLayout kProjectIndexSlots{"N_K-IXO.RDM", 300, 42, 7};
const SlotLayout kUnitPriceCodeSlots{".RX", 900, 180, 5};
const SlotLayout kSheetCodeSlots{".RX2", 300, 30, 10};
const SlotLayout kSecondCodeSlots{".RX3", 300, 30, 10};

SlotPlace SlotPlaceOf(const SlotLayout& layout, int64_t k) {
  // For the project index, k = 43 gives record 2, position 1, and k = 44 gives record 2, position
  // 8.
  return {(k - 1) / layout.slots_per_record + 1, ((k - 1) % layout.slots_per_record) * layout.slot_width + 1};
}

std::string SlotDigits(int64_t value, int width) {
  Text formatted = FormatZeroPadded(static_cast<double>(value), width);
  // Each UTF-16 unit is copied into one byte, which keeps digits and the minus sign intact.
  std::string s(formatted.begin(), formatted.end());
  return s.substr(0, width);
}

std::string PutSlot(std::string& image, const SlotLayout& layout, int64_t k, std::string_view value) {
  SlotPlace place = SlotPlaceOf(layout, k);
  std::string old;
  // Missing records up to the slot's record are created as "0" characters.
  int64_t count = RecordCount(image, layout.record_length);
  if (place.record > count) {
    // A trailing partial record is dropped before the new records are added as "0" characters.
    // With a 450-character image and 300-character records, k = 43 first cuts the image to 300,
    // then grows it to 600.
    image.resize(static_cast<size_t>(count) * layout.record_length);
    image.resize(static_cast<size_t>(place.record) * layout.record_length, '0');
  }
  size_t at = static_cast<size_t>(place.record - 1) * layout.record_length + (place.position - 1);
  old = image.substr(at, layout.slot_width);
  std::string slot(value.substr(0, layout.slot_width));
  // A short value is filled with "0" on its right: "12" in a 7-wide slot becomes "1200000".
  slot.resize(layout.slot_width, '0');
  image.replace(at, layout.slot_width, slot);
  // A slot in a record created just now returns "", not the zeros it held.
  return place.record > count ? std::string() : old;
}

std::string SlotAt(const std::string& image, const SlotLayout& layout, int64_t k) {
  SlotPlace place = SlotPlaceOf(layout, k);
  // A partial trailing record does not count, so its slots read as "".
  if (place.record > RecordCount(image, layout.record_length)) return {};
  size_t at = static_cast<size_t>(place.record - 1) * layout.record_length + (place.position - 1);
  return image.substr(at, layout.slot_width);
}

}  // namespace dz
