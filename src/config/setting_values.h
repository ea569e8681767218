// The comma-and-line separated values of the small settings files: a value
// ends at a comma or at the end of a line; a value in double quotes may hold
// commas and loses its quotes; blanks around an unquoted value are dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/strings.h"

namespace dz {

struct SettingValue {
  Text text;
  bool quoted = false;
};

std::vector<SettingValue> ParseSettingValues(TextView content);
// A decimal integer (optional sign) in the 16-bit signed range.
std::optional<int> ReadInt16(const SettingValue& value);
// Each value on a line of its own: texts in double quotes, numbers as digits;
// lines end with CR LF.
Text FormatQuotedLines(const std::vector<Text>& texts);
Text FormatNumberLines(const std::vector<int>& numbers);
// The values on one line, separated by commas, quoted ones in double quotes
// again; the line ends with CR LF.
Text FormatValueLine(const std::vector<SettingValue>& values);

}  // namespace dz
