#include "check/place.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "check/calendar.h"
#include "check/fnv1a.h"

namespace check {

namespace {

constexpr std::int64_t kPrintedBytes = 4096;  // at the log's start, and before the offset

// Takes exactly 16 digits, lower case only, as format_place prints them with leading zeros.
bool read_hex(const char*& p, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 16; ++i, ++p) {
    const char c = *p;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<unsigned>(digit);
  }
  return true;
}

}  // namespace

bool parse_place(const char* value, Place& place) {
  place.set = false;
  Place read;
  const char* p = value;
  if (!read_date(p, read.date) || *p++ != ' ') return false;
  if (!read_digits(p, 18, read.offset) || *p++ != ' ') return false;
  if (!read_hex(p, read.fingerprint) || *p++ != ' ') return false;
  const std::size_t length = std::strlen(p);
  if (length == 0 || length >= sizeof read.log_path || std::strchr(p, '*') != nullptr) return false;
  std::memcpy(read.log_path, p, length + 1);
  read.set = true;
  std::memcpy(&place, &read, sizeof place);
  return true;
}

bool format_place(const Place& place, char* out) {
  // A 0x1A would end the settings file's text before its *z line.
  if (!place.set || std::strpbrk(place.log_path, "*\r\n\x1A") != nullptr) return false;
  const int n = std::snprintf(out, kPlaceValueSize, "%04d/%02d/%02d %" PRId64 " %016" PRIx64 " %s", place.date.year,
                              place.date.month, place.date.day, place.offset, place.fingerprint, place.log_path);
  if (n < 0 || static_cast<std::size_t>(n) >= kPlaceValueSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

int fingerprint_bytes(textio::TextStream* stream, std::int64_t offset, std::uint64_t& fingerprint) {
  char bytes[kPrintedBytes];
  fingerprint = kFnv1aStart;
  const std::int64_t head = offset < kPrintedBytes ? offset : kPrintedBytes;
  const std::int64_t tail_start = offset - kPrintedBytes > 0 ? offset - kPrintedBytes : 0;
  if (stream->read_at(0, bytes, static_cast<std::size_t>(head)) != 0) return -1;
  fingerprint = fnv1a(fingerprint, bytes, static_cast<std::size_t>(head));
  if (stream->read_at(tail_start, bytes, static_cast<std::size_t>(offset - tail_start)) != 0) return -1;
  fingerprint = fnv1a(fingerprint, bytes, static_cast<std::size_t>(offset - tail_start));
  return 0;
}

}  // namespace check
