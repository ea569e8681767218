// The program's name, version and the date it was built, as the about box
// and the command line's --version show them.
#pragma once

namespace dz {

inline constexpr char kProgramName[] = "DIZidoviz";
// "0.9.0": the version of the project (top CMakeLists.txt).
const char* ProgramVersion();
// "2026/12/13": the day this build was made.
const char* BuildDate();

}  // namespace dz
