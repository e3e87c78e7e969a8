// Arbitrary bytes as a text, read for the login and logout prefixes under
// each set of line rules, in blocks of any size: the reader must give what
// the plain reading gives (tests/support/plain_reading), offsets included,
// also from a line start other than the text's; and every way of the
// anchor search must give the bytewise model's answers on the text as one
// block.
//
// Input: byte 0 picks the rules (mod 3: DOS text, a log with LF line ends,
// a log with CR line ends) and, above that, the line start to begin at
// (0: the text's start); byte 1 the size of each read (0: whole blocks);
// byte 2 the rest's limit (mod 32); then the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "check/texts.h"
#include "harness.h"
#include "memory_file_system.h"
#include "plain_reading.h"
#include "textio/anchor_search.h"
#include "textio/prefixed_lines.h"

namespace {

namespace texts = check::texts;

const char* const kPrefixes[] = {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8, texts::kLogoutPrefix,
                                 texts::kLogoutPrefixUtf8, texts::kLogoutPrefixUtf8Minus};
constexpr textio::LineRules kRules[] = {textio::kDosTextRules, textio::log_rules('\n'), textio::log_rules('\r')};

// The `pick`-th line start of the text (counting around), 0 for none.
std::size_t line_start(const std::string& text, const textio::LineRules& rules, unsigned pick) {
  const std::size_t end = rules.end_at_0x1A ? std::min(text.find('\x1A'), text.size()) : text.size();
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = 1; at < end; ++at) {
    if (text[at - 1] == rules.line_end) starts.push_back(at);
  }
  return starts[pick % starts.size()];
}

// The lines that `reader` gives, and what next() returned at the end.
std::vector<PlainLine> lines_of(textio::PrefixedLineReader& reader, int& got) {
  std::vector<PlainLine> found;
  textio::PrefixedLine line;
  while ((got = reader.next(line)) > 0) found.push_back({line.prefix, line.start, line.end, std::string(line.rest, line.rest_size)});
  return found;
}

void check_reader(const std::string& text, const textio::LineRules& rules, std::size_t reads, std::size_t limit,
                  std::size_t begin_at) {
  MemoryFileSystem files;
  files.add_file("LOG", text);
  if (reads > 0) files.limit_reads("LOG", reads);
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  const textio::PrefixSet set = {{kPrefixes[0], kPrefixes[1], kPrefixes[2], kPrefixes[3], kPrefixes[4]},
                                 5,
                                 texts::kUtf8ByteOrderMark};
  std::vector<PlainLine> found;
  int got;
  textio::PrefixedLineReader reader(stream, set, limit, rules, static_cast<std::int64_t>(begin_at));
  found = lines_of(reader, got);
  stream->close();
  const std::vector<std::string> prefixes(std::begin(kPrefixes), std::end(kPrefixes));
  if (got != 0 || found != plain_prefixed_lines(text, prefixes, texts::kUtf8ByteOrderMark, limit, rules, begin_at)) {
    std::abort();
  }
}

void check_search(const std::string& text, const textio::LineRules& rules) {
  // Alone in an allocation of its size, so that the sanitizer sees any
  // byte read outside the block.
  std::unique_ptr<char[]> block(new char[text.size() + 1]);
  std::copy(text.begin(), text.end(), block.get());
  const textio::AnchorPlan plan = textio::make_anchor_plan(kPrefixes, 5, rules);
  textio::AnchorSearch model(plan);
  for (const auto way : {textio::AnchorSearch::Way::sse2, textio::AnchorSearch::Way::avx2}) {
    if (!textio::AnchorSearch::available(way)) continue;
    textio::AnchorSearch search(plan);
    model.new_block();
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t found = search.find(way, block.get(), from, text.size(), true);
      if (found != model.find(textio::AnchorSearch::Way::bytewise, block.get(), from, text.size(), true)) std::abort();
      from = found + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const textio::LineRules& rules = kRules[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t begin_at = data[0] / 3 == 0 ? 0 : line_start(text, rules, data[0] / 3);
  check_reader(text, rules, data[1], data[2] % 32, begin_at);
  check_search(text, rules);
  return 0;
}
