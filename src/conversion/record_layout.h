// The record layouts of the estimating system's files, written once as tables
// of fields, with the one encoder and decoder that every writer and the
// inspect command use.
//
// The files are random-access files of fixed-length records without header:
// record k (from 1) lies at byte (k - 1) x length. Numbers are little-endian
// (16/32-bit two's complement, IEEE 32/64-bit floats); texts are cp932 byte
// fields, left-aligned and filled with blanks. Slot files are records of
// decimal digits cut into equal slots; a slot file record that does not exist
// yet is all "0" characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/data_files.h"
#include "text/strings.h"

namespace dz {

enum class FieldKind {
  kText,   // cp932 text, cut to the field (never half a character), blank-filled
  kZero,   // numbers this system leaves at zero (their type is not its concern)
  kNul,    // NUL bytes
  kInt16,  // little-endian two's complement
  kInt32,
  kFloat32,  // IEEE 754, little-endian
  kFloat64,
};

struct FieldLayout {
  const char* name;
  int offset;
  int width;  // of the whole field; an array's elements share it equally
  FieldKind kind;
  int count = 1;          // elements of an array field, element 0 first
  double empty = 0;       // the empty value of a number field
  bool reserved = false;  // not set by this system; shown only when it holds something
  int ElementWidth() const { return width / count; }
};

struct RecordLayout {
  const char* name;
  int length;
  std::vector<FieldLayout> fields;
  // The field of this name; throws std::out_of_range for an unknown name.
  const FieldLayout& Field(std::string_view field_name) const;
};

// The layouts of the per-project and data-area files.
const RecordLayout& BreakdownLayout();       // .UCH, 104 bytes
const RecordLayout& BreakdownExtraLayout();  // .UC2, 316 bytes
const RecordLayout& DetailLayout();          // .REI, 76 bytes
const RecordLayout& ProjectLayout();         // N_KOJI.RDM, 931 bytes
const RecordLayout& UnitPriceLayout();       // .RDM, 333 bytes

// A record buffer in a layout: starts as the empty record (texts blank,
// numbers at their empty values, NUL fields NUL).
class Record {
 public:
  explicit Record(const RecordLayout& layout);
  // A record read from a file; short input is completed with the empty record.
  Record(const RecordLayout& layout, std::string_view bytes);

  // Sets every field to its empty value.
  void Clear();

  // The text as cp932, cut to the element's width and blank-filled.
  void SetText(std::string_view field, TextView text, int index = 0);
  // Bytes stored as they are (cut or blank-filled to the element's width).
  void SetBytes(std::string_view field, std::string_view bytes, int index = 0);
  // A number field; integers are rounded and held within their range.
  void SetNumber(std::string_view field, double value, int index = 0);

  Text GetText(std::string_view field, int index = 0) const;
  std::string GetBytes(std::string_view field, int index = 0) const;
  double GetNumber(std::string_view field, int index = 0) const;

  const std::string& Bytes() const { return bytes_; }
  const RecordLayout& Layout() const { return *layout_; }

 private:
  const RecordLayout* layout_;
  std::string bytes_;
};

// The empty record of a layout.
std::string EmptyRecord(const RecordLayout& layout);

// One field element read back for display.
struct DecodedField {
  const FieldLayout* field;
  int index;      // element of an array field
  Text value;     // readable: numbers in plain decimal, texts quoted, bytes in hex
  bool is_empty;  // holds the field's empty value
};
std::vector<DecodedField> DecodeRecord(const RecordLayout& layout, std::string_view bytes);
// Every field as "offset name: value" lines (texts without their blank fill),
// indented by `indent`; reserved fields that hold their empty value are left
// out.
Text DescribeRecord(const RecordLayout& layout, std::string_view bytes, const Text& indent);

// ---- Record files held as byte images.

// Number of whole records (a trailing partial record is not counted).
int64_t RecordCount(const std::string& image, int length);
// The bytes of record k (1-based); empty when the record is not in the image.
std::string_view RecordAt(const std::string& image, int length, int64_t k);
// Writes record k in place; an image that ends before it grows (a gap is
// NUL-filled).
void PutRecord(std::string& image, int length, int64_t k, std::string_view bytes);
// The same on a file written at its end, whose staged start is out of reach:
// RecordAt is empty for a staged record, and PutRecord writes only records
// after the staged bytes (a writer settles only what it never writes again).
int64_t RecordCount(const DataFiles::Tail& image, int length);
std::string_view RecordAt(const DataFiles::Tail& image, int length, int64_t k);
void PutRecord(const DataFiles::Tail& image, int length, int64_t k, std::string_view bytes);

// ---- Slot files.

struct SlotLayout {
  const char* extension;  // or the file name of a data-area file
  int record_length;
  int slots_per_record;
  int slot_width;
};
extern const SlotLayout kDetailCodeSlots;     // .REO
extern const SlotLayout kDetailSheetSlots;    // .REM
extern const SlotLayout kProjectIndexSlots;   // N_K-IXO.RDM
extern const SlotLayout kUnitPriceCodeSlots;  // .RX
extern const SlotLayout kSheetCodeSlots;      // .RX2
extern const SlotLayout kSecondCodeSlots;     // .RX3

// Record (1-based) and character position (1-based) of slot k.
struct SlotPlace {
  int64_t record;
  int64_t position;
};
SlotPlace SlotPlaceOf(const SlotLayout& layout, int64_t k);

// The value as its zero-padded format of `width` digits ("-" first when
// negative) gives it, cut to its first `width` characters: 12 -> "00012",
// -5 -> "-0000", 123456 -> "12345".
std::string SlotDigits(int64_t value, int width);

// Writes `value` (cut or "0"-filled to the slot width) into slot k. A record
// that does not exist yet (and any record before it that is missing) is
// created as "0" characters. Returns what the slot held before ("" when its
// record did not exist).
std::string PutSlot(std::string& image, const SlotLayout& layout, int64_t k, std::string_view value);
// What slot k holds; "" when its record is not in the image.
std::string SlotAt(const std::string& image, const SlotLayout& layout, int64_t k);

// Little-endian helpers.
void PutLe(std::string& bytes, size_t offset, uint64_t value, int width);
uint64_t GetLe(std::string_view bytes, size_t offset, int width);

}  // namespace dz
