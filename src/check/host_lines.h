// The host's two kinds of line in a log:
//
//   "前回LOG OUT " + time           at each login, the ID's previous
//                                   logout as the host knows it
//   "        LOG OUT －－－ " + time  the host's line at each logout
//
// in Shift-JIS, or in UTF-8 where a terminal program saved the log so.  A
// prefix counts only at a true line start; the time is what follows it,
// up to the line's end, at most 22 bytes.  In a log 0x1A is a byte like
// any other, and its line end is told by its text up to its first host
// line (textio/log_line_end.h).
#ifndef VELDOR_CHECK_HOST_LINES_H_
#define VELDOR_CHECK_HOST_LINES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "check/services.h"
#include "check/stamp.h"
#include "textio/prefixed_lines.h"
#include "platform/file_system.h"

namespace check {

enum class LineKind : std::uint8_t { login, logout };

// The most bytes of a line's time that a reading takes.
inline constexpr std::size_t kLogStampBytes = 22;

// 56 bytes.
struct HostLine {
  LineKind kind;
  Stamp stamp;
  std::int64_t start;  // the line's first byte in the log
  std::int64_t end;    // the byte after its line end
};

// The most host lines that a reading hands over at once: 3.5 KiB.
inline constexpr std::size_t kHostLinesAtOnce = 64;

// The prefixes of the host's lines, as a log may hold them: a login's
// first, then a logout's (see host_line_kind).
const textio::PrefixSet& host_line_prefixes();
LineKind host_line_kind(int prefix);

// How opening or reading a log went.  `more`: the reading has lines left.
enum class ReadStatus : std::uint8_t { read, more, missing, open_failed, read_failed };

// What one reading of a log found beside its lines.
struct LogFacts {
  platform::FileFacts file;  // as the open found it
  bool known = false;        // file holds the system's facts
  int marker_logouts = 0;    // logout lines whose time VELDOR.DEF could not keep, left out
  // The last line, with no line end yet where a writer may still add
  // to it (HostLog::leave_logout_after): a logout, left out, or a login.
  bool unended_logout = false;
  bool unended_login = false;
};

// A log's handle kept open without a stream (the program has few), so
// that its bytes can be read again later without opening it again: closed
// when it goes, unless a HostLog takes it up.
class SetAsideLog {
 public:
  SetAsideLog() = default;
  SetAsideLog(const SetAsideLog&) = delete;
  SetAsideLog& operator=(const SetAsideLog&) = delete;
  ~SetAsideLog() { close(); }
  bool held() const { return handle_ >= 0; }
  void close();

 private:
  friend class HostLog;
  platform::FileSystem* files_ = nullptr;
  int handle_ = -1;
  std::int64_t length_ = -1;
  int line_end_ = -1;
};

// The open log and how far a reading of it goes.
class HostLog {
 public:
  explicit HostLog(Services& services) : services_(services) {}
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;
  ~HostLog() { close(); }

  // Opens the log at `path`.  Returns read on success (the facts filled),
  // missing, or open_failed (the file services say why).
  ReadStatus open(const char* path, LogFacts& facts);
  // The same, telling in `seen` what stood at the path before and after
  // the open and what the open reached (platform::OpenedIdentities).
  ReadStatus open(const char* path, LogFacts& facts, platform::OpenedIdentities& seen);
  bool is_open() const { return stream_ != nullptr; }
  // Begins a reading of the log from byte `from` (a line start; 0 for its
  // start) up to the length it had at the open.  Returns read, or
  // read_failed.
  ReadStatus begin_reading(std::int64_t from);
  // Appends the next host lines of the reading to `lines`, at most `most`
  // of them.  A logout line whose time begins with '*' or holds 0x1A (once
  // recorded it would read as a marker, or end VELDOR.DEF's text) is no
  // logout line: it is counted in `facts`.  Returns more (lines are left),
  // read (the reading is over), or read_failed.
  ReadStatus next_lines(std::vector<HostLine>& lines, std::size_t most, LogFacts& facts);
  // The whole reading from `from` into `lines`.
  ReadStatus read_all(std::int64_t from, std::vector<HostLine>& lines, LogFacts& facts);
  // From here on a reading ends at the last line end before the length
  // the log had at the open, so that a line whose end a writer has not
  // written yet is left for later.  Returns that end (`from` when no line
  // ends after it), or -1 when the log cannot be read.
  std::int64_t end_at_last_line(std::int64_t from);
  // The last line end after `from` before the length the log had at the
  // open (`from` when none), or -1 when the log cannot be read.
  std::int64_t last_line_end(std::int64_t from);
  // The same, found by reading forward from `searched` (from <= searched
  // <= the length at the open), where the bytes [from, searched) are known
  // to hold no line end: each byte is read once however often a line that
  // grows without its line end is looked at.  From here on a reading ends
  // there.
  std::int64_t end_at_last_line_after(std::int64_t from, std::int64_t searched);
  // From here on a reading leaves out a logout line that begins at or
  // after `from`, the log's last line end, and tells of a login line there
  // (LogFacts): a writer may not have written all of its time yet.
  void leave_logout_after(std::int64_t from) { unended_from_ = from; }
  // From here on a reading ends at `end`, no farther than the length the
  // log had at the open.
  void end_reading_at(std::int64_t end) { length_ = end; }
  // Where a reading ends: the log's length at the open, or that line end.
  std::int64_t end() const { return length_; }
  void close();
  // Sets the open log aside into `aside`, its handle still open; this is
  // closed then.  Nothing where it is not open.
  void set_aside(SetAsideLog& aside);
  // Opens again the log set aside in `aside`, where it reached as far as
  // it did then.  Returns false, `aside` closed, when it cannot be.
  bool take_up(SetAsideLog& aside);
  // Trades open logs with `other`; a reading under way in either is over.
  void swap(HostLog& other);
  // The open log's stream, for reading its bytes as they are.
  textio::TextStream* stream() { return stream_; }
  // The log's line end, LF or CR, as textio::log_line_end tells it from
  // its first bytes: read once an open, since each telling reads them
  // again.  -1 when they cannot be read.
  int log_line_end();
  // The number, counted from 1, of the line that holds byte `offset`,
  // read through the open log; 0 when it cannot be told.  A reading under
  // way is over.
  long line_number_at(std::int64_t offset);

 private:
  ReadStatus open(const char* path, LogFacts& facts, platform::OpenedIdentities& seen, bool described);

  Services& services_;
  textio::TextStream* stream_ = nullptr;
  std::int64_t length_ = -1;
  std::int64_t unended_from_ = -1;
  int line_end_ = -1;
  std::optional<textio::PrefixedLineReader> reader_;
};

// The number, counted from 1, of the line of the log at `path` that holds
// byte `offset`.  Returns 0 when it cannot be told.
long line_number_at(Services& services, const char* path, std::int64_t offset);

}  // namespace check

#endif  // VELDOR_CHECK_HOST_LINES_H_
