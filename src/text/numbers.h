// Reading numbers out of cell texts and writing them in the formats the
// program uses.
#pragma once

#include <cstdint>
#include <string>

#include "text/strings.h"

namespace dz {

// The leading numeric part of a text as a double: leading blanks skipped,
// blanks inside the number skipped, an optional sign, ASCII digits with at most
// one decimal point; anything else ends the number. 0 when there is no digit.
double NumberValue(TextView text);
// True when the text begins (after blanks) with a number that has a digit.
bool HasLeadingNumber(TextView text);
// The value of a quantity cell: the whole trimmed text read as a number with
// "," group separators allowed (1,200 is 1200); otherwise its leading number.
double QuantityValue(TextView text);

// Rounded to the nearest integer, halves away from zero.
double RoundHalfAway(double value);
// Clamps to the 64-bit range before converting.
int64_t RoundToInt(double value);

// "#######.###": no leading zeros, at most three decimals (rounded), the
// decimal point always written (3 -> "3.", 0.5 -> ".5", 0 -> ".").
Text FormatQuantity(double value);
// "#####": the rounded integer, empty for 0.
Text FormatWhole(double value);
// "00000" and the like: the rounded integer zero-padded to `digits` digits,
// with a leading "-" for negative values.
Text FormatZeroPadded(double value, int digits);
// The shortest decimal text of a value, "0" before the point below 1
// (12, 3.5, 0.5).
Text PlainDecimal(double value);
Text IntText(int64_t value);

}  // namespace dz
