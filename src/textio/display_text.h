// Text that came from outside the program (a time the host sent, a path
// from VELDOR.DEF or the command line) as it may be shown to a person.
// Shift-JIS characters stay as they are; every byte that could move the
// cursor, recolour the screen or begin a terminal's control sequence is
// made visible instead.
#ifndef VELDOR_TEXTIO_DISPLAY_TEXT_H_
#define VELDOR_TEXTIO_DISPLAY_TEXT_H_

#include <cstddef>

namespace textio {

// The room that escape_for_display needs for `size` bytes, the terminator
// included: one byte becomes four at most.
constexpr std::size_t display_size(std::size_t size) { return 4 * size + 1; }

// Copies bytes[0, size) into out[0, room) as text for the screen, and ends
// it with a NUL:
//  - a byte below 0x20 as '^' and the byte plus 0x40 ("^[" for ESC, "^@"
//    for a NUL), 0x7F as "^?", as cat -v shows them;
//  - a byte that begins no Shift-JIS character as "\x" and two upper-case
//    hex digits: 0x80, 0xA0, 0xFD to 0xFF, and a lead byte (0x81 to 0x9F,
//    0xE0 to 0xFC) that no trail byte (0x40 to 0x7E, 0x80 to 0xFC)
//    follows within the bytes.  So 0x9B and 0x9D, which terminals may take
//    for CSI and OSC, never go out alone.  With Guard::utf8_controls, for
//    bytes that go out unconverted to what may read them as UTF-8 (a
//    report line on standard error, a pipe, a terminal of another locale),
//    a lead byte of 0x81 to 0x9F right after a 0xC2 (a half-width kana or
//    a trail byte) goes out so too: the two would make a C1 control of
//    UTF-8 (0xC2 0x9B is CSI).  So does the 0xE2 of a pair whose bytes
//    with the next one make a control of the text's direction in UTF-8
//    (0xE2 0x80 0xAE, say).  With Guard::none, for text that is converted
//    from Shift-JIS or read as Shift-JIS, such pairs stay whole;
//  - every other byte unchanged: ASCII from the blank to '~', half-width
//    kana, and each lead byte with its trail byte.
// Stops before the first character or escape that would not fit whole
// before the terminator; writes nothing when `room` is 0.  Returns the count
// of bytes written before the terminator.
enum class Guard : bool { none, utf8_controls };
std::size_t escape_for_display(const char* bytes, std::size_t size, char* out, std::size_t room,
                               Guard guard = Guard::utf8_controls);

}  // namespace textio

#endif  // VELDOR_TEXTIO_DISPLAY_TEXT_H_
