// Arbitrary bytes as the history file, printed as --history prints it, to
// a terminal and into a pipe.  The reading must never crash, change a file
// or leave one open.  The file is read as bytes, one row a line: a row of
// seven fields or more is shown, each of fewer is counted and makes the
// result kReadFailed.  Into a pipe, each shown row is its first eight
// fields as stored, a tab between, ended by LF: a row of printable ASCII
// as it stands, any other with no control byte of the file's.  On a
// terminal, the table's lines are at most 80 columns.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/history.h"
#include "harness.h"

using check::Result;

namespace {

constexpr char kSettings[] = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n96/03/04 23:00:00\r\n*z\r\n";
constexpr std::size_t kRowSize = 4096;  // a longer line is cut there
constexpr std::size_t kShownFields = 8;
constexpr std::size_t kReadableFields = 7;

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find(at, from)) != std::string::npos; from = end + 1) {
    parts.push_back(text.substr(from, end - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The file's rows as the history reads them plainly: cut at LF, each cut
// at kRowSize bytes and then of its last CR.
std::vector<std::string> plain_rows(const std::string& history) {
  std::vector<std::string> rows = split(history, '\n');
  if (rows.back().empty()) rows.pop_back();  // nothing after the last LF
  for (std::string& row : rows) {
    if (row.size() > kRowSize) row.resize(kRowSize);
    if (!row.empty() && row.back() == '\r') row.pop_back();
  }
  return rows;
}

bool printable(const std::string& text) {
  for (const char c : text) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

bool control_free(const std::string& text) {
  for (const char c : text) {
    if (c != '\t' && ((c >= 0 && c < 0x20) || c == 0x7F)) return false;
  }
  return true;
}

// The history printed with standard output a terminal or not.
struct Printed {
  Result result;
  std::string out;
};

Printed print(const std::string& history, bool terminal) {
  Stage stage;
  stage.files.set_output_is_device(terminal);
  stage.files.add_file("VELDOR.DEF", kSettings);
  stage.files.add_file("VELDOR.HIS", history);
  const Result result = check::print_history(stage.services, "VELDOR.DEF", nullptr);
  stage.console.flush();
  stage.diagnostics.release();
  if (stage.files.contents("VELDOR.HIS") != history || stage.files.contents("VELDOR.DEF") != kSettings) std::abort();
  if (stage.files.open_handles() != 0) std::abort();
  return {result, stage.files.output()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string history(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> shown;
  bool unreadable = false;
  for (const std::string& row : plain_rows(history)) {
    std::vector<std::string> fields = split(row, '\t');
    if (fields.size() < kReadableFields) {
      unreadable = true;
      continue;
    }
    if (fields.size() > kShownFields) fields.resize(kShownFields);
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "\t" : "") + fields[i];
    shown.push_back(line);
  }
  const Result expected = unreadable ? Result::read_failed : Result::ok;

  const Printed piped = print(history, false);
  if (piped.result != expected) std::abort();
  if (!piped.out.empty() && piped.out.back() != '\n') std::abort();
  std::vector<std::string> lines = split(piped.out, '\n');
  lines.pop_back();  // after the last LF
  if (lines.size() != shown.size()) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (printable(shown[i]) ? lines[i] != shown[i] : !control_free(lines[i])) std::abort();
    if (split(lines[i], '\t').size() != split(shown[i], '\t').size()) std::abort();
  }

  const Printed table = print(history, true);
  if (table.result != expected) std::abort();
  for (const std::string& line : split(table.out, '\n')) {
    std::string cells = line;
    if (!cells.empty() && cells.back() == '\r') cells.pop_back();
    if (cells.size() > 80) std::abort();
  }
  return 0;
}
