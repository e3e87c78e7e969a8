#include "check/host_lines.h"

#include <utility>

#include "check/texts.h"
#include "textio/line_rules.h"
#include "textio/log_line_end.h"
#include "textio/prefixed_lines.h"

namespace check {

namespace {


// The prefixes of the host's lines, as a log may hold them.
struct HostPrefix {
  const char* bytes;
  LineKind kind;
};
constexpr HostPrefix kHostPrefixes[] = {
    {texts::kPreviousLogoutPrefix, LineKind::login},   // Shift-JIS, as the host sends it
    {texts::kPreviousLogoutPrefixUtf8, LineKind::login},
    {texts::kLogoutPrefix, LineKind::logout},
    {texts::kLogoutPrefixUtf8, LineKind::logout},       // code page 932's mapping
    {texts::kLogoutPrefixUtf8Minus, LineKind::logout},  // JIS X 0208's mapping
};
constexpr int kHostPrefixCount = sizeof kHostPrefixes / sizeof kHostPrefixes[0];

textio::PrefixSet host_prefix_set() {
  textio::PrefixSet set{};
  for (int k = 0; k < kHostPrefixCount; ++k) set.prefixes[k] = kHostPrefixes[k].bytes;
  set.count = kHostPrefixCount;
  set.text_opening = texts::kUtf8ByteOrderMark;
  return set;
}

const textio::PrefixSet kHostPrefixSet = host_prefix_set();

}  // namespace

const textio::PrefixSet& host_line_prefixes() { return kHostPrefixSet; }

LineKind host_line_kind(int prefix) { return kHostPrefixes[prefix].kind; }

ReadStatus HostLog::open(const char* path, LogFacts& facts) {
  platform::OpenedIdentities seen;
  return open(path, facts, seen, false);
}

ReadStatus HostLog::open(const char* path, LogFacts& facts, platform::OpenedIdentities& seen) {
  return open(path, facts, seen, true);
}

ReadStatus HostLog::open(const char* path, LogFacts& facts, platform::OpenedIdentities& seen, bool described) {
  close();
  facts = LogFacts{};
  seen = platform::OpenedIdentities{};
  stream_ = described ? services_.io.open_for_reading(path, seen) : services_.io.open_for_reading(path);
  if (stream_ == nullptr) {
    return services_.io.files().last_failure() == platform::Failure::missing ? ReadStatus::missing
                                                                               : ReadStatus::open_failed;
  }
  facts.known = stream_->facts(path, facts.file) == 0;
  // Sessions that a writer adds from here on are the next run's to check:
  // the length that the facts give, taken from the open file.
  length_ = facts.known ? facts.file.size : stream_->length();
  return ReadStatus::read;
}

ReadStatus HostLog::begin_reading(std::int64_t from) {
  reader_.reset();
  if (length_ >= 0) stream_->end_text_at_offset(length_);
  const int line_end = log_line_end();
  // A reading from the start begins where the stream stands (the reader
  // moves there for any other line start).
  if (line_end < 0 || (from == 0 && stream_->read_from(0) != 0)) return ReadStatus::read_failed;
  reader_.emplace(stream_, kHostPrefixSet, kLogStampBytes, textio::log_rules(static_cast<char>(line_end)), from);
  return ReadStatus::read;
}

ReadStatus HostLog::next_lines(std::vector<HostLine>& lines, std::size_t most, LogFacts& facts) {
  if (!reader_) return ReadStatus::read_failed;
  textio::PrefixedLine line;
  for (std::size_t taken = 0; taken < most;) {
    const int got = reader_->next(line);
    if (got <= 0) {
      reader_.reset();
      return got < 0 ? ReadStatus::read_failed : ReadStatus::read;
    }
    const HostLine host{kHostPrefixes[line.prefix].kind, Stamp(line.rest, line.rest_size), line.start, line.end};
    if (host.kind == LineKind::logout && host.stamp.unrecordable()) {
      ++facts.marker_logouts;
      continue;
    }
    if (unended_from_ >= 0 && host.start >= unended_from_) {
      if (host.kind == LineKind::logout) {
        facts.unended_logout = true;
        continue;
      }
      facts.unended_login = true;
    }
    lines.push_back(host);
    ++taken;
  }
  return ReadStatus::more;
}

ReadStatus HostLog::read_all(std::int64_t from, std::vector<HostLine>& lines, LogFacts& facts) {
  ReadStatus status = begin_reading(from);
  while (status != ReadStatus::read_failed) {
    status = next_lines(lines, kHostLinesAtOnce, facts);
    if (status == ReadStatus::read) break;
  }
  return status;
}

int HostLog::log_line_end() {
  if (line_end_ < 0) line_end_ = textio::log_line_end(stream_, kHostPrefixSet);
  return line_end_;
}

std::int64_t HostLog::last_line_end(std::int64_t from) {
  const int line_end = log_line_end();
  if (line_end < 0 || length_ < from) return -1;
  return textio::last_line_end(stream_, from, length_, static_cast<char>(line_end));
}

std::int64_t HostLog::end_at_last_line_after(std::int64_t from, std::int64_t searched) {
  const int line_end = log_line_end();
  if (line_end < 0 || searched < from || length_ < searched) return -1;
  constexpr std::size_t kPiece = 65536;
  std::vector<char> bytes(kPiece);
  std::int64_t end = from;
  for (std::int64_t at = searched; at < length_;) {
    const std::size_t size =
        length_ - at < static_cast<std::int64_t>(kPiece) ? static_cast<std::size_t>(length_ - at) : kPiece;
    if (stream_->read_at(at, bytes.data(), size) != 0) return -1;
    for (std::size_t i = size; i > 0; --i) {
      if (bytes[i - 1] == static_cast<char>(line_end)) {
        end = at + static_cast<std::int64_t>(i);
        break;
      }
    }
    at += static_cast<std::int64_t>(size);
  }
  length_ = end;
  return end;
}

std::int64_t HostLog::end_at_last_line(std::int64_t from) {
  const std::int64_t end = last_line_end(from);
  if (end >= 0) length_ = end;
  return end;
}

long HostLog::line_number_at(std::int64_t offset) {
  reader_.reset();
  const int line_end = log_line_end();
  if (line_end < 0) return 0;
  const std::int64_t ends = textio::count_line_ends(stream_, offset, textio::log_rules(static_cast<char>(line_end)));
  return ends < 0 ? 0 : static_cast<long>(ends + 1);
}

void HostLog::swap(HostLog& other) {
  reader_.reset();
  other.reader_.reset();
  std::swap(stream_, other.stream_);
  std::swap(length_, other.length_);
  std::swap(unended_from_, other.unended_from_);
  std::swap(line_end_, other.line_end_);
}

void SetAsideLog::close() {
  if (handle_ >= 0) files_->close(handle_);
  handle_ = -1;
}

void HostLog::set_aside(SetAsideLog& aside) {
  if (stream_ == nullptr) return;
  aside.close();
  reader_.reset();
  aside.files_ = &services_.io.files();
  aside.handle_ = stream_->set_aside();
  aside.length_ = length_;
  aside.line_end_ = line_end_;
  stream_ = nullptr;
  close();
}

bool HostLog::take_up(SetAsideLog& aside) {
  close();
  if (!aside.held()) return false;
  stream_ = services_.io.take_up(aside.handle_);
  aside.handle_ = -1;  // the stream has it now, or closed it
  if (stream_ == nullptr) return false;
  length_ = aside.length_;
  line_end_ = aside.line_end_;
  return true;
}

void HostLog::close() {
  reader_.reset();
  if (stream_ != nullptr) stream_->close();  // a failed read's reason stays for the diagnostics
  stream_ = nullptr;
  length_ = -1;
  unended_from_ = -1;
  line_end_ = -1;
}

long line_number_at(Services& services, const char* path, std::int64_t offset) {
  textio::TextStream* stream = services.io.open_for_reading(path);
  if (stream == nullptr) return 0;
  const int line_end = textio::log_line_end(stream, kHostPrefixSet);
  const std::int64_t ends =
      line_end < 0 ? -1 : textio::count_line_ends(stream, offset, textio::log_rules(static_cast<char>(line_end)));
  stream->close();
  return ends < 0 ? 0 : static_cast<long>(ends + 1);
}

}  // namespace check
