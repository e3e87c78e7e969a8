// Standard output on Windows.  The program writes Shift-JIS with the DOS
// console's escape sequences in it.  Where standard output is a file or a
// pipe, the bytes pass unchanged.  Where it is a console, the console is
// drawn on as the DOS console's ANSI driver drew the screen:
//
// - The escape sequences are acted on here, with console calls: ESC[r;cH
//   (and f) moves the cursor, ESC[2J clears the window and homes the
//   cursor, ESC[...m sets the colours (0 the colours that the run found,
//   1 bright, 5 the attribute's blink bit, which a console shows as a
//   bright background, 7 reverse, 30-37 and 40-47 the colours).  Other
//   sequences are dropped, as that driver dropped them.  No escape byte
//   reaches the console: consoles do not agree on them.  Some take each
//   write's sequences apart on their own, so that a sequence split between
//   two writes shows its tail as text; wine's keeps them in its screen as
//   characters and hands them on to the terminal behind it, so that its
//   idea of the cursor and the terminal's part.  Console calls do the same
//   on every console.
//
// - The text is converted from code page 932 to UTF-16 and written with
//   WriteConsoleW, so it shows right whatever the console's code page.
//
// - A double-byte character takes two columns, as on the DOS console.  Kana,
//   kanji and the full-width forms (East Asian width "wide", a short table
//   of ranges below) take two on every console.  The others (☆, ◆, ◇, ①,
//   Greek, box drawing: East Asian width "ambiguous") take two on a
//   Japanese console and one on most others, so the console is asked:
//   the cursor is read before and after each such character, and a blank
//   follows the character when it moved one column.  The kana and kanji are
//   not measured: wine's console counts every character as one column,
//   while the terminal that it draws on shows those in two.
#ifndef VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_
#define VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_

#include <cstddef>

#include "platform/windows/escape_parser.h"

namespace platform::windows {

// The length of the longest start of bytes[0, size) that holds whole
// Shift-JIS characters: `size`, or one less when the last byte is the lead
// byte of a character whose second byte has not come.
std::size_t whole_characters(const char* bytes, std::size_t size);

// A UTF-16 code unit that every console that can show it shows in two
// columns (East Asian width wide or full-width).
bool is_wide(wchar_t unit);

class ConsoleOutput {
 public:
  // Puts the C runtime's standard output into binary mode (the text
  // streams write CR LF themselves) and, on a console, notes its mode and
  // colours, to give them back at finish() or when Ctrl-C or a closed
  // window ends the process.
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes `size` bytes of Shift-JIS text.  Returns `size`, or fewer when
  // the device failed.  On a console a lead byte at the end is held until
  // its second byte comes, and a sequence until its final byte.
  long write(const char* bytes, std::size_t size);

  // Writes out a byte left held, and gives the console back its mode and
  // colours.  Returns 0, or -1 when that write failed.
  int finish();

  int fd() const { return 1; }
  // Standard output is a console, where a person reads it.
  bool is_console() const { return console_ != nullptr; }

 private:
  bool write_text(const char* bytes, std::size_t size);
  bool put_character(const char* bytes, std::size_t size);
  bool put_measured(wchar_t unit);
  bool flush_pending();
  bool write_wide(const wchar_t* units, std::size_t count);
  void perform(const EscapeSequence& sequence);
  void clear_window();
  void set_colours(const EscapeSequence& sequence, unsigned short colours);

  void* console_ = nullptr;  // the console's output handle, or none
  unsigned long saved_mode_ = 0;
  unsigned short saved_colours_ = 0;
  EscapeParser parser_;
  char held_ = 0;
  bool holding_ = false;
  // Converted text not yet written: written at a measured character and at
  // the end of each write.
  wchar_t pending_[256];
  std::size_t pending_count_ = 0;
};

}  // namespace platform::windows

#endif  // VELDOR_PLATFORM_WINDOWS_CONSOLE_OUTPUT_H_
