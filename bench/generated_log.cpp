#include "generated_log.h"

#include <cstdio>

namespace {

// Shift-JIS chat lines (code page 932 bytes).
// "ＳＹＳＯＰ：こんばんは、本日のお知らせです。"
const char* const kChat[] = {
    "\x82r\x82x\x82r\x82n\x82o\x81" "F\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD\x81" "A\x96{\x93\xFA\x82\xCC\x82\xA8\x92m\x82\xE7\x82\xB9\x82\xC5\x82\xB7\x81" "B",
    // "会議室 #12 新着メッセージ 3 件"
    "\x89\xEF\x8B" "c\x8E\xBA #12 \x90V\x92\x85\x83\x81\x83" "b\x83Z\x81[\x83W 3 \x8C\x8F",
    // "コマンド？ r"
    "\x83R\x83}\x83\x93\x83h\x81H r",
    "  1. FORUM    2. MAIL    3. BOARD    E. EXIT",
    // "データライブラリ：ダウンロードを開始します。"
    "\x83" "f\x81[\x83^\x83\x89\x83" "C\x83u\x83\x89\x83\x8A\x81" "F\x83_\x83" "E\x83\x93\x83\x8D\x81[\x83h\x82\xF0\x8AJ\x8En\x82\xB5\x82\xDC\x82\xB7\x81" "B",
};
const char kPrevious[] = "\x91O\x89\xF1LOG OUT ";                 // 前回LOG OUT
const char kLogout[] = "        LOG OUT \x81|\x81|\x81| ";        // "        LOG OUT －－－ "

}  // namespace

std::string make_log(std::size_t size) {
  std::string log;
  log.reserve(size + 512);
  unsigned seed = 12345;
  int session = 0;
  for (long line = 0; log.size() < size; ++line) {
    seed = seed * 1103515245u + 12345u;
    const unsigned pick = (seed >> 16) % 1000;
    char stamp[32];
    if (line % 4000 == 0) {
      std::snprintf(stamp, sizeof stamp, "96/%02d/%02d %02d:10:00", 1 + session / 28 % 12, 1 + session % 28, session % 24);
      log += kPrevious;
      log += stamp;
    } else if (line % 4000 == 3999) {
      std::snprintf(stamp, sizeof stamp, "96/%02d/%02d %02d:40:00", 1 + session / 28 % 12, 1 + session % 28, session % 24);
      log += kLogout;
      log += stamp;
      ++session;
    } else if (pick < 20) {
      for (int i = 0; i < 4; ++i) log += kChat[(pick + i) % 5];  // longer than 89 bytes
    } else {
      log += kChat[pick % 5];
    }
    log += "\r\n";
  }
  log.resize(size);
  return log;
}
