// Assertions on steps that return a Failure or a Result: on failure the
// assertion prints the code, the file, the line or record and the reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"

namespace dz::testing {

inline ::testing::AssertionResult Succeeded(const Failure& failure) {
  if (failure.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failure " << static_cast<int>(failure.code) << " file \"" << failure.file
                                       << "\" line " << failure.line << " record " << failure.record << ": "
                                       << failure.reason;
}

template <typename T>
::testing::AssertionResult Succeeded(const Result<T>& result) {
  return Succeeded(result.failure);
}

}  // namespace dz::testing
