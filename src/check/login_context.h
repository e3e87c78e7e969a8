// The lines around a login line, as standard error shows them after a
// warning's or a doubt's reason: any line of a log can be a quote (a
// friend's mail that quotes the host), and the person can tell one when
// shown it.
//
//   "  " the second line before the login line
//   "  " the line before it
//   "->" the login line
//   "  " the line after it
//
// Each line is cut at 78 columns as a terminal shows it (a double-byte
// character takes two), read in the log's own character set, with every
// byte that could move the cursor, recolour the screen or turn the text's
// direction made visible first (textio/display_text.h for Shift-JIS; in
// UTF-8 the same, and "\uXXXX" for a C1 control, U+200B to U+200F,
// U+202A to U+202E and U+2066 to U+2069).  Then each is made for the form
// in which standard error's text goes out (platform::TextForm): a
// Shift-JIS log's pairs are guarded against making UTF-8 controls only
// where its bytes go out to what may read them as UTF-8; a UTF-8 log's
// lines go out as they are where the text goes out as UTF-8, and are
// converted to Shift-JIS elsewhere, a character that has no Shift-JIS
// form shown as "\uXXXX" (as the controls are) before the cut.
#ifndef VELDOR_CHECK_LOGIN_CONTEXT_H_
#define VELDOR_CHECK_LOGIN_CONTEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/host_lines.h"
#include "check/services.h"
#include "platform/file_system.h"

namespace check {

enum class LogCharset : std::uint8_t { shift_jis, utf8 };

// How far around the login line's start the log is read: one read.
inline constexpr std::size_t kBytesBeforeLogin = 8192;
inline constexpr std::size_t kBytesAfterLogin = 4096;
// The columns of a line shown, after its two of mark.
inline constexpr std::size_t kContextColumns = 78;
// The most blocks of such lines that a watch shows.
inline constexpr int kContextBlocks = 3;

// The bytes around a login line, read from its log.
struct LoginBytes {
  bool set = false;
  std::string bytes;           // begin at a line start
  std::size_t line_start = 0;  // the login line's first byte in them
  char line_end = '\n';        // the log's line end, LF or CR (a CR before an LF is dropped)
  LogCharset charset = LogCharset::shift_jis;
};

// The lines to show around the line that begins at bytes[line_start]
// (see above), without line ends: two before it where there are, the
// line, one after it where there is.  `bytes` begin at a line start.
// `files` gives the Shift-JIS of a UTF-8 log's characters
// (FileSystem::shift_jis_of) where `form` takes Shift-JIS.
std::vector<std::string> lines_around_login(std::string_view bytes, std::size_t line_start, char line_end,
                                            LogCharset charset, platform::TextForm form, platform::FileSystem& files);
std::vector<std::string> lines_around_login(const LoginBytes& around, platform::TextForm form,
                                            platform::FileSystem& files);

// Whether those lines are Shift-JIS text: a Shift-JIS log's, and a UTF-8
// log's where `form` takes Shift-JIS.
bool lines_are_shift_jis(LogCharset charset, platform::TextForm form);

// Writes the lines around the login (when `around` is set) on standard
// error, in the form that standard error's text goes out in.
void show_lines_around_login(Services& services, const LoginBytes& around);

// The character set of a log, as its login line at bytes[line_start]
// tells it: UTF-8 where its prefix is the UTF-8 one, else Shift-JIS.
LogCharset charset_of_login(std::string_view bytes, std::size_t line_start);

// Reads the bytes around the line that begins at byte `start` of the open
// `log`, with one positioned read of at most kBytesBeforeLogin before and
// kBytesAfterLogin after it, as far as the reading of the log goes.  Not
// set when the log cannot be read.
LoginBytes read_around_login(HostLog& log, std::int64_t start);

}  // namespace check

#endif  // VELDOR_CHECK_LOGIN_CONTEXT_H_
