#include "plain_reading.h"

#include <algorithm>
#include <cstring>

#include "check/stamp.h"
#include "check/texts.h"

namespace {

// The '\n' that rest_of adds counts towards this limit too.
constexpr std::size_t kStampBytes = 22;

// What follows a prefix that ends at raw byte `at` of `line` (its line end
// left off; `ended` when it had one), by the rules.
std::string rest_of(std::string_view line, std::size_t at, bool ended, const textio::LineRules& rules) {
  std::string rest;
  for (; at < line.size(); ++at) {
    if (line[at] != rules.dropped()) {
      rest += line[at];
    } else if (rules.rest_ends_at_cr_or_lf) {
      // Under this rule the first dropped byte ends the rest as a line end would, even where the
      // line had none.
      return rest + '\n';
    }
  }
  return ended ? rest + '\n' : rest;
}

// Where the raw bytes of `line` hold `pattern` at their start, dropped bytes
// left out: the raw index after its last byte, or npos.
std::size_t match_end(std::string_view line, std::string_view pattern, char dropped) {
  // Counts pattern bytes, while `at` counts raw ones: with CR dropped, "a\rbc" matches "ab" and
  // gives 3.
  std::size_t matched = 0;
  for (std::size_t at = 0; at < line.size() && matched < pattern.size(); ++at) {
    if (line[at] == dropped) continue;
    if (line[at] != pattern[matched++]) return std::string_view::npos;
    if (matched == pattern.size()) return at + 1;
  }
  // Reached when the line ran out before the pattern did, or at once for an empty pattern, which
  // matches before the first byte.
  return pattern.empty() ? 0 : std::string_view::npos;
}

}  // namespace

std::vector<PlainLine> plain_prefixed_lines(std::string_view bytes, const std::vector<std::string>& prefixes,
                                            std::string_view opening, std::size_t rest_limit,
                                            const textio::LineRules& rules, std::size_t begin_at) {
  const std::size_t text_end = rules.end_at_0x1A ? std::min(bytes.find('\x1A'), bytes.size()) : bytes.size();
  std::vector<PlainLine> found;
  for (std::size_t pos = begin_at; pos < text_end;) {
    const std::size_t line_end = bytes.find(rules.line_end, pos);
    // False as well when the line end stands behind the 0x1A that ends the text, or when find gave
    // npos, the largest value.
    const bool ended = line_end < text_end;
    const std::size_t end = ended ? line_end + 1 : text_end;
    const std::string_view line = bytes.substr(pos, (ended ? line_end : text_end) - pos);
    for (int k = 0; k < static_cast<int>(prefixes.size()); ++k) {
      std::size_t after = match_end(line, prefixes[k], rules.dropped());
      // The opening is tried second and only at offset 0, so a text matches there with or without
      // it.
      if (after == std::string_view::npos && pos == 0 && !opening.empty()) {
        after = match_end(line, std::string(opening) + prefixes[k], rules.dropped());
      }
      if (after == std::string_view::npos) continue;
      const std::string rest = rest_of(line, after, ended, rules).substr(0, rest_limit);
      found.push_back({k, static_cast<std::int64_t>(pos), static_cast<std::int64_t>(end), rest});
      // A line is taken once, for the earliest prefix in the list that fits.
      break;
    }
    pos = end;
  }
  return found;
}

std::vector<std::string> plain_lines(std::string_view text, std::size_t capacity, const textio::LineRules& rules) {
  const std::size_t text_end = rules.end_at_0x1A ? std::min(text.find('\x1A'), text.size()) : text.size();
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text_end; ++at) {
    const char c = text[at];
    if (c == rules.dropped()) continue;
    line += c == rules.line_end ? '\n' : c;
    if (c == rules.line_end || line.size() == capacity - 1) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// A logout time that VELDOR.DEF could not keep as a value line: one that
// begins with '*' (it would read as a marker) or holds 0x1A (the file's
// text would end there).  Such a line is no logout line.
bool unrecordable(const std::string& time) {
  const std::string value = time.substr(0, time.find('\n'));
  return (!value.empty() && value[0] == '*') || value.find('\x1A') != std::string::npos;
}

}  // namespace

PlainDay plain_day(std::string_view log, const char* record, const textio::LineRules& rules, bool newest) {
  namespace texts = check::texts;
  const std::vector<std::string> prefixes = {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8,
                                             texts::kLogoutPrefix, texts::kLogoutPrefixUtf8,
                                             texts::kLogoutPrefixUtf8Minus};
  PlainDay day(record);
  const check::Stamp recorded(record);
  // A second chain reads the log from its first line whose time is the
  // record on (the lines before it were the runs' before): where it warns
  // and the whole reading does not, its reading counts.
  check::Chain from_record(recorded);
  bool record_seen = false;
  const std::size_t last_end = log.rfind(rules.line_end);
  const auto unended_from = static_cast<std::int64_t>(last_end == std::string_view::npos ? 0 : last_end + 1);
  for (const PlainLine& line : plain_prefixed_lines(log, prefixes, texts::kUtf8ByteOrderMark, kStampBytes, rules)) {
    const std::string stamp = line.rest.c_str();  // a zero byte ends a stamp
    const check::Stamp time(stamp.c_str());
    const bool login = line.prefix < 2;
    if (!login) {
      if (newest && line.start >= unended_from) continue;  // a writer may not have ended it yet
      day.has_logout = true;
      if (unrecordable(stamp)) continue;
    }
    record_seen = record_seen || (!recorded.empty() && time == recorded);
    for (check::Chain* chain : {&day.chain, record_seen ? &from_record : nullptr}) {
      if (chain == nullptr) continue;
      if (login) {
        chain->login(time, {});
      } else {
        chain->logout(time, {});
      }
    }
    if (login) {
      day.has_login = true;
      day.last_login = stamp;
    } else if (!time.empty()) {
      day.closing = stamp;
    }
  }
  day.chain.finish();
  from_record.finish();
  if (from_record.verdict() == check::Verdict::warning && day.chain.verdict() != check::Verdict::warning) {
    day.chain = from_record;
  }
  return day;
}
