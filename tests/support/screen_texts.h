// The screen's texts as the tests expect to see them: Shift-JIS bytes,
// each LF gone out as CR LF.  One place for them, so that every test
// compares against the same bytes.
#ifndef VELDOR_TESTS_SCREEN_TEXTS_H_
#define VELDOR_TESTS_SCREEN_TEXTS_H_

#include <string>

#include "sjis.h"

namespace screen {

// The clear, the banner and the two line ends after it.
inline const std::string kBanner = "\x1B[2J\x1B[H" + sjis(u8"NIFTY-Serve用　パスワード監視ソフト「VELDOR　Ver.1」") +
                                   "         by T.Kavorne\r\n\r\n";

// The failure messages, print_line's line end included.
inline const std::string kDirectoryTooLong = sjis(u8"ディレクトリ名が長すぎます") + "\r\n\r\n\a\a\r\n";
inline const std::string kSettingsOpenFailed = sjis(u8"VELDOR.DEFがオープンできません") + "\r\n\r\n\a\a\r\n";
inline const std::string kSettingsReadFailed = sjis(u8"VELDOR.DEFの読み込みに失敗しました") + "\r\n\r\n\a\a\r\n";
// The same when a marker's value line is missing: two lines.
inline const std::string kSettingsReadFailedTwoLines = sjis(u8"VELDOR.DEFの読み込みに失敗しました") + "\r\n\r\n\r\n\a\a\r\n";
inline const std::string kSettingsValueTooLong = sjis(u8"VELDOR.DEFの設定値が長すぎます") + "\r\n\r\n\a\a\r\n";
inline const std::string kSettingsUpdateFailed = sjis(u8"VELDOR.DEFの更新に失敗しました") + "\r\n\r\n\a\a\r\n";
inline const std::string kLogOpenFailed = sjis(u8"ログ・ファイルがオープンできません") + "\r\n\r\n\a\a\r\n";
inline const std::string kLogReadFailed = sjis(u8"ログ・ファイルの読み込みに失敗しました") + "\r\n\r\n\r\n\a\a\r\n";

// The prompt of the POSIX pause and the line end after the key.
inline const std::string kKeyPause = sjis(u8"続行するには何かキーを押してください . . . ") + "\r\n";

// The host's line prefixes, in Shift-JIS and in UTF-8.
inline const std::string kPrevious = sjis(u8"前回LOG OUT ");
inline const std::string kLogout = sjis(u8"        LOG OUT －－－ ");
inline const std::string kPreviousUtf8 = utf8(u8"前回LOG OUT ");
inline const std::string kLogoutUtf8 = utf8(u8"        LOG OUT －－－ ");

enum class Verdict { warning, ok, doubtful };

inline std::string verdict_bytes(Verdict verdict) {
  switch (verdict) {
    case Verdict::warning:
      return sjis(u8"\x1B[43m警告！！\x1B[0m　\x1B[33mパスワードを盗まれた可能性があります！！\x1B[0m") + "\r\n\a\a\a\a\a";
    case Verdict::ok:
      return sjis(u8"\x1B[46mＯＫ！！\x1B[0m") + "\r\n\a";
    case Verdict::doubtful:
      return sjis(u8"\x1B[32m・・・・\x1B[0m\x1B[5;32m？\x1B[0m") + "\r\n\a\a";
  }
  return "";
}

inline const std::string kReportTitle = sjis(u8"☆☆☆　前回　ＬＯＧ　ＯＵＴ　☆☆☆");

// The title and the two stamp lines, as shown.
inline std::string stamps(const std::string& host, const std::string& recorded) {
  return "\x1B[4;11H" + kReportTitle + "\x1B[6;5H" + sjis(u8"◆ホスト側          [ ") + host + " ]" + "\x1B[9;5H" +
         sjis(u8"◇パソコン側        [ ") + recorded + " ]\r\n\a";
}

// The whole report, from the title to the line ends before the pause.
inline std::string report(const std::string& host, const std::string& recorded, Verdict verdict) {
  return stamps(host, recorded) + "\x1B[12;9H" + verdict_bytes(verdict) + "\r\n\r\n\r\n";
}

}  // namespace screen

#endif  // VELDOR_TESTS_SCREEN_TEXTS_H_
