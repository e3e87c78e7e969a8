#include <cstring>

#include "check/settings.h"
#include "check/settings_reader.h"
#include "check/texts.h"

namespace check {

namespace {

// Appends `text` to out[0, used).  The tail's room holds every part.
void append(char* out, std::size_t& used, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out + used, text, length);
  used += length;
  out[used] = '\0';
}

// The lines that follow the first `*a` line: each stamp as a whole line.
// Returns whether they hold the place.
bool make_tail(const Settings& settings, const Closing& closing, char* tail) {
  static_assert(2 * Stamp::kCapacity + kPlaceValueSize + 16 <= textio::kMaxRewrite / 2);
  std::size_t used = 0;
  tail[0] = '\0';
  append(tail, used, closing.logout.text());
  append(tail, used, "\n*b\n");
  append(tail, used, settings.record.text());
  append(tail, used, "\n");
  char place[kPlaceValueSize];
  const bool placed = format_place(closing.place, place);
  if (placed) {
    append(tail, used, "*p\n");
    append(tail, used, place);
    append(tail, used, "\n");
  }
  append(tail, used, "*z\n");
  return placed;
}

constexpr char kNamesAfterRecord[] =
    "*d, *h, *w or *l stands after *a and would be lost; move *a, *b and *z below them (VELDOR.DEF left as it was)";
constexpr char kRecordAfterEnd[] =
    "the *a line stands after *z, where no run reads it; move *a and its value above *z (VELDOR.DEF left as it was)";

Result update_failed(Services& services, const char* path, textio::TextStream* file, const char* reason) {
  fail(services, {Result::write_failed, texts::kSettingsUpdateFailed, false, path, reason,
                  reason == nullptr ? "VELDOR.DEF left as it was" : ""});
  if (file != nullptr) file->close();
  return Result::write_failed;
}

// An `*a` line to write after, in the file read up to `*z`.
Result find_record_marker(Services& services, const char* path, textio::TextStream* file, const SettingsRead& read) {
  if (read.record_marker_seen) return Result::ok;
  // Written after a *z line, the record would be read by no run.
  if (record_marker_follows(file)) return update_failed(services, path, file, kRecordAfterEnd);
  if (file->error()) {
    fail(services, {Result::read_failed, texts::kSettingsReadFailedLine, false, path, nullptr});
  } else {
    fail(services,
         {Result::read_failed, texts::kSettingsReadFailedLine, false, path, "no *a line to record the logout after"});
  }
  file->close();
  return Result::read_failed;
}

// Under the lock: the file must still hold what the run read at its
// start, and an `*a` line to write after.
Result reread(Services& services, const char* path, textio::TextStream* file, const Settings& settings,
              SettingsRead& read, Stamp* holds) {
  const Result got = read_to_end_marker(services, path, file, read);
  if (failed(got)) return got;
  if (read.settings.print != settings.print) {
    if (holds != nullptr) *holds = read.settings.record;
    return update_failed(services, path, file,
                         "changed by another run since this one read it; VELDOR.DEF left as it was");
  }
  return find_record_marker(services, path, file, read);
}

// Whether the first `*a` line, whose piece ends right before `after`,
// ends in CR LF: the tail ends its lines as that line does.  A piece of a
// longer line is told by the line end that follows it within a few
// hundred bytes; with none there, CR LF.
bool ends_in_cr_lf(textio::TextStream* file, std::int64_t after) {
  char end[2];
  if (after < 2 || file->read_at(after - 2, end, 2) != 0) return true;
  if (end[1] == '\n') return end[0] == '\r';
  char rest[512];
  std::size_t size = sizeof rest;
  while (size > 0 && file->read_at(after, rest, size) != 0) size /= 2;  // a short file
  const void* lf = size > 0 ? std::memchr(rest, '\n', size) : nullptr;
  if (lf == nullptr) return true;
  const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - rest);
  return at == 0 ? end[1] == '\r' : rest[at - 1] == '\r';
}

}  // namespace

Result update_settings(Services& services, const char* path, const Settings& settings, const Closing& closing,
                       Stamp* holds) {
  // A stretch without a logout line leaves nothing to record.
  if (closing.logout.empty()) return Result::ok;
  if (settings.names_after_record) return update_failed(services, path, nullptr, kNamesAfterRecord);
  textio::TextStream* file = services.io.open_for_update(path);
  if (file == nullptr) return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, path, nullptr});
  if (file->lock() != 0) return update_failed(services, path, file, nullptr);
  // Another run may have recorded its own logout since this one read the
  // file, while this one waited at its pause: its record must stay.
  SettingsRead read;
  const Result got = reread(services, path, file, settings, read, holds);
  if (failed(got)) return got;
  char tail[textio::kMaxRewrite];
  const bool placed = make_tail(settings, closing, tail);
  const bool crlf = ends_in_cr_lf(file, read.after_record_marker);
  if (file->rewrite_at(read.after_record_marker, tail, crlf) != 0) return update_failed(services, path, file, nullptr);
  if (file->close() != 0) return update_failed(services, path, nullptr, nullptr);
  if (closing.place.set && !placed) {
    services.diagnostics.note(closing.place.log_path,
                              "VELDOR.DEF cannot keep this path (a *, a line end or a 0x1A in it, or too long): no "
                              "place recorded, and the next run looks back for the record");
  }
  return Result::ok;
}

Result check_update(Services& services, const char* path, const Settings& settings, const Closing& closing) {
  if (closing.logout.empty()) return Result::ok;
  if (settings.names_after_record) return update_failed(services, path, nullptr, kNamesAfterRecord);
  if (services.io.files().may_write(path) != 0) {
    return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, path, nullptr});
  }
  textio::TextStream* file = services.io.open_for_reading(path);
  if (file == nullptr) return fail(services, {Result::open_failed, texts::kSettingsOpenFailed, false, path, nullptr});
  SettingsRead read;
  Result got = read_to_end_marker(services, path, file, read);
  if (failed(got)) return got;
  got = find_record_marker(services, path, file, read);
  if (failed(got)) return got;
  file->close();
  return Result::ok;
}

}  // namespace check
