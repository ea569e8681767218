#include "app/conversion_commands.h"

#include <gtest/gtest.h>

#include "text/utf.h"

namespace dz {
namespace {

// What the conversion runs with for what the box holds: nothing runs without a
// number; a number the box rounds into 0 or past the project numbers still
// reaches the conversion, which refuses it.
TEST(ProjectNumberBox, TheBoxTextBecomesTheProjectNumber) {
  const struct {
    const char* box;
    std::optional<int64_t> number;
  } cases[] = {
      {"", std::nullopt},   {"0", std::nullopt},   {"abc", std::nullopt}, {"123", 123},
      {"0000010", 10},      {"1.6", 2},            {"0.4", 0},            {"-5", -5},
      {"10000000", 10000000}, {"12abc", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectNumberInBox(FromUtf8(c.box)), c.number) << c.box;
}

}  // namespace
}  // namespace dz
