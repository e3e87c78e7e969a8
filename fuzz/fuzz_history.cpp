// Arbitrary bytes as the history file, printed as --history prints it:
// the reading must never crash, change a file or leave one open, and the
// table is what reading the file plainly gives (tests/support/plain_reading):
// the header, then one row a line of the file, each row one line of the
// screen, bounded, with no control byte of the file's reaching it; each
// field of a plain row (printable ASCII, seven fields at most) shows in it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/history.h"
#include "check/path.h"
#include "harness.h"
#include "plain_reading.h"

namespace {

constexpr char kSettings[] = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n96/03/04 23:00:00\r\n*z\r\n";
// The longest line that the history reads at once, and the longest row.
constexpr std::size_t kLineSize = 3 * check::kPathSize;

// The screen's lines, their line ends (LF, or CR LF) left off.
std::vector<std::string> screen_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t lf; (lf = out.find('\n', at)) != std::string::npos; at = lf + 1) {
    const std::size_t end = lf > at && out[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(out.substr(at, end - at));
  }
  if (at != out.size()) std::abort();  // a row without its line end
  return lines;
}

bool plain_row(const std::string& line) {
  int tabs = 0;
  for (const char c : line) {
    if (c == '\t') {
      ++tabs;
    } else if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return tabs < 7 && line.size() < 1024;
}

// Each field of `line` shows in `row`.
bool fields_shown(const std::string& line, const std::string& row) {
  std::size_t at = 0;
  for (std::size_t tab; at <= line.size(); at = tab + 1) {
    tab = line.find('\t', at);
    if (tab == std::string::npos) tab = line.size();
    if (row.find(line.substr(at, tab - at)) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string history(reinterpret_cast<const char*>(data), size);
  Stage stage;
  stage.files.add_file("VELDOR.DEF", kSettings);
  stage.files.add_file("VELDOR.HIS", history);
  const check::Result result = check::print_history(stage.services, "VELDOR.DEF", nullptr);
  stage.diagnostics.release();
  if (result != check::kOk || !stage.files.errors().empty()) std::abort();
  if (stage.files.contents("VELDOR.HIS") != history || stage.files.contents("VELDOR.DEF") != kSettings) std::abort();
  if (stage.files.open_handles() != 0) std::abort();

  const std::vector<std::string> lines = plain_lines(history, kLineSize);
  const std::vector<std::string> rows = screen_lines(stage.files.output());
  if (rows.size() != lines.size() + 1) std::abort();  // the header first
  for (const std::string& row : rows) {
    if (row.size() >= kLineSize) std::abort();
    for (const char c : row) {
      if ((c >= 0 && c < 0x20) || c == 0x7F) std::abort();
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (plain_row(line) && !fields_shown(line, rows[i + 1])) std::abort();
  }
  return 0;
}
