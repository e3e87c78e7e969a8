#include "generated_log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr LogKindInfo kKindTable[] = {
    {LogKind::own, "own", Encoding::shift_jis, "the first generator: Shift-JIS chat, almost no G outside matching lines"},
    {LogKind::chat, "chat", Encoding::shift_jis, "English and Japanese chat, G as often as in English with capitals"},
    {LogKind::sjis, "sjis", Encoding::shift_jis, "Shift-JIS heavy, most lines beginning with a kanji, many with 前"},
    {LogKind::spaces8, "spaces8", Encoding::shift_jis, "most lines are or begin with 8 blanks"},
    {LogKind::long4k, "long4k", Encoding::shift_jis, "lines of about 4 KiB"},
    {LogKind::short8, "short8", Encoding::shift_jis, "lines of 8 bytes, CR LF included"},
    {LogKind::letters, "letters", Encoding::shift_jis, "L, O, G, U, T, blanks and the prefixes' other bytes"},
    {LogKind::lf, "lf", Encoding::shift_jis, "chat, LF line ends"},
    {LogKind::random, "random", Encoding::shift_jis, "random bytes, all but 0x1A"},
    {LogKind::mixed, "mixed", Encoding::shift_jis, "chat, CR LF and LF line ends at random"},
    {LogKind::utf8, "utf8", Encoding::utf8, "chat in UTF-8, UTF-8 prefixes"},
    {LogKind::blanks, "blanks", Encoding::shift_jis, "every line beginning with a blank or more"},
    {LogKind::zen, "zen", Encoding::shift_jis, "every line beginning with the login prefix's first two bytes"},
    {LogKind::logouts, "logouts", Encoding::shift_jis, "most lines holding LOG OUT, many where a prefix holds it"},
};

// splitmix64: the same numbers from every compiler and library, which the
// distributions of <random> do not promise.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A number in [0, n); n > 0.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

constexpr std::size_t kKiB = 1024;

// Where a line holds a prefix of either encoding at `at`.
bool prefix_at(const std::string& line, std::size_t at) {
  for (const Text* prefix : {&kPreviousLogoutPrefix, &kLogoutPrefix}) {
    for (const Encoding encoding : {Encoding::shift_jis, Encoding::utf8}) {
      const char* bytes = prefix->in(encoding);
      if (line.compare(at, std::strlen(bytes), bytes) == 0) return true;
    }
  }
  return false;
}

// "YYYY/MM/DD hh:mm:ss" for a number of seconds after 2026/12/20 00:00:00.
std::string time_text(long seconds) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 2026, month = 12, day = 20 + static_cast<int>(seconds / 86400);
  for (;;) {
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int days = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day <= days) break;
    day -= days;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  const int in_day = static_cast<int>(seconds % 86400);
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, in_day / 3600, in_day / 60 % 60,
                in_day % 60);
  return text;
}

// The time that the first login line reports: the one that the example
// VELDOR.DEF holds as recorded.
constexpr char kFirstPreviousLogout[] = "2026/12/19 23:41:07";

// Writes one day of a kind: traffic, near-misses and sessions, line by line,
// until the size is reached.
class DayWriter {
 public:
  DayWriter(const LogKindInfo& info, std::size_t size, LineEnds ends)
      : kind_(info.kind),
        encoding_(info.encoding),
        size_(size),
        cr_(ends == LineEnds::cr),
        draw_(0x5EED0000u + static_cast<unsigned>(info.kind)) {
    // Enough time between sessions for every one of them to fit in the day
    // (or in the days after it, for a huge log), near-misses in between.
    slot_ = 86000 / static_cast<long>(size / (256 * kKiB) + 2);
    if (slot_ < 16) slot_ = 16;
    next_event_ = draw_.below(4 * kKiB);
    log_.reserve(size);
  }

  std::string run() {
    while (log_.size() < size_) {
      if (log_.size() >= next_event_) {
        session_event();
      } else if (draw_.below(1000) < near_miss_per_mille()) {
        put_line(near_miss(), line_end(), false);
      } else if (kind_ == LogKind::random) {
        random_line();
      } else {
        put_line(traffic(), line_end(), false);
      }
    }
    return std::move(log_);
  }

 private:
  const char* pick(std::span<const Text> texts) { return texts[draw_.below(texts.size())].in(encoding_); }

  std::size_t near_miss_per_mille() const { return kind_ == LogKind::short8 ? 2 : 25; }

  // A login line, or a logout line when a session is open.
  void session_event() {
    std::string line;
    if (!in_session_) {
      now_ += slot_ / 4;
      line = kPreviousLogoutPrefix.in(encoding_) + last_logout_;
      next_event_ = log_.size() + 8 * kKiB + draw_.below(56 * kKiB);
    } else {
      now_ += slot_ / 2;
      last_logout_ = time_text(now_);
      line = kLogoutPrefix.in(encoding_) + last_logout_;
      next_event_ = log_.size() + 256 * kKiB + draw_.below(320 * kKiB);
    }
    in_session_ = !in_session_;
    put_line(std::move(line), cr_ ? "\r" : kind_ == LogKind::lf ? "\n" : "\r\n", true);
  }

  // A near-miss; its time lies after the last session event and before the
  // next one, so no session has it.
  std::string near_miss() {
    const NearMiss& miss = kNearMisses[draw_.below(kNearMisses.size())];
    std::string line = miss.text.in(encoding_);
    if (miss.stamped) line += time_text(now_ + 1 + static_cast<long>(draw_.below(3)));
    return line;
  }

  std::string chat_text() { return draw_.below(10) < 7 ? pick(kChatEnglish) : pick(kChatJapanese); }

  std::string traffic() {
    switch (kind_) {
      case LogKind::sjis:
        return draw_.below(10) < 8 ? pick(kKanjiLines) : pick(kChatJapanese);
      case LogKind::spaces8:
        return draw_.below(10) < 8 ? pick(kIndentedLines) : chat_text();
      case LogKind::short8:
        return pick(kShortBodies);
      case LogKind::long4k: {
        const std::size_t want = 3900 + draw_.below(400);
        std::string line;
        while (line.size() < want) {
          line += draw_.below(1000) < near_miss_per_mille() ? near_miss() : chat_text();
          line += ' ';
        }
        return line;
      }
      case LogKind::blanks:
        return std::string(1 + draw_.below(12), ' ') + chat_text();
      case LogKind::zen:
        return "\x91O" + (draw_.below(2) == 0 ? std::string(pick(kKanjiLines)) : chat_text());
      case LogKind::logouts:
        if (draw_.below(10) < 2) return chat_text();
        return std::string(pick(kLogoutLeads)) + "LOG OUT " + pick(kLogoutTails);
      case LogKind::letters: {
        const std::size_t want = 8 + draw_.below(64);
        std::string line;
        while (line.size() < want) line += pick(kPrefixBytes);
        return line;
      }
      default:
        return chat_text();
    }
  }

  const char* line_end() {
    if (cr_) return "\r";
    switch (kind_) {
      case LogKind::lf:
        return "\n";
      case LogKind::mixed:
        return draw_.below(2) == 0 ? "\n" : "\r\n";
      default:
        return "\r\n";
    }
  }

  // Bytes drawn from all 255 but 0x1A up to the first LF, which ends the
  // line; a CR drawn before it makes the end CR LF.  With CR line ends,
  // CR and LF change places.
  void random_line() {
    std::string line;
    for (;;) {
      std::size_t byte = draw_.below(255);
      if (byte >= 0x1A) ++byte;  // 0x1A is left out
      if (byte == '\n') break;
      if (cr_ && byte == '\r') byte = '\n';
      line += static_cast<char>(byte);
    }
    put_line(std::move(line), cr_ ? "\r" : "\n", false);
  }

  // Appends a line, or, when it would not fit, fills the rest of the size.
  // A prefix that a line of traffic holds by chance where it begins is
  // pushed one byte on.
  void put_line(std::string line, const char* end, bool matching) {
    if (!matching && prefix_at(line, 0)) line.insert(0, 1, '.');
    const std::size_t end_length = std::strlen(end);
    const std::size_t room = size_ - log_.size();
    if (line.size() + end_length > room) {
      line.assign(room >= end_length ? room - end_length : room, '.');
      if (room >= end_length) line += end;
      log_ += line;
      return;
    }
    log_ += line;
    log_ += end;
  }

  const LogKind kind_;
  const Encoding encoding_;
  const std::size_t size_;
  const bool cr_;
  Draw draw_;
  std::string log_;
  std::size_t next_event_ = 0;  // the log size at which the next session event comes
  bool in_session_ = false;
  long slot_ = 0;  // seconds from one session to the next
  long now_ = 0;   // seconds after 2026/12/20 00:00:00 of the last session event
  std::string last_logout_ = kFirstPreviousLogout;
};

// Shift-JIS chat lines (code page 932 bytes).
const char* const kOwnChat[] = {
    // ＳＹＳＯＰ：こんばんは、本日のお知らせです。
    "\x82r\x82x\x82r\x82n\x82o\x81" "F\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD\x81" "A\x96{\x93\xFA\x82\xCC\x82\xA8\x92m\x82\xE7\x82\xB9\x82\xC5\x82\xB7\x81" "B",
    // 会議室 #12 新着メッセージ 3 件
    "\x89\xEF\x8B" "c\x8E\xBA #12 \x90V\x92\x85\x83\x81\x83" "b\x83Z\x81[\x83W 3 \x8C\x8F",
    // コマンド？ r
    "\x83R\x83}\x83\x93\x83h\x81H r",
    "  1. FORUM    2. MAIL    3. BOARD    E. EXIT",
    // データライブラリ：ダウンロードを開始します。
    "\x83" "f\x81[\x83^\x83\x89\x83" "C\x83u\x83\x89\x83\x8A\x81" "F\x83_\x83" "E\x83\x93\x83\x8D\x81[\x83h\x82\xF0\x8AJ\x8En\x82\xB5\x82\xDC\x82\xB7\x81" "B",
};

}  // namespace

const std::span<const LogKindInfo> kLogKinds = kKindTable;

const LogKindInfo* find_log_kind(const char* name) {
  for (const LogKindInfo& info : kLogKinds) {
    if (std::strcmp(info.name, name) == 0) return &info;
  }
  return nullptr;
}

const LogKindInfo& log_kind_info(LogKind kind) { return kKindTable[static_cast<std::size_t>(kind)]; }

std::string make_log(LogKind kind, std::size_t size, LineEnds ends) {
  if (kind == LogKind::own) return make_log(size, ends);
  return DayWriter(log_kind_info(kind), size, ends).run();
}

std::string make_log(std::size_t size, LineEnds ends) {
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
      log += kPreviousLogoutPrefix.shift_jis;
      log += stamp;
    } else if (line % 4000 == 3999) {
      std::snprintf(stamp, sizeof stamp, "96/%02d/%02d %02d:40:00", 1 + session / 28 % 12, 1 + session % 28, session % 24);
      log += kLogoutPrefix.shift_jis;
      log += stamp;
      ++session;
    } else if (pick < 20) {
      for (int i = 0; i < 4; ++i) log += kOwnChat[(pick + i) % 5];  // longer than 89 bytes
    } else {
      log += kOwnChat[pick % 5];
    }
    log += ends == LineEnds::cr ? "\r" : "\r\n";
  }
  log.resize(size);
  return log;
}
