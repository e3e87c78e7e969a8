// The program's own texts, as the Shift-JIS bytes that go to the screen.
// Each literal carries its text in a comment; scripts/sjis-literal makes
// the bytes from such a text.
#ifndef VELDOR_CHECK_TEXTS_H_
#define VELDOR_CHECK_TEXTS_H_

namespace check::texts {

// NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」
inline constexpr char kBanner[] =
    "NIFTY-Serve\x97p\x81@\x83p\x83X\x83\x8F\x81[\x83h\x8A\xC4\x8E\x8B\x83\\\x83t\x83g\x81uVELDOR\x81@Ver.1\x81v";
inline constexpr char kBannerAuthor[] = "         by T.Kavorne\n\n";

// ディレクトリ名が長すぎます\n\n\a\a
inline constexpr char kDirectoryTooLong[] =
    "\x83" "f\x83" "B\x83\x8C\x83N\x83g\x83\x8A\x96\xBC\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n\n\a\a";

// VELDOR.DEFがオープンできません\n\n\a\a
inline constexpr char kSettingsOpenFailed[] =
    "VELDOR.DEF\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n\n\a\a";
// VELDOR.DEFの読み込みに失敗しました
inline constexpr char kSettingsReadFailed[] =
    "VELDOR.DEF\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// VELDOR.DEFの読み込みに失敗しました\n\n\a\a
inline constexpr char kSettingsReadFailedLine[] =
    "VELDOR.DEF\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n\n\a\a";
// VELDOR.DEFの設定値が長すぎます\n\n\a\a
inline constexpr char kSettingsValueTooLong[] =
    "VELDOR.DEF\x82\xCC\x90\xDD\x92\xE8\x92l\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n\n\a\a";
// VELDOR.DEFの更新に失敗しました\n\n\a\a
inline constexpr char kSettingsUpdateFailed[] =
    "VELDOR.DEF\x82\xCC\x8DX\x90V\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n\n\a\a";

// ログ・ファイルがオープンできません\n\n\a\a
inline constexpr char kLogOpenFailed[] =
    "\x83\x8D\x83O\x81" "E\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n\n\a\a";
// ログ・ファイルの読み込みに失敗しました
inline constexpr char kLogReadFailed[] =
    "\x83\x8D\x83O\x81" "E\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// Second line of the two-line failure messages.
inline constexpr char kFailureBells[] = "\n\n\a\a";

// 前回LOG OUT  (12 bytes: the host's report, at login, of the last logout)
inline constexpr char kPreviousLogoutPrefix[] = "\x91O\x89\xF1LOG OUT ";
// "        LOG OUT －－－ " (23 bytes: the host's line at logout)
inline constexpr char kLogoutPrefix[] = "        LOG OUT \x81|\x81|\x81| ";

// The same two prefixes in a log that a terminal program saved as UTF-8.
// The full-width hyphen-minus is U+FF0D where the converter followed code
// page 932, U+2212 (the minus sign) where it followed JIS X 0208.
inline constexpr char kPreviousLogoutPrefixUtf8[] = "\xE5\x89\x8D\xE5\x9B\x9ELOG OUT ";
inline constexpr char kLogoutPrefixUtf8[] = "        LOG OUT \xEF\xBC\x8D\xEF\xBC\x8D\xEF\xBC\x8D ";
inline constexpr char kLogoutPrefixUtf8Minus[] = "        LOG OUT \xE2\x88\x92\xE2\x88\x92\xE2\x88\x92 ";
// A UTF-8 byte-order mark, which may open such a log.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// ☆☆☆　前回　ＬＯＧ　ＯＵＴ　☆☆☆
inline constexpr char kReportTitle[] =
    "\x81\x99\x81\x99\x81\x99\x81@\x91O\x89\xF1\x81@\x82k\x82n\x82" "f\x81@\x82n\x82t\x82s\x81@\x81\x99\x81\x99\x81\x99";
// ◆ホスト側          [   (22 bytes)
inline constexpr char kHostLabel[] = "\x81\x9F\x83z\x83X\x83g\x91\xA4          [ ";
// ◇パソコン側        [   (22 bytes)
inline constexpr char kRecordedLabel[] = "\x81\x9E\x83p\x83\\\x83R\x83\x93\x91\xA4        [ ";

// \x1B[43m警告！！\x1B[0m　
inline constexpr char kWarningMark[] = "\x1B[43m\x8Cx\x8D\x90\x81I\x81I\x1B[0m\x81@";
// \x1B[33mパスワードを盗まれた可能性があります！！\x1B[0m
inline constexpr char kWarningText[] =
    "\x1B[33m\x83p\x83X\x83\x8F\x81[\x83h\x82\xF0\x93\x90\x82\xDC\x82\xEA\x82\xBD\x89\xC2\x94\\\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81I\x81I\x1B[0m";
// \x1B[46mＯＫ！！\x1B[0m
inline constexpr char kOkMark[] = "\x1B[46m\x82n\x82j\x81I\x81I\x1B[0m";
// \x1B[32m・・・・\x1B[0m\x1B[5;32m？\x1B[0m
inline constexpr char kDoubtfulMark[] = "\x1B[32m\x81" "E\x81" "E\x81" "E\x81" "E\x1B[0m\x1B[5;32m\x81H\x1B[0m";

// A watch's notice puts the two times on the verdict's line:
//  ◆ホスト 
inline constexpr char kNoticeHostLabel[] = " \x81\x9F\x83z\x83X\x83g ";
//  ◇パソコン 
inline constexpr char kNoticeRecordedLabel[] = " \x81\x9E\x83p\x83\\\x83R\x83\x93 ";

}  // namespace check::texts

#endif  // VELDOR_CHECK_TEXTS_H_
