// Lines for the person at the terminal on standard error, in the form
// "veldor: SUBJECT: REASON": which file a failure met, and why.  The
// screen's own messages stay on standard output as they are; these add
// what they do not say.  A path, a value and our own words are shown as
// the screen shows a time from the log (escape_for_display): Shift-JIS
// characters as they are, control bytes as ^X and bytes that begin no
// character as \xHH, so that a *d holding ESC cannot reach the terminal
// as it stands.  The C library's reason goes out as it came: a sentence
// in the locale's own character set.
#ifndef VELDOR_TEXTIO_DIAGNOSTICS_H_
#define VELDOR_TEXTIO_DIAGNOSTICS_H_

#include <cstddef>

#include "platform/file_system.h"

namespace textio {

class Diagnostics {
 public:
  explicit Diagnostics(platform::FileSystem& files) : files_(files) {}
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;
  // Writes out what is held.
  ~Diagnostics() { release(); }

  // From here on the lines are held, to be written out together at
  // release(): while the screen is drawn cell by cell, a line on standard
  // error would land among the cells, and the next cell would be drawn
  // over it.  Lines that do not fit beside those held send them out first.
  void hold() { holding_ = true; }
  // Writes out the lines held, in one write, and ends the holding.
  void release();

  // "veldor: subject: reason", or "veldor: reason" for an empty subject.
  // A line too long for the buffer is cut.  A failure to write it is not
  // reported: there is nowhere left to tell.
  void report(const char* subject, const char* reason);
  // "veldor: subject: reason; more".
  void report(const char* subject, const char* reason, const char* more);
  // "veldor: subject: note: text": what the user should know, no failure.
  void note(const char* subject, const char* text);

  // The same with the reason the file services give for their last
  // failure, and `more` (when not empty) after it: "subject: reason; more".
  void report_failure(const char* subject, const char* more = "");

  // `line` and an LF, as it stands: a line that its maker has made safe
  // for the screen already (a log's lines around a login, say).  Shift-JIS
  // text (`shift_jis`) goes out as the screen's text does, converted where
  // standard error's character set asks for it; other text as it stands.
  void show(const char* line, bool shift_jis = false);

 private:
  static constexpr std::size_t kHeldSize = 16384;
  static constexpr int kHeldParts = 32;

  // A run of held bytes that goes out in one way: text or as they stand.
  struct HeldPart {
    std::size_t end;
    bool text;
  };

  // One of `reason` (ours) and `library_reason` (the C library's) is given.
  void write_line(const char* subject, const char* reason, const char* library_reason, const char* more);
  void write_held();
  void write_bytes(const char* bytes, std::size_t size, bool text = false);

  platform::FileSystem& files_;
  bool holding_ = false;
  std::size_t held_size_ = 0;
  char held_[kHeldSize];
  HeldPart parts_[kHeldParts];
  int part_count_ = 0;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_DIAGNOSTICS_H_
