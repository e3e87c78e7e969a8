#include "platform/posix/output_form.h"

#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform::posix {

namespace {

bool is_utf8(const char* codeset) {
  return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// A character set's name for Shift-JIS, as nl_langinfo gives it.
bool is_shift_jis(const char* codeset) {
  if (codeset == nullptr) return false;
  for (const char* name : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J"}) {
    if (strcasecmp(codeset, name) == 0) return true;
  }
  return false;
}

bool is_c_locale(const char* locale) { return std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0; }

// The value that names the locale's character type, as the C library
// takes it: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
const char* named_locale(const LocaleFacts& facts) {
  for (const char* value : {facts.lc_all, facts.lc_ctype, facts.lang}) {
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

namespace {

// The locale's name has, after its dot and before any '@', one of `names`,
// in any case.
bool names_charset(const char* locale_name, std::initializer_list<const char*> names) {
  if (locale_name == nullptr) return false;
  const char* dot = std::strchr(locale_name, '.');
  if (dot == nullptr) return false;
  const char* charset = dot + 1;
  const std::size_t length = std::strcspn(charset, "@");
  for (const char* name : names) {
    if (std::strlen(name) == length && strncasecmp(charset, name, length) == 0) return true;
  }
  return false;
}

}  // namespace

bool names_shift_jis(const char* locale_name) {
  return names_charset(locale_name, {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J"});
}

bool names_utf8(const char* locale_name) { return names_charset(locale_name, {"UTF-8", "UTF8"}); }

OutputForm choose_output_form(const LocaleFacts& facts) {
  if (facts.locale != nullptr) {
    if (is_utf8(facts.codeset)) return OutputForm::utf8;
    return is_c_locale(facts.locale) && facts.terminal ? OutputForm::utf8 : OutputForm::bytes;
  }
  const char* named = named_locale(facts);
  if (names_shift_jis(named)) return OutputForm::bytes;
  if (names_utf8(named)) return OutputForm::utf8;
  return facts.terminal ? OutputForm::utf8 : OutputForm::bytes;
}

TextForm text_form_of(const LocaleFacts& facts) {
  if (choose_output_form(facts) == OutputForm::utf8) return TextForm::utf8;
  if (facts.locale != nullptr) return is_shift_jis(facts.codeset) ? TextForm::shift_jis : TextForm::bytes;
  return names_shift_jis(named_locale(facts)) ? TextForm::shift_jis : TextForm::bytes;
}

LocaleFacts this_process_locale(int fd) {
  LocaleFacts facts{};
  // Has to come before nl_langinfo, which reports on the locale in force.
  facts.locale = std::setlocale(LC_CTYPE, "");
  facts.codeset = nl_langinfo(CODESET);
  facts.lc_all = std::getenv("LC_ALL");
  facts.lc_ctype = std::getenv("LC_CTYPE");
  facts.lang = std::getenv("LANG");
  facts.terminal = isatty(fd) == 1;
  return facts;
}

}  // namespace platform::posix
