// What a file handed to the loader holds, judged from its bytes before the
// grid is touched. The text tool writes UTF-16 (little-endian, mostly with a
// byte-order mark); other texts, PDF files and binary files are refused.
#pragma once

#include <string_view>

namespace dz {

enum class FileKind {
  kEmpty,    // no bytes: a document without rows
  kUtf16Le,  // with or without a byte-order mark
  kUtf16Be,  // with or without a byte-order mark
  kUtf8,     // UTF-8 (or plain ASCII) text
  kCp932,    // Shift_JIS (cp932) text
  kPdf,      // a PDF file
  kBinary,   // anything else
};

FileKind JudgeFileKind(std::string_view bytes);

// The kinds the loader reads.
inline bool IsLoadable(FileKind kind) {
  return kind == FileKind::kEmpty || kind == FileKind::kUtf16Le || kind == FileKind::kUtf16Be;
}

}  // namespace dz
