// Logout stamps and the other short texts of the run: copying, cutting and
// comparing them.  A stamp is compared as text, never read as a date.
#ifndef VELDOR_CHECK_STAMPS_H_
#define VELDOR_CHECK_STAMPS_H_

#include <cstddef>

namespace check {

// Ends `text` at its first LF; a text without LF stays as it is.
void cut_at_newline(char* text);

// Copies `source` into `dest` (room for `size` bytes with the terminator).
// Returns false, leaving `dest` unchanged, when it does not fit.
bool copy_text(char* dest, std::size_t size, const char* source);

// Compares two logout stamps as the report shows them: byte by byte as
// unsigned values up to the first LF or the terminator, a proper prefix
// being the smaller.  Returns <0, 0 or >0.
int compare_stamps(const char* a, const char* b);

// A stamp that holds no time: nothing before its LF.
bool is_empty_stamp(const char* stamp);

// Two stamps of one form: as long as each other up to their LFs, with a
// digit where the other has one and the same byte everywhere else
// ("2026/12/19 23:41:07" and "2025/01/02 03:04:05").
bool same_form(const char* a, const char* b);

}  // namespace check

#endif  // VELDOR_CHECK_STAMPS_H_
