/*
 * Turns the failure codes and load results that the core reports into the Japanese texts that both
 * programs show. FailureMessage picks a text for each failure code and fills in the failure's
 * file, converted from UTF-8. Where a reason is given, it follows after a colon. LoadFailureText
 * builds the message for a load: a refused file gets the file name, a CR and what RefusedFileText
 * says the file looks like. The codes for text files that cannot be opened go through
 * NumberedFileError, which gives them a numbered form.
 */
#include "app/messages.h"

#include "conversion/conversion_state.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {

// Only the refused kinds get a text. kEmpty and the two UTF-16 kinds break out of the switch and
// give an empty text, since these are the kinds that load.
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

Text LoadFailureText(const LoadResult& result) {
  // A refused file shows its kind on the second line: a kCp932 file "a.txt" gives "a.txt", CR,
  // then the Shift_JIS sentence. FailureMessage for the same code gives only the general sentence
  // without the kind. Every other code goes to FailureMessage unchanged.
  if (result.failure.code == FailureCode::kNotDocumentText)
    return FromUtf8(result.failure.file) + u"\r" + RefusedFileText(result.kind);
  return FailureMessage(result.failure);
}

Text NothingToConvertText() { return u"変換するものがありません: 工事名も項目の行も認識されていません。"; }

namespace {

// A text file that cannot be opened, in the form the program has always
// shown: the error number, the program and the file with the system's
// description.
Text NumberedFileError(int number, const Failure& failure, const Text& description) {
  // The number, the program and the file are split over two lines by CR. For example,
  // NumberedFileError(53, failure for "a.txt", u"not found") gives "ｴﾗｰ番号 53 dizidoviz
  // でｴﾗｰが発生しました。", CR, "a.txt: not found".
  return u"ｴﾗｰ番号 " + IntText(number) + u" dizidoviz でｴﾗｰが発生しました。\r" + FromUtf8(failure.file) + u": " +
         description;
}

}  // namespace

Text FailureMessage(const Failure& failure) {
  const Text file = FromUtf8(failure.file);
  const Text reason = FromUtf8(failure.reason);
  // `because` is empty without a reason, so such messages end right after the file. With a reason
  // of "denied", kCannotRead ends in "a.txt: denied".
  const Text because = reason.empty() ? Text() : u": " + reason;
  switch (failure.code) {
    case FailureCode::kNone:
      return Text();
    case FailureCode::kNoDataArea:
      return u"データ領域が設定されていません。nowdata.ini の最初の値にデータ領域のフォルダを書いてください。";
    case FailureCode::kDataAreaMissing:
      return u"データ領域のフォルダ " + file + u" がありません。nowdata.ini の最初の値 (データ領域のフォルダ) を確かめてください。";
    case FailureCode::kDataAreaInUse:
      return u"データ領域 " + file + u" は他の変換が使用中です。その変換が終わってから、もう一度実行してください。";
    case FailureCode::kCannotLock:
      return u"データ領域をロックできません。" + file + because;
    case FailureCode::kLockNotFile:
      return u"ロックファイル " + file +
             u" がシンボリックリンクかフォルダ (通常のファイル以外) のため、データ領域をロックしません。"
             u"それをたどらず、何も変更していません。確かめてから削除してください。";
    case FailureCode::kLockLost:
      return u"変換中にロックファイル " + file +
             u" が削除されたか置き換えられたため、変換を中止しました。データ領域は変換前のままです。";
    case FailureCode::kJournalDamaged:
      // The line part is added only for a nonzero failure.line. A line of 0 adds nothing between
      // the file and the rest.
      return u"中断した変換のジャーナル " + file + u" が壊れているか、データ領域の外のファイルを指しています" +
             (failure.line == 0 ? Text() : u"(" + IntText(failure.line) + u"行目)") +
             u"。データ領域のファイルには何も触れていません。ジャーナルに書かれたファイルを確かめてから、"
             u"ジャーナルを削除してください。";
    case FailureCode::kJournalForeign:
      return u"ジャーナル " + file +
             u" は、このデータ領域で中断した変換のものではありません (コピーされたか、終わった変換のものです)" +
             (reason.empty() ? Text() : u"。一致しないファイル: " + reason) +
             u"。データ領域のファイルには何も触れていません。ジャーナルに書かれたファイルを確かめてから、"
             u"ジャーナルを削除してください。";
    case FailureCode::kCannotRestore:
      return u"データ領域を変換前に戻せません。" + file + because + u"。次の変換の開始時に戻します。";
    case FailureCode::kCannotRead:
      return u"ファイルを読めません。" + file + because;
    case FailureCode::kCannotCheck:
      return u"ファイル " + file + u" があるかどうか確かめられません" + because +
             u"。処理を中止しました。確かめられないファイルは何も削除していません。";
    case FailureCode::kNotRegularFile:
      return u"ファイル " + file + u" は通常のファイルではありません (デバイスや FIFO など)" + because +
             u"。読み込みません。";
    case FailureCode::kFileTooLarge:
      return u"ファイル " + file + u" は大きすぎます" + because + u"。読み込みません。";
    case FailureCode::kCannotList:
      return u"データ領域 " + file + u" のファイル一覧を読めません" + because;
    case FailureCode::kCannotWrite:
      return u"ファイルを書き込めません。" + file + because + u"。データ領域は変換前のままです。";
    case FailureCode::kProjectNumberOutOfRange:
      // The upper bound comes from kMaxProjectNumber, so the text follows that constant.
      return u"工事番号は 1 から " + IntText(kMaxProjectNumber) + u" までの整数で指定してください。";
    case FailureCode::kSecondProjectNumberOutOfRange:
      return u"別途工事のため工事番号を2つ使いますが、2つ目が " + IntText(kMaxProjectNumber) + u" を超えます。";
    case FailureCode::kFileFull:
      return u"ファイル " + file + u" にはすでにレコードが " + IntText(failure.record) +
             u" 件あり、必要な件数を追加できません。変換を中止しました。何も書き込んでいません。";
    case FailureCode::kNoSuchRecord:
      return u"ファイル " + file + u" にレコード " + IntText(failure.record) + u" がありません" + because +
             u"。変換を中止しました。何も書き込んでいません。";
    case FailureCode::kCannotReadGridFile:
      // The grid-file and settings-file messages put the reason in parentheses on its own line,
      // instead of after a colon.
      return u"グリッドファイルを読めません: " + file + u"\n(" + reason + u")";
    case FailureCode::kCannotWriteGridFile:
      return u"グリッドを保存できません: " + file + u"\n(" + reason + u")";
    case FailureCode::kGridFileMalformed:
      return u"グリッドファイルとして読めません: " + file + u"\n" + IntText(failure.line) +
             u" 行目が正しくありません。グリッドは開く前のままです。";
    case FailureCode::kCannotWriteSettings:
      return u"設定ファイルに書き込めません: " + file + u"\n(" + reason + u")";
    case FailureCode::kAccessDenied:
      return u"ファイルへのアクセスが拒否されました。" + file + because;
    case FailureCode::kTextFileMissing:
      // Each text-file code has its own fixed number. The folder case has no system reason, so it
      // is given a fixed description instead.
      return NumberedFileError(53, failure, reason);
    case FailureCode::kTextFileIsFolder:
      return NumberedFileError(75, failure, u"is a folder, not a text file");
    case FailureCode::kTextFileDenied:
      return NumberedFileError(70, failure, reason);
    case FailureCode::kCannotReadTextFile:
      return NumberedFileError(57, failure, reason);
    case FailureCode::kNotDocumentText:
      return file + u"\r" + u"UTF-16 のテキストではありません";
    case FailureCode::kCannotRunProgram:
      return u"プログラムを実行できません。" + file + because;
  }
  // This is reached only for a code value that none of the cases above names, and it gives the
  // reason as it stands.
  return reason;
}

}  // namespace dz
