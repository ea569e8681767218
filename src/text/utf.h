// Conversions between the program's text (UTF-16, as the input files and the
// desktop toolkit hold it) and UTF-8 (file names, the grid file, terminals).
#pragma once

#include <string>
#include <string_view>

namespace dz {

std::string ToUtf8(std::u16string_view text);
// Appends the UTF-8 form of `text` to `out`.
void AppendUtf8(std::string& out, std::u16string_view text);
// The bytes of the UTF-8 form of `text` (a lone surrogate as U+FFFD).
size_t Utf8Size(std::u16string_view text);
// Writes the UTF-8 form of `text` (Utf8Size bytes) at `out`; returns its end.
char* WriteUtf8(std::u16string_view text, char* out);
// Invalid UTF-8 sequences become U+FFFD.
std::u16string FromUtf8(std::string_view bytes);
// The same, appended to `out`.
void AppendFromUtf8(std::u16string& out, std::string_view bytes);

// Decodes UTF-16 little-endian bytes. A leading byte-order mark is dropped, an
// odd final byte is dropped and a lone surrogate becomes U+FFFD.
std::u16string DecodeUtf16Le(std::string_view bytes);
// The same for UTF-16 big-endian bytes.
std::u16string DecodeUtf16Be(std::string_view bytes);

}  // namespace dz
