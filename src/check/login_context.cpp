#include "check/login_context.h"

#include <cstdio>
#include <cstring>

#include "check/texts.h"
#include "textio/display_text.h"

namespace check {

namespace {

// One character of a UTF-8 line: its length in bytes and its code point,
// or a length of 0 where the bytes begin none (a stray, overlong or cut
// sequence, a surrogate).
struct Utf8Character {
  std::size_t length = 0;
  char32_t point = 0;
};

Utf8Character next_character(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return {1, first};
  std::size_t length = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, point = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, point = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, point = first & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
  return {length, point};
}

// A character a terminal would act on, or that would turn the text's
// direction or hide a part of it: shown as "\uXXXX".
bool is_hidden_control(char32_t point) {
  return (point >= 0x80 && point <= 0x9F) || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// The columns a terminal gives a character: two for the wide ones (kana,
// kanji, hangul, the full-width forms) and for those that a Japanese
// terminal shows so (Greek, Cyrillic, the symbols); one for the rest.
// Erring wide only cuts a line a little early.
std::size_t columns_of(char32_t point) {
  if (point >= 0xFF61 && point <= 0xFFDC) return 1;  // half-width kana and hangul
  if (point >= 0x0370 && point <= 0x04FF) return 2;
  return point >= 0x1100 ? 2 : 1;
}

// A character of a UTF-8 line as it is shown: its bytes, and the columns
// they take.
struct ShownCharacter {
  char bytes[12];
  std::size_t length = 0;
  std::size_t width = 0;
  bool as_it_stands = false;  // not escaped
};

ShownCharacter escaped(const char* format, unsigned value) {
  ShownCharacter shown;
  shown.length = static_cast<std::size_t>(std::snprintf(shown.bytes, sizeof shown.bytes, format, value));
  shown.width = shown.length;
  return shown;
}

// The character at line[at] made safe to show: a byte that begins none
// as "\xHH", a control as "^X", a hidden one as "\uXXXX", any other as it
// stands.
ShownCharacter shown_character(std::string_view line, std::size_t at, const Utf8Character& character) {
  const auto byte = static_cast<unsigned char>(line[at]);
  if (character.length == 0) return escaped("\\x%02X", byte);
  if (character.point < 0x20 || character.point == 0x7F) {
    ShownCharacter shown;
    shown.bytes[0] = '^';
    shown.bytes[1] = character.point == 0x7F ? '?' : static_cast<char>(character.point + 0x40);
    shown.length = shown.width = 2;
    return shown;
  }
  if (is_hidden_control(character.point)) return escaped("\\u%04X", static_cast<unsigned>(character.point));
  ShownCharacter shown;
  std::memcpy(shown.bytes, line.data() + at, character.length);
  shown.length = character.length;
  shown.width = columns_of(character.point);
  shown.as_it_stands = true;
  return shown;
}

// The UTF-8 line made safe to show, cut at kContextColumns.
std::string shown_utf8(std::string_view line) {
  std::string out;
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const Utf8Character character = next_character(line, at);
    const ShownCharacter shown = shown_character(line, at, character);
    if (columns + shown.width > kContextColumns) break;
    out.append(shown.bytes, shown.length);
    columns += shown.width;
    at += character.length == 0 ? 1 : character.length;
  }
  return out;
}

// The UTF-8 line made safe to show, in Shift-JIS and cut at `columns`,
// where each byte takes a column: each character that is neither ASCII nor
// escaped as the Shift-JIS that `files` gives it, or "\uXXXX" where it has
// none.
std::string utf8_as_shift_jis(std::string_view line, platform::FileSystem& files, std::size_t columns) {
  std::string out;
  for (std::size_t at = 0; at < line.size();) {
    const Utf8Character character = next_character(line, at);
    ShownCharacter shown = shown_character(line, at, character);
    if (character.length > 1 && shown.as_it_stands) {
      shown.length = files.shift_jis_of(character.point, shown.bytes);
      if (shown.length == 0) shown = escaped("\\u%04X", static_cast<unsigned>(character.point));
    }
    if (out.size() + shown.length > columns) break;
    out.append(shown.bytes, shown.length);
    at += character.length == 0 ? 1 : character.length;
  }
  return out;
}

// The Shift-JIS line made safe to show, cut at kContextColumns: there
// every byte that escape_for_display writes takes one column.
std::string shown_shift_jis(std::string_view line, platform::TextForm form, std::size_t room = kContextColumns + 1) {
  std::string out(room, '\0');
  const textio::Guard guard = form == platform::TextForm::bytes ? textio::Guard::utf8_controls : textio::Guard::none;
  out.resize(textio::escape_for_display(line.data(), line.size(), out.data(), room, guard));
  return out;
}

// The UTF-8 line in Shift-JIS for a Shift-JIS reader, cut at
// kContextColumns before a character or escape that would not fit whole.
std::string shown_utf8_as_shift_jis(std::string_view line, platform::FileSystem& files) {
  const std::string converted = utf8_as_shift_jis(line, files, kContextColumns);
  return shown_shift_jis(converted, platform::TextForm::shift_jis, textio::display_size(converted.size()));
}

// Bytes [start, end) of `bytes`, the line that begins at `start`, without
// its line end.
struct LineSpan {
  std::size_t start;
  std::size_t end;
};

LineSpan line_from(std::string_view bytes, std::size_t start, char line_end) {
  const std::size_t found = bytes.find(line_end, start);
  std::size_t end = found == std::string_view::npos ? bytes.size() : found;
  if (line_end == '\n' && found != std::string_view::npos && end > start && bytes[end - 1] == '\r') --end;
  return {start, end};
}

// The start of the line before the one that begins at `start` (> 0).
std::size_t line_before(std::string_view bytes, std::size_t start, char line_end) {
  if (start < 2) return 0;
  const std::size_t found = bytes.rfind(line_end, start - 2);
  return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace

bool lines_are_shift_jis(LogCharset charset, platform::TextForm form) {
  return charset == LogCharset::shift_jis || form == platform::TextForm::shift_jis;
}

std::vector<std::string> lines_around_login(std::string_view bytes, std::size_t line_start, char line_end,
                                            LogCharset charset, platform::TextForm form, platform::FileSystem& files) {
  if (line_start > bytes.size()) return {};
  const auto shown = [&](const LineSpan& span) {
    const std::string_view line = bytes.substr(span.start, span.end - span.start);
    if (charset == LogCharset::shift_jis) return shown_shift_jis(line, form);
    // Converted for a Shift-JIS reader alone: into a pipe or a file the
    // log's own text goes as it is.
    if (form != platform::TextForm::shift_jis) return shown_utf8(line);
    return shown_utf8_as_shift_jis(line, files);
  };
  std::vector<LineSpan> before;
  for (std::size_t start = line_start; start > 0 && before.size() < 2;) {
    start = line_before(bytes, start, line_end);
    before.insert(before.begin(), line_from(bytes, start, line_end));
  }
  std::vector<std::string> lines;
  for (const LineSpan& span : before) lines.push_back("  " + shown(span));
  const LineSpan login = line_from(bytes, line_start, line_end);
  lines.push_back("->" + shown(login));
  const std::size_t next = bytes.find(line_end, line_start);
  if (next != std::string_view::npos && next + 1 < bytes.size()) {
    lines.push_back("  " + shown(line_from(bytes, next + 1, line_end)));
  }
  return lines;
}

std::vector<std::string> lines_around_login(const LoginBytes& around, platform::TextForm form,
                                            platform::FileSystem& files) {
  if (!around.set) return {};
  return lines_around_login(around.bytes, around.line_start, around.line_end, around.charset, form, files);
}

void show_lines_around_login(Services& services, const LoginBytes& around) {
  platform::FileSystem& files = services.io.files();
  const platform::TextForm form = files.text_form(files.standard_error());
  const bool shift_jis = lines_are_shift_jis(around.charset, form);
  for (const std::string& line : lines_around_login(around, form, files)) {
    services.diagnostics.show(line.c_str(), shift_jis);
  }
}

LogCharset charset_of_login(std::string_view bytes, std::size_t line_start) {
  if (line_start > bytes.size()) return LogCharset::shift_jis;
  const std::string_view line = bytes.substr(line_start);
  return line.starts_with(texts::kPreviousLogoutPrefixUtf8) ? LogCharset::utf8 : LogCharset::shift_jis;
}

LoginBytes read_around_login(HostLog& log, std::int64_t start) {
  LoginBytes around;
  if (!log.is_open()) return around;
  const int line_end = log.log_line_end();
  const std::int64_t end = log.end();
  if (line_end < 0 || start < 0 || end < start) return around;
  const std::int64_t before = start < static_cast<std::int64_t>(kBytesBeforeLogin) ? start : kBytesBeforeLogin;
  const std::int64_t after = end - start < static_cast<std::int64_t>(kBytesAfterLogin) ? end - start : kBytesAfterLogin;
  std::string bytes(static_cast<std::size_t>(before + after), '\0');
  if (!bytes.empty() && log.stream()->read_at(start - before, bytes.data(), bytes.size()) != 0) return around;
  around.line_end = static_cast<char>(line_end);
  around.line_start = static_cast<std::size_t>(before);
  if (start > before) {
    // The read began inside a line: it goes from the next line start.
    const std::size_t cut = bytes.find(around.line_end);
    if (cut == std::string::npos || cut >= around.line_start) return around;
    bytes.erase(0, cut + 1);
    around.line_start -= cut + 1;
  }
  around.charset = charset_of_login(bytes, around.line_start);
  around.bytes = std::move(bytes);
  around.set = true;
  return around;
}

}  // namespace check
