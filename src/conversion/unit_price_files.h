// The unit-price files of a project: "<base>.RDM" holds one UnitPriceRecord
// (333 bytes) per unit-price sheet, and three slot files index it by record
// number: "<base>.RX" by the sheet's code (five digits), "<base>.RX2" by its
// lettered sheet code and "<base>.RX3" by the second code field (ten bytes
// each, as stored in the record).
//
// A sheet heading always writes a new record (`StartUnitPriceSheet`); a sheet
// that a row only refers to is written once (`EnsureUnitPriceRecord`), unless
// its code is indexed already (`FindUnitPriceCode`). The code lookup uses an
// in-memory index of .RX, built once per file image and kept in step by the
// writers here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/settings.h"
#include "conversion/conversion_state.h"
#include "conversion/data_files.h"
#include "text/strings.h"

namespace dz {

std::string UnitPriceFileName(const Text& base_name);      // .RDM
std::string UnitPriceCodeFileName(const Text& base_name);  // .RX
std::string SheetCodeFileName(const Text& base_name);      // .RX2
std::string SecondCodeFileName(const Text& base_name);     // .RX3

// What the unit-price records take from the settings and the document.
struct UnitPriceOptions {
  std::array<int, 5> start_codes = kDefaultStartCodes;  // as in ZstartNO.ini
  bool lettered = false;                                // the lettered layout: records carry a sheet code
  Text date;                                            // day of the conversion, "yyyy/mm/dd"
};

// The lookup index of the .RX files of one conversion. Keep one for the whole
// conversion; the writers of this family change .RX slots through it. An
// image that changed in length behind its back (deleted and begun anew) is
// indexed again. A lookup costs the same however many slots hold the same
// code.
class UnitPriceIndex {
 public:
  // The first slot (= UnitPriceRecord number) where the text search of the
  // key in the .RX records hits at a slot boundary; 0 when none.
  int64_t Find(const std::string& file_name, const std::string& image, const std::string& key);
  // Writes slot k of the image (as PutSlot) and follows the change.
  void Put(const std::string& file_name, std::string& image, int64_t k, std::string_view value);

 private:
  struct FileIndex {
    const std::string* image = nullptr;
    size_t size = 0;
    // Slot content -> slots holding it, in ascending order.
    std::unordered_map<std::string, std::vector<int64_t>> slots;
    // Keys longer than a slot (negative codes, codes of more than five
    // digits) that were looked up -> the slots where they hit. A key that
    // reaches into the following slots is searched once among the slots of
    // its first five characters; after that the writes keep its hits.
    std::unordered_map<std::string, std::set<int64_t>> long_keys;
    uint32_t long_key_lengths = 0;  // bit n: a key of n characters is held
  };
  FileIndex& Current(const std::string& file_name, const std::string& image);
  // Adds slot s to (or removes it from) the hits of the long keys held.
  static void FollowHits(FileIndex& f, const std::string& image, int64_t s, bool hits);
  std::map<std::string, FileIndex> files_;
};

// `FindUnitPriceCode`: the UnitPriceRecord whose .RX slot holds the code
// formatted "00000" (0 when there is none).
Result<int64_t> FindUnitPriceCode(DataFiles& files, UnitPriceIndex& index, const Text& base_name, int32_t code);

// `EnsureUnitPriceRecord` from the item number, name, 規格, unit and
// sheet title of `item`: nothing when the code is indexed already, else a new
// record and its slots. True when a record was written.
Result<bool> EnsureUnitPriceRecord(DataFiles& files, UnitPriceIndex& index, const Text& base_name,
                                   const ConversionItem& item, const UnitPriceOptions& options);

// `StartUnitPriceSheet` from the item number, name, 規格, unit and
// per-quantity of `item`: always a new record. Its number is the result (the
// current sheet record; the current sheet number becomes the item number).
Result<int32_t> StartUnitPriceSheet(DataFiles& files, UnitPriceIndex& index, const Text& base_name,
                                    const ConversionItem& item, const UnitPriceOptions& options);

// Sets the sundry mark ("1") of UnitPriceRecord `record`; record 0 (no
// current sheet) writes nothing.
Failure MarkSundryLine(DataFiles& files, const Text& base_name, int32_t record);

// `MakeSheetCode`: "B-", "T-", "C-" or "S-" and the number within its range
// of start codes, blank outside them.
Text MakeSheetCode(int64_t n, const std::array<int, 5>& start_codes);

// Year x 100 + month of a date written "yyyy/mm/dd" (201811 for 2018/11/05).
double YearMonthOf(const Text& date);

}  // namespace dz
