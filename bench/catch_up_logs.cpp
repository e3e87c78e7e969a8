// Writes the logs of a user who did not run the check for some days, and
// the VELDOR.DEF that the last run left, for the benchmark of a catch-up
// run:
//
//   veldor_catch_up_logs DAYS SIZE TODAY FOLDER
//
// FOLDER/LOG/NFmmdd.LOG for each day from DAYS days before TODAY
// (YYYY-MM-DD) to TODAY, each SIZE bytes or a few more (K, M as for
// veldor_gen_log), with CR LF line ends: the day's one session, its login
// showing the logout of the day before, then chat, then its logout.  FOLDER/VELDOR.DEF
// records the first day's logout and the place right after its line, as a
// run on that day leaves them.  The two times that a run today should
// take go to standard output, one a line: the host's time that its report
// shows (the first login's), then the logout that it records (today's).
//
// Exit status 0 when the files are written, 1 when they cannot be, 2 for a
// wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "check/calendar.h"
#include "generated_log.h"
#include "log_texts.h"
#include "place_line.h"

namespace {

constexpr char kUsage[] = "usage: veldor_catch_up_logs DAYS SIZE TODAY FOLDER\n";

std::string two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string date_text(const platform::Date& date) {
  return std::to_string(date.year) + "/" + two(date.month) + "/" + two(date.day);
}

// The time of the day's logout, as the host writes it.
std::string logout_time(const platform::Date& date) { return date_text(date) + " 22:" + two(date.day) + ":07"; }

// `size` bytes or fewer of chat, whole lines, none a host line: the
// sessions that the generator puts in it are taken out.
std::string chat(std::size_t size) {
  const std::string text = make_log(LogKind::chat, size + size / 4 + 4096);
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    if (lf == std::string::npos || line.find("LOG OUT") != std::string::npos) continue;
    if (kept.size() + line.size() > size) break;
    kept += line;
  }
  return kept;
}

// The log of `date`: the day's session, whose login shows `previous`,
// the chat in it, its logout.  `place` gets the offset right after the
// logout line.
std::string day_log(const std::string& chat_text, const platform::Date& date, const std::string& previous,
                    std::size_t& place) {
  std::string log = "ATDT 03-5555-0101\r\nCONNECT 9600\r\n";
  log += std::string(kPreviousLogoutPrefix.shift_jis) + previous + "\r\n";
  log += chat_text;
  log += std::string(kLogoutPrefix.shift_jis) + logout_time(date) + "\r\n";
  place = log.size();
  log += "NO CARRIER\r\n";
  return log;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.string().c_str(), "wb");
  if (out == nullptr) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  return wrote && closed;
}

bool parse_date(const char* text, platform::Date& date) {
  char extra = 0;
  return std::sscanf(text, "%d-%d-%d%c", &date.year, &date.month, &date.day, &extra) == 3 && date.month >= 1 &&
         date.month <= 12 && date.day >= 1 && date.day <= 31;
}

std::size_t parse_size(const char* text) {
  char* end = nullptr;
  const unsigned long count = std::strtoul(text, &end, 10);
  if (end == text || *text == '-') return 0;
  if (*end == 'K' || *end == 'k') return count << 10;
  if (*end == 'M' || *end == 'm') return count << 20;
  return *end == '\0' ? count : 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Date today{};
  char* end = nullptr;
  const long days = argc == 5 ? std::strtol(argv[1], &end, 10) : -1;
  const std::size_t size = argc == 5 ? parse_size(argv[2]) : 0;
  if (argc != 5 || *end != '\0' || days < 0 || days > 360 || size == 0 || !parse_date(argv[3], today)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::absolute(argv[4]);
  std::error_code error;
  std::filesystem::create_directories(folder / "LOG", error);
  const std::string chat_text = chat(size);
  const platform::Date first = check::days_before(today, static_cast<int>(days));
  std::string previous = logout_time(check::days_before(first, 1));
  std::string place_text;
  for (long day = 0; day <= days; ++day) {
    const platform::Date date = check::days_after(first, static_cast<int>(day));
    const std::filesystem::path path = folder / "LOG" / ("NF" + two(date.month) + two(date.day) + ".LOG");
    std::size_t place = 0;
    const std::string log = day_log(chat_text, date, previous, place);
    if (!write_file(path, log)) {
      std::fprintf(stderr, "veldor_catch_up_logs: %s: %s\n", path.string().c_str(), std::strerror(errno));
      return 1;
    }
    if (day == 0) place_text = place_line(date_text(date), place, log, path.string());
    previous = logout_time(date);
  }
  // As a run's update leaves it: the record, then the place, after *a.
  const std::string settings = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + logout_time(first) + "\r\n" +
                               place_text + "*z\r\n";
  if (!write_file(folder / "VELDOR.DEF", settings)) {
    std::fprintf(stderr, "veldor_catch_up_logs: %s/VELDOR.DEF: %s\n", folder.string().c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("%s\n%s\n", logout_time(first).c_str(), previous.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
