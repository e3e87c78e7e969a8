/*
 * Rebuilds the expected value line from the log itself, with a hash over the bytes before the
 * offset as its third field.
 */
#include "place_line.h"

#include <cstdio>

namespace {

constexpr std::size_t kPrinted = 4096;

void add(std::uint64_t& hash, const std::string& bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3u;
  }
}

}  // namespace

std::uint64_t log_fingerprint(const std::string& log, std::size_t offset) {
  const std::string before = log.substr(0, offset);
  std::uint64_t hash = 0xCBF29CE484222325u;
  add(hash, before.substr(0, kPrinted));
  // The two stretches may overlap and are hashed in full both times: offset 5000 takes bytes 0 to
  // 4095, then 904 to 4999.
  add(hash, before.substr(before.size() > kPrinted ? before.size() - kPrinted : 0));
  return hash;
}

std::string place_line(const std::string& date, std::size_t offset, const std::string& log,
                       const std::string& absolute_path) {
  char print[17];
  std::snprintf(print, sizeof print, "%016llx", static_cast<unsigned long long>(log_fingerprint(log, offset)));
  return "*p\r\n" + date + " " + std::to_string(offset) + " " + print + " " + absolute_path + "\r\n";
}
