/*
 * Runs cli::parse_options over argument vectors laid out as main receives them, the program's name
 * first and a null pointer after the last argument, and checks the Options that come back. A table
 * of cases feeds one parameterized test, which looks at the action, the operand, the problem text
 * and whether argv kept its order. Two plain tests add what the table has no fields for: the mode
 * flags, and a problem too long for its array. The strings behind argv belong to the test and live
 * until its checks are done.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct OptionsCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;  // after the program's name
  cli::Action action;
  const char* directory;  // run: the operand taken, or nullptr
  const char* problem;    // usage_error: the text after "veldor: "
};
// googletest prints a failing parameter through this; without it the report would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const OptionsCase& c) { return os << c.name; }

class ParseOptions : public testing::TestWithParam<OptionsCase> {};

// Each case parses after the one before it in the same process, so a
// parser that keeps getopt's state from one call to the next fails here.
TEST_P(ParseOptions, ActionOperandAndProblem) {
  const OptionsCase& c = GetParam();
  // The parameter is const, while argv needs char* that point to writable text, so the test works
  // on its own copy.
  std::vector<std::string> args = c.args;
  std::vector<char*> argv{const_cast<char*>("veldor")};
  // These pointers lead into the strings of args, which must not be added to, removed or
  // reassigned from here on: a short string may keep its characters inside the object itself.
  for (std::string& a : args) argv.push_back(a.data());
  // Taken before the closing null is added, so the comparison at the end leaves that element out
  // of argv.
  const std::vector<char*> before = argv;
  argv.push_back(nullptr);

  // argc does not count the closing null: {"-h", "conf/"} makes four elements and an argc of 3.
  const cli::Options options = cli::parse_options(static_cast<int>(argv.size() - 1), argv.data());
  EXPECT_EQ(options.action, c.action);
  if (c.directory == nullptr) {
    // The message is evaluated only when the check fails, and then directory is not null and can
    // be printed.
    EXPECT_EQ(options.directory, nullptr) << options.directory;
  } else {
    ASSERT_NE(options.directory, nullptr);
    EXPECT_STREQ(options.directory, c.directory);
  }
  // problem is an array inside Options, so having no problem shows as an empty string, and a
  // nullptr in the table is turned into "" to match.
  EXPECT_STREQ(options.problem, c.problem != nullptr ? c.problem : "");
  // Compares the pointers and not their text, so even two equal arguments that changed places
  // would be noticed. GNU getopt by default moves operands behind the options, which would fail
  // here.
  EXPECT_EQ(std::vector<char*>(argv.begin(), argv.end() - 1), before) << "argv was reordered";
}

using cli::Action;

// The abbreviation cases depend on the whole set of long names: "--ver" begins both --version and
// --verdict-status, while "--vers" leaves only --version. A new option that shares a beginning
// with these can change their outcome. Problems about one argument quote it as typed, such as
// "-xh" for the whole cluster, but conflicts name the long options even where short ones were
// given: "-nw" is reported as --dry-run with --watch, the same as "-w -n".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptions,
    testing::Values(
        OptionsCase{"NoArguments", {}, Action::run, nullptr, nullptr},
        OptionsCase{"Directory", {"conf/"}, Action::run, "conf/", nullptr},
        OptionsCase{"ShortHelp", {"-h"}, Action::help, nullptr, nullptr},
        OptionsCase{"Help", {"--help"}, Action::help, nullptr, nullptr},
        OptionsCase{"Version", {"--version"}, Action::version, nullptr, nullptr},
        OptionsCase{"FirstOfVersionAndHelp", {"--version", "-h"}, Action::version, nullptr, nullptr},
        OptionsCase{"HelpIgnoresTheDirectory", {"-h", "conf/"}, Action::help, nullptr, nullptr},
        // "--" ends the options: what follows is the directory, whatever it
        // begins with.
        OptionsCase{"DashDirectoryAfterEnd", {"--", "-conf/"}, Action::run, "-conf/", nullptr},
        OptionsCase{"LoneDashAfterEnd", {"--", "-"}, Action::run, "-", nullptr},
        OptionsCase{"EndMarkerAfterEnd", {"--", "--"}, Action::run, "--", nullptr},
        OptionsCase{"EndAlone", {"--"}, Action::run, nullptr, nullptr},
        // Usage errors.
        OptionsCase{"UnknownLongOption", {"--bogus"}, Action::usage_error, nullptr, "--bogus: unknown option"},
        OptionsCase{"ValueForHelp", {"--help=yes"}, Action::usage_error, nullptr, "--help=yes: takes no argument"},
        OptionsCase{"ValueForAnAbbreviation", {"--dry=1"}, Action::usage_error, nullptr, "--dry=1: takes no argument"},
        OptionsCase{"AmbiguousAbbreviation", {"--ver"}, Action::usage_error, nullptr,
                    "--ver: ambiguous: it begins the names of more than one option"},
        OptionsCase{"UniqueAbbreviation", {"--vers"}, Action::version, nullptr, nullptr},
        OptionsCase{"NoNameBeforeTheValue", {"--=x"}, Action::usage_error, nullptr, "--=x: unknown option"},
        OptionsCase{"UnknownShortOption", {"-x"}, Action::usage_error, nullptr, "-x: unknown option"},
        OptionsCase{"NoShortVersion", {"-V"}, Action::usage_error, nullptr, "-V: unknown option"},
        OptionsCase{"UnknownLetterAfterH", {"-hx"}, Action::usage_error, nullptr, "-hx: unknown option"},
        OptionsCase{"UnknownLetterBeforeH", {"-xh"}, Action::usage_error, nullptr, "-xh: unknown option"},
        OptionsCase{"LoneDash", {"-"}, Action::usage_error, nullptr, "-: unknown option"},
        OptionsCase{"DashDirectoryWithoutEnd", {"-conf/"}, Action::usage_error, nullptr, "-conf/: unknown option"},
        OptionsCase{"ErrorWinsOverHelp", {"--help", "--bogus"}, Action::usage_error, nullptr, "--bogus: unknown option"},
        OptionsCase{"TwoDirectories", {"a/", "b/"}, Action::usage_error, nullptr, "b/: extra argument"},
        OptionsCase{"TwoDirectoriesAfterEnd", {"--", "a/", "b/"}, Action::usage_error, nullptr, "b/: extra argument"},
        OptionsCase{"TwoDirectoriesWithHelp", {"-h", "a/", "b/"}, Action::usage_error, nullptr, "b/: extra argument"},
        // Options go before the directory.
        OptionsCase{"HelpAfterTheDirectory", {"a/", "--help"}, Action::usage_error, nullptr, "--help: extra argument"},
        OptionsCase{"LoneDashAfterTheDirectory", {"a/", "-"}, Action::usage_error, nullptr, "-: extra argument"},
        OptionsCase{"DryRunAndVerdictStatus", {"-ns", "conf/"}, Action::run, "conf/", nullptr},
        OptionsCase{"LongDryRun", {"--dry-run", "--verdict-status"}, Action::run, nullptr, nullptr},
        OptionsCase{"DryRunAfterTheDirectory", {"a/", "-n"}, Action::usage_error, nullptr, "-n: extra argument"},
        OptionsCase{"History", {"--history", "conf/"}, Action::run, "conf/", nullptr},
        OptionsCase{"HistoryWithDryRun", {"--history", "-n"}, Action::usage_error, nullptr,
                    "--dry-run: cannot be used with --history"},
        OptionsCase{"HistoryWithWatch", {"--history", "-w"}, Action::usage_error, nullptr,
                    "--history: cannot be used with --watch"},
        OptionsCase{"WatchWithDirectory", {"-w", "conf/"}, Action::run, "conf/", nullptr},
        OptionsCase{"WatchAndVerdictStatus", {"--watch", "-s"}, Action::run, nullptr, nullptr},
        // A watch records nothing and reports as it goes.
        OptionsCase{"WatchWithDryRun", {"-w", "-n"}, Action::usage_error, nullptr, "--dry-run: cannot be used with --watch"},
        OptionsCase{"DryRunWithWatch", {"-nw", "conf/"}, Action::usage_error, nullptr,
                    "--dry-run: cannot be used with --watch"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

// The table's tests are registered as Cases/ParseOptions, so a plain TEST can use the suite name
// ParseOptions beside them.
TEST(ParseOptions, ModesAreTakenFromTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    bool dry_run, verdict_status, watch;
  };
  // Each row checks the three flags together, so an option that also set a neighbour's flag would
  // fail. "-sw" shows two short options in one argument setting both of theirs.
  for (const Case& c : {Case{{}, false, false, false}, Case{{"-n"}, true, false, false},
                        Case{{"--verdict-status"}, false, true, false}, Case{{"-s", "--dry-run", "d/"}, true, true, false},
                        Case{{"-w"}, false, false, true}, Case{{"-sw", "d/"}, false, true, true}}) {
    std::vector<std::string> args = c.args;
    std::vector<char*> argv{const_cast<char*>("veldor")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const cli::Options options = cli::parse_options(static_cast<int>(argv.size() - 1), argv.data());
    EXPECT_EQ(options.dry_run, c.dry_run) << testing::PrintToString(c.args);
    EXPECT_EQ(options.verdict_status, c.verdict_status) << testing::PrintToString(c.args);
    EXPECT_EQ(options.watch, c.watch) << testing::PrintToString(c.args);
  }
}

TEST(ParseOptions, LongArgumentIsCutInTheProblem) {
  // 202 characters; with ": unknown option" behind it the full problem would take 218 and a
  // terminator.
  std::string bogus = "--" + std::string(200, 'x');
  char* argv[] = {const_cast<char*>("veldor"), bogus.data(), nullptr};
  const cli::Options options = cli::parse_options(2, argv);
  EXPECT_EQ(options.action, Action::usage_error);
  // The text fills the array up to its terminator. This holds only while the array is too small
  // for the full problem, so enlarging it may call for a longer argument here.
  EXPECT_EQ(std::strlen(options.problem), sizeof options.problem - 1);
  // rfind from position 0 can match only at the very start, which makes this a test of how the
  // text begins.
  EXPECT_EQ(std::string(options.problem).rfind("--xxx", 0), 0u) << options.problem;
}

}  // namespace
