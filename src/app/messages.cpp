#include "app/messages.h"

namespace dz {

Text RefusedFileText(FileKind kind) {
  switch (kind) {
    case FileKind::kUtf8: return u"UTF-16 のテキストではありません (UTF-8 のようです)";
    case FileKind::kCp932: return u"UTF-16 のテキストではありません (Shift_JIS のようです)";
    case FileKind::kPdf: return u"PDF ファイルです: 先に PDF からテキストを書き出してください";
    case FileKind::kBinary: return u"UTF-16 のテキストではありません (バイナリファイルのようです)";
    case FileKind::kEmpty:
    case FileKind::kUtf16Le:
    case FileKind::kUtf16Be: break;
  }
  return Text();
}

Text NothingToConvertText() { return u"変換するものがありません: 工事名も項目の行も認識されていません。"; }

}  // namespace dz
