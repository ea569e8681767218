/*
 * Converts a grid into a data area while holding the area's lock. Propose and ProposeNumber find a
 * free project number, counting upward from Kno.INI and wrapping past kMaxProjectNumber, and then
 * release the area. Run and RunAsNextFreeNumber check the preconditions, lock the area, reload the
 * project index and ask before overwriting; ConvertGrid then writes through DataFiles, and Commit
 * applies the gathered changes. Each outcome returned after OpenDataArea closes the area again,
 * and failures pass through Failed. index_ and project_file_records_ are rebuilt from the files
 * each time the area is read.
 */
#include "conversion/conversion_driver.h"

#include <charconv>
#include <cstdio>

#include "config/setting_values.h"
#include "conversion/project_files.h"
#include "conversion/record_layout.h"
#include "platform/local_time.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {

namespace {

constexpr const char* kKnoIni = "Kno.INI";
// Numbers tried at most when looking for a free project number.
constexpr int64_t kMaxTries = kMaxProjectNumber;
// A new file's settled records go into the data area in chunks of at least
// this many bytes: what a conversion holds of its files stays near this per
// file, however large the document.
constexpr size_t kStageChunk = size_t{64} << 10;

Text TodayText() {
  LocalDate today = Today();
  char buf[32];
  // A zero-padded year/month/day separated by slashes.
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", today.year, today.month, today.day);
  return FromUtf8(buf);
}

// The project number of a seven-character index slot; -1 when the slot is not
// seven digits.
int32_t SlotNumber(std::string_view slot) {
  // A slot of spaces or other non-digits gives -1; seven digits always fit in int32_t.
  int32_t value = 0;
  for (char c : slot) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ConversionDriver::ConversionDriver(const ConversionContext& context, ProjectNumbers& numbers)
    : context_(context), numbers_(numbers) {
  // context_ is the driver's own copy, so only the copy receives today's date, once, at
  // construction.
  if (context_.input.date.empty()) context_.input.date = TodayText();
}

Text ConversionDriver::OverwriteTitle(int32_t number) { return u"[" + IntText(number) + u"] すでに同じ工事番号があります。"; }
Text ConversionDriver::OverwritePrompt() { return u"上書きしますか？"; }

bool ConversionDriver::PreconditionsMet() const {
  const Settings* settings = context_.input.settings;
  const Grid* grid = context_.input.grid;
  // When any of these is missing the callers return kNotRun, with no failure and no prompter call.
  return settings && grid && context_.fs && !context_.text_file_path.empty() && !settings->text_folder.empty() &&
         grid->RowCount() != 0 && context_.loaded_lines != 0 && !settings->data_area.empty();
}

ConversionOutcome ConversionDriver::Failed(const Failure& failure) {
  failure_ = failure;
  if (context_.prompter) context_.prompter->Failed(failure_);
  // Closing here releases the lock on every failed outcome, including one that fails before the
  // area was opened, where there is nothing to reset.
  CloseDataArea();
  return ConversionOutcome::kFailed;
}

Failure ConversionDriver::OpenDataArea() {
  area_ = std::make_unique<DataArea>(*context_.fs, context_.input.settings->data_area);
  if (Failure failure = area_->Lock(); failure.failed()) {
    // On a lock failure the area object is dropped, so nothing stays half-opened.
    area_.reset();
    return failure;
  }
  files_ = std::make_unique<DataFiles>(area_->Loader());
  files_->SetStager(area_->Stager(), kStageChunk);
  index_.clear();
  project_file_records_ = 0;
  return {};
}

void ConversionDriver::CloseDataArea() {
  files_.reset();
  area_.reset();  // unlocks
}

int64_t ConversionDriver::ReadKnoIni() {
  const Result<const std::string*> bytes = files_->Existing(kKnoIni);
  // Unlike LoadProjectIndex, any failure here counts as no file, so the search starts at 1.
  if (!bytes.value) return 0;  // missing, or unreadable
  std::vector<SettingValue> values = ParseSettingValues(Cp932().Decode(*bytes.value));
  if (values.empty()) return 0;
  std::string text = ToUtf8(values.front().text);
  const char* begin = text.data();
  // from_chars does not accept a leading '+', so it is skipped; "-5" parses to -5, while "12x" or
  // an out-of-range value gives 0.
  if (!text.empty() && text.front() == '+') ++begin;
  int32_t parsed = 0;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parsed);
  if (ec == std::errc() && end == text.data() + text.size()) return parsed;
  return 0;
}

Failure ConversionDriver::LoadProjectIndex() {
  index_.clear();
  const Result<const std::string*> opened_index = files_->Existing(kProjectIndexFileName);
  if (opened_index.failed()) return opened_index.failure;
  if (const std::string* index = opened_index.value) {
    const size_t record_length = static_cast<size_t>(kProjectIndexSlots.record_length);
    const size_t slots = static_cast<size_t>(kProjectIndexSlots.slots_per_record);
    const size_t slot_width = static_cast<size_t>(kProjectIndexSlots.slot_width);
    // A partial trailing record is ignored.
    const size_t records = index->size() / record_length;
    for (size_t r = 0; r < records; ++r) {
      for (size_t s = 0; s < slots; ++s) {
        int32_t number = SlotNumber(std::string_view(*index).substr(r * record_length + s * slot_width, slot_width));
        if (number < 0) continue;
        // Slots are numbered from 1 across records: slot s of record r is r * slots + s + 1, so
        // the third slot of the second record is slots + 3.
        int64_t record = static_cast<int64_t>(r) * slots + s + 1;
        if (record > INT32_MAX) continue;
        // try_emplace keeps the first slot holding a number; a later duplicate is ignored.
        index_.try_emplace(number, static_cast<int32_t>(record));  // the first slot holding it counts
      }
    }
  }
  project_file_records_ = 0;
  const Result<const std::string*> opened_projects = files_->Existing(kProjectFileName);
  if (opened_projects.failed()) return opened_projects.failure;
  if (const std::string* projects = opened_projects.value) {
    const size_t project_length = static_cast<size_t>(ProjectLayout().length);
    // The count of whole records, clipped to INT32_MAX; a new project is appended after them.
    project_file_records_ = static_cast<int32_t>(std::min<size_t>(projects->size() / project_length, INT32_MAX));
  }
  return {};
}

int32_t ConversionDriver::FindProjectRecord(int32_t number) {
  auto it = index_.find(number);
  return it == index_.end() ? 0 : it->second;
}

Failure ConversionDriver::FindNextFreeProjectNumber() {
  const int64_t start = ReadKnoIni();
  if (Failure failure = LoadProjectIndex(); failure.failed()) return failure;
  int64_t n = start;
  numbers_.project_number = 0;
  numbers_.project_record = 0;
  // Tries start one past Kno.INI's number and wrap to 1 after kMaxProjectNumber or below 1; a
  // start of kMaxProjectNumber tries 1 first, and a missing Kno.INI tries 1, 2 and so on.
  for (int64_t tries = 0; tries < kMaxTries; ++tries) {
    ++n;
    if (n == start) break;  // every number has been tried
    if (n > kMaxProjectNumber || n < 1) n = 1;
    if (FindProjectRecord(static_cast<int32_t>(n)) == 0) {
      numbers_.project_number = static_cast<int32_t>(n);
      numbers_.project_record = project_file_records_ + 1;
      return {};
    }
  }
  // Having no free number is not a failure: project_number stays 0, which the callers turn into
  // kNoFreeNumber.
  if (context_.prompter) context_.prompter->Beep();
  return {};
}

bool ConversionDriver::HasSomethingToConvert() const {
  return context_.input.grid && dz::HasSomethingToConvert(*context_.input.grid);
}

ConversionOutcome ConversionDriver::Propose() {
  failure_ = Failure();
  if (!PreconditionsMet()) return ConversionOutcome::kNotRun;
  if (!HasSomethingToConvert()) return ConversionOutcome::kNothingToConvert;
  return ProposeNumber();
}

ConversionOutcome ConversionDriver::ProposeNumber() {
  failure_ = Failure();
  if (!context_.fs || !context_.input.settings) return ConversionOutcome::kNotRun;
  if (const Failure failure = OpenDataArea(); failure.failed()) return Failed(failure);
  if (const Failure failure = FindNextFreeProjectNumber(); failure.failed()) return Failed(failure);
  // The lock is not held while the user decides; a later run opens the area again and reloads the
  // index.
  CloseDataArea();
  if (numbers_.project_number == 0) return ConversionOutcome::kNoFreeNumber;  // beeped already
  numbers_.base_name = ProjectBaseName(numbers_.project_number);
  return ConversionOutcome::kDone;
}

Failure ConversionDriver::CheckProjectNumber(int64_t number) const {
  if (number < 1 || number > kMaxProjectNumber) return Failure{FailureCode::kProjectNumberOutOfRange};
  const bool two_projects = context_.input.separate_works_mode == 1;
  // Separate works mode 1 writes the number and the number plus one, so a first number of
  // kMaxProjectNumber is refused.
  if (two_projects && number + 1 > kMaxProjectNumber) return Failure{FailureCode::kSecondProjectNumberOutOfRange};
  return {};
}

ConversionOutcome ConversionDriver::Run(std::optional<int64_t> project_number) {
  failure_ = Failure();
  closing_title_.clear();
  closing_text_.clear();
  if (!PreconditionsMet()) return ConversionOutcome::kNotRun;
  if (!HasSomethingToConvert()) return ConversionOutcome::kNothingToConvert;
  // Without a number the run is kNotRun, with no failure recorded.
  if (!project_number) return ConversionOutcome::kNotRun;
  if (const Failure failure = CheckProjectNumber(*project_number); failure.failed()) return Failed(failure);
  if (const Failure failure = OpenDataArea(); failure.failed()) return Failed(failure);
  // The cast is within range after CheckProjectNumber.
  return RunHeld(static_cast<int32_t>(*project_number));
}

ConversionOutcome ConversionDriver::RunAsNextFreeNumber() {
  failure_ = Failure();
  closing_title_.clear();
  closing_text_.clear();
  if (!PreconditionsMet()) return ConversionOutcome::kNotRun;
  if (!HasSomethingToConvert()) return ConversionOutcome::kNothingToConvert;
  if (const Failure failure = OpenDataArea(); failure.failed()) return Failed(failure);
  if (const Failure failure = FindNextFreeProjectNumber(); failure.failed()) return Failed(failure);
  if (numbers_.project_number == 0) {
    CloseDataArea();
    return ConversionOutcome::kNoFreeNumber;  // beeped already
  }
  // The proposed number is checked here too, so that the second project number also fits.
  if (const Failure failure = CheckProjectNumber(numbers_.project_number); failure.failed()) return Failed(failure);
  return RunHeld(numbers_.project_number);
}

ConversionOutcome ConversionDriver::RunHeld(int32_t number) {
  // Fields from a previous run are reset, so a single-project run never carries over a second
  // number.
  numbers_.overwrite_first = false;
  numbers_.overwrite_second = false;
  numbers_.second_project_number = 0;
  numbers_.second_base_name.clear();
  numbers_.second_record = 0;
  numbers_.project_number = number;
  numbers_.base_name = ProjectBaseName(numbers_.project_number);
  const bool two_projects = context_.input.separate_works_mode == 1;

  // The index is read again under the lock just taken, so it matches the files being changed.
  if (const Failure failure = LoadProjectIndex(); failure.failed()) return Failed(failure);

  numbers_.project_record = FindProjectRecord(numbers_.project_number);
  if (numbers_.project_record > 0) {
    // With no prompter, overwriting counts as declined.
    if (!context_.prompter || !context_.prompter->AskYesNo(OverwriteTitle(numbers_.project_number), OverwritePrompt())) {
      CloseDataArea();
      return ConversionOutcome::kDeclined;
    }
    numbers_.overwrite_first = true;
  }
  if (two_projects) {
    numbers_.second_project_number = numbers_.project_number + 1;
    numbers_.second_base_name = ProjectBaseName(numbers_.second_project_number);
    numbers_.second_record = FindProjectRecord(numbers_.second_project_number);
    if (numbers_.second_record > 0) {
      if (!context_.prompter ||
          !context_.prompter->AskYesNo(OverwriteTitle(numbers_.second_project_number), OverwritePrompt())) {
        CloseDataArea();
        return ConversionOutcome::kDeclined;
      }
      numbers_.overwrite_second = true;
    }
  }
  if (const Failure failure = ConvertGrid(context_.input, numbers_, *files_); failure.failed()) return Failed(failure);
  // Commit applies the changes DataFiles gathered; only after it succeeds does the run report
  // kDone.
  if (const Failure failure = area_->Commit(files_->TakeChanges()); failure.failed()) return Failed(failure);
  CloseDataArea();

  closing_title_ = u"データ領域= " + context_.input.settings->data_area;
  closing_text_ = u"工事no " + IntText(numbers_.project_number);
  // For example, numbers 15 and 16 give "工事no 15 : 16 で転送終了".
  if (two_projects) closing_text_ += u" : " + IntText(numbers_.second_project_number);
  closing_text_ += u" で転送終了";
  if (context_.prompter) context_.prompter->Message(closing_title_, closing_text_);
  return ConversionOutcome::kDone;
}

}  // namespace dz
