// Shift-JIS (code page 932) to UTF-8, for a terminal whose locale is UTF-8.
// The program's texts stay Shift-JIS bytes everywhere else; this is the one
// place they are turned into something a present-day terminal shows.
#ifndef VELDOR_PLATFORM_POSIX_SJIS_TO_UTF8_H_
#define VELDOR_PLATFORM_POSIX_SJIS_TO_UTF8_H_

#include <cstddef>

namespace platform::posix {

class SjisToUtf8 {
 public:
  // Bytes of output that `feed` may produce for `size` bytes of input.
  static constexpr std::size_t output_bound(std::size_t size) { return 3 * (size + 1); }

  // With `keep_widths`, a double-byte character that a UTF-8 terminal
  // shows in a single column (☆, ◆, ①: East Asian "ambiguous" characters)
  // is followed by a blank, so that it takes two columns as on the DOS
  // console and the report's columns line up.  The widths are those that
  // wcwidth gives in the C library's C.UTF-8 locale, whatever the
  // process's own locale (the C locale on a terminal is shown as UTF-8 too);
  // where the C library lacks C.UTF-8, those of the process's locale.
  explicit SjisToUtf8(bool keep_widths = false);
  ~SjisToUtf8();
  SjisToUtf8(const SjisToUtf8&) = delete;
  SjisToUtf8& operator=(const SjisToUtf8&) = delete;

  // Converts `size` bytes into `out`, which holds output_bound(size) bytes,
  // and returns the count written.  ASCII (ESC, BEL, CR, LF among it) passes
  // unchanged.  A lead byte that ends the input is held back and converted
  // with the byte that the next call brings, so a character split between
  // two writes comes out whole.  A byte that is not valid Shift-JIS, or a
  // pair that code page 932 does not map, becomes U+FFFD; nothing stops the
  // output.
  std::size_t feed(const char* in, std::size_t size, char* out);

  // Writes out a lead byte still held back, as U+FFFD.  Returns the count
  // written to `out` (at most 3 bytes).
  std::size_t finish(char* out);

 private:
  std::size_t convert_unit(const unsigned char* unit, std::size_t size, char* out);
  std::size_t convert_pair(const unsigned char* pair, char* out);
  // Opens the converter and the widths' locale at the first text to
  // convert: a program whose output goes out unconverted loads neither
  // (CP932's module of the C library, C.UTF-8's character table).
  void open();

  void* converter_;  // iconv_t, or null when the C library lacks CP932
  void* widths_;     // locale_t of C.UTF-8, or null
  int pending_;      // a held-back lead byte, or -1
  bool keep_widths_;
  bool opened_;
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_SJIS_TO_UTF8_H_
