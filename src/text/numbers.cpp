#include "text/numbers.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

namespace dz {

namespace {
bool IsSkippedBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Up to this many digits the digits read as a whole number are exact in a double.
constexpr int kExactDigits = 15;

// Reads the leading number; `digits` tells whether any digit was seen.
double ReadLeadingNumber(TextView text, bool allow_group_commas, bool& digits, size_t& end) {
  size_t i = 0;
  while (i < text.size() && IsSkippedBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  const size_t start = i;
  // The digits as one whole number and how many of them follow the point.
  uint64_t whole = 0;
  int digit_count = 0;
  int fraction_digits = 0;
  bool point = false;
  digits = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      if (digit_count < kExactDigits) whole = whole * 10 + static_cast<uint64_t>(c - u'0');
      ++digit_count;
      if (point) ++fraction_digits;
      digits = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else if (IsSkippedBlank(c) || (allow_group_commas && c == u',' && !point)) {
      continue;
    } else {
      break;
    }
  }
  end = i;
  if (!digits) return 0.0;
  double value = 0.0;
  if (digit_count <= kExactDigits) {
    // Both parts are exact, so the one rounding of the division gives the
    // nearest double, as reading the decimal text does.
    value = static_cast<double>(whole) / kExactPowersOfTen[fraction_digits];
  } else {
    std::string ascii;
    for (size_t k = start; k < end; ++k) {
      const char16_t c = text[k];
      if ((c >= u'0' && c <= u'9') || c == u'.') ascii += static_cast<char>(c);
    }
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  }
  return negative ? -value : value;
}
}  // namespace

double NumberValue(TextView text) {
  bool digits;
  size_t end;
  return ReadLeadingNumber(text, false, digits, end);
}

bool HasLeadingNumber(TextView text) {
  bool digits;
  size_t end;
  ReadLeadingNumber(text, false, digits, end);
  return digits;
}

double QuantityValue(TextView text) {
  Text trimmed = Trim(text);
  bool digits;
  size_t end;
  double whole = ReadLeadingNumber(trimmed, true, digits, end);
  if (digits && end == trimmed.size()) return whole;
  return NumberValue(trimmed);
}

double RoundHalfAway(double value) { return std::round(value); }

int64_t RoundToInt(double value) {
  double r = std::round(value);
  if (!(r == r)) return 0;
  if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

Text IntText(int64_t value) {
  std::string s = std::to_string(value);
  return Text(s.begin(), s.end());
}

Text FormatQuantity(double value) {
  // Round the shortest decimal text of the value, so that 2.0005 (which is
  // held as 2.000499...) rounds the way it reads.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string digits(buf, res.ptr);
  size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string frac = point == std::string::npos ? "" : digits.substr(point + 1);
  bool round_up = frac.size() > 3 && frac[3] >= '5';
  frac = frac.substr(0, 3);
  while (frac.size() < 3) frac += '0';
  std::string all = whole + frac;
  if (round_up) {
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i < 0) all.insert(all.begin(), '1');
    else ++all[i];
  }
  whole = all.substr(0, all.size() - 3);
  frac = all.substr(all.size() - 3);
  while (!whole.empty() && whole.front() == '0') whole.erase(0, 1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string s = (value < 0 && !(whole.empty() && frac.empty())) ? "-" : "";
  s += whole + "." + frac;
  return Text(s.begin(), s.end());
}

Text FormatWhole(double value) {
  int64_t v = RoundToInt(value);
  if (v == 0) return Text();
  return IntText(v);
}

Text FormatZeroPadded(double value, int digits) {
  int64_t v = RoundToInt(value);
  bool negative = v < 0;
  std::string s = std::to_string(negative ? -(v + 1) + 1 : v);
  if (negative && s.front() == '-') s.erase(0, 1);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  if (negative) s.insert(s.begin(), '-');
  return Text(s.begin(), s.end());
}

Text PlainDecimal(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (s == "-0") s = "0";
  return Text(s.begin(), s.end());
}

}  // namespace dz
