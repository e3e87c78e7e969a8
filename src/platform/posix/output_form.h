// Which form the program's Shift-JIS takes on standard output: the bytes
// as they are, or converted to UTF-8.  Decided once, from what the C
// library and the environment say of the locale, so that the screen is
// readable in every locale:
//  - a locale whose character set is UTF-8: UTF-8;
//  - the C or POSIX locale, and a locale that the C library does not
//    have (setlocale fails and the C locale stays): UTF-8 on a terminal,
//    as present-day terminals are; the bytes into a pipe or a file;
//  - but where the locale that the environment names (LC_ALL, LC_CTYPE,
//    LANG: the first that is set and not empty) has a Shift-JIS character
//    set after its dot (ja_JP.SJIS, ja_JP.CP932, ...), the bytes, and
//    where it has UTF-8 (ja_JP.UTF-8, en_US.utf8), UTF-8, also when the C
//    library lacks that locale (as a fresh system often does);
//  - any other locale (a Shift-JIS one the C library has, EUC-JP,
//    ISO-8859-1): the bytes.
#ifndef VELDOR_PLATFORM_POSIX_OUTPUT_FORM_H_
#define VELDOR_PLATFORM_POSIX_OUTPUT_FORM_H_

#include "platform/file_system.h"

namespace platform::posix {

enum class OutputForm { bytes, utf8 };

struct LocaleFacts {
  const char* locale;   // what setlocale(LC_CTYPE, "") gave, or null when it failed
  const char* codeset;  // nl_langinfo(CODESET) after it
  const char* lc_all;   // the environment's values, null where unset
  const char* lc_ctype;
  const char* lang;
  bool terminal;        // standard output is a terminal
};

OutputForm choose_output_form(const LocaleFacts& facts);

// The form of the text as a person gets it: UTF-8 where
// choose_output_form converts; the bytes to a reader of Shift-JIS where the
// locale is a Shift-JIS one (its character set, or where the C library
// lacks it, its name); else the bytes to something that may read them
// otherwise.
TextForm text_form_of(const LocaleFacts& facts);

// Whether a locale's name has, after its dot and before any '@', one of
// the names of Shift-JIS: SJIS, SHIFT_JIS, SHIFT-JIS, CP932 or WINDOWS-31J,
// in any case.
bool names_shift_jis(const char* locale_name);
// The same for UTF-8: UTF-8 or UTF8.
bool names_utf8(const char* locale_name);

// The facts of this process's standard output `fd`; sets LC_CTYPE from the
// environment on the way.
LocaleFacts this_process_locale(int fd);

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_OUTPUT_FORM_H_
