// A data area in memory, a prompter that records what the user was asked and
// told, and a small recognised document, for the conversion tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "conversion/conversion_driver.h"
#include "common/result_rows.h"
#include "grid/grid.h"
#include "memory_file_system.h"

namespace dz::testing {

class RecordingPrompter : public Prompter {
 public:
  struct Question {
    Text title;
    Text prompt;
  };
  std::deque<bool> answers;  // Yes/No in turn; No when none is left
  std::vector<Question> questions;
  std::vector<Text> messages;  // "title|text"
  std::vector<Failure> failures;
  int beeps = 0;

  bool AskYesNo(const Text& title, const Text& prompt) override {
    questions.push_back({title, prompt});
    if (answers.empty()) return false;
    bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void Message(const Text& title, const Text& text) override { messages.push_back(title + u"|" + text); }
  void Failed(const Failure& failure) override { failures.push_back(failure); }
  void Beep() override { ++beeps; }
};

// The project number index (N_K-IXO.RDM) with the given numbers in slots 1, 2, ...
inline std::string ProjectIndex(const std::vector<int>& numbers) {
  std::string index;
  for (size_t k = 0; k < numbers.size(); ++k) {
    if (k % 42 == 0) index += std::string(300, '0');
    std::string digits = std::to_string(numbers[k]);
    digits.insert(0, 7 - digits.size(), '0');
    index.replace((k / 42) * 300 + (k % 42) * 7, 7, digits);
  }
  return index;
}

using ::dz::RowCells;

inline void FillGrid(Grid& grid, const std::vector<RowCells>& rows) { FillResultColumns(grid, rows); }

// A session-like bundle: the data area /da/ in memory, settings, a grid and
// the context of the conversion command.
struct ConversionBench {
  MemoryFileSystem mem;
  Settings settings;
  Grid grid;
  std::vector<int> flags;
  RecordingPrompter prompter;
  ProjectNumbers state;
  int separate_works_mode = 0;

  ConversionBench() {
    mem.AddFolder("/da/");
    settings.data_area = u"/da/";
    settings.system_kind = u"1";
    settings.third_value = 3;
  }

  ConversionContext Context(FileSystem* fs = nullptr) {
    ConversionContext context;
    context.fs = fs ? fs : &mem;
    context.input.grid = &grid;
    context.input.settings = &settings;
    context.input.separate_flags = &flags;
    context.input.separate_works_mode = separate_works_mode;
    context.input.pdf_path = u"C:\\work\\road.pdf";
    context.input.date = u"2018/11/05";
    context.text_file_path = u"C:\\work\\road.txt";
    context.loaded_lines = grid.RowCount();
    context.prompter = &prompter;
    return context;
  }

  // The files of the data area; a lock file left behind holds nothing and
  // blocks no one, so it is left out.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files = mem.Snapshot("/da/");
    files.erase(DataArea::kLockName);
    return files;
  }
};

}  // namespace dz::testing
