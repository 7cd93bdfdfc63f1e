// The command-tail rules: run mode, switches and the two paths, under both
// switch searches (anywhere in the tail on DOS, at a word start on a host).
#include "driver/command_line.hpp"

#include <gtest/gtest.h>

namespace talvikc {
namespace {

using platform::SwitchSearch;

struct Expected {
    RunMode mode;
    bool debug;
    std::string_view users_path;
    std::string_view lastcall_path;
};

struct TailCase {
    const char* name;
    std::string_view tail;
    Expected anywhere;    // the DOS rule
    Expected word_start;  // the host rule
};

constexpr RunMode kVer = RunMode::Version, kUsage = RunMode::UsageError,
                  kLogon = RunMode::LogonCapture, kLogoff = RunMode::LogoffTransfer;

const TailCase kCases[] = {
    {"logon_with_both_paths", R"(C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN)",
     {kLogon, false, R"(C:\PCB\MAIN\USERS)", R"(C:\FD\LASTCALL.FD)"},
     {kLogon, false, R"(C:\PCB\MAIN\USERS)", R"(C:\FD\LASTCALL.FD)"}},
    {"logoff_with_debug", R"(C:\PCB\USERS C:\FD\LASTCALL.FD /DEBUG)",
     {kLogoff, true, R"(C:\PCB\USERS)", R"(C:\FD\LASTCALL.FD)"},
     {kLogoff, true, R"(C:\PCB\USERS)", R"(C:\FD\LASTCALL.FD)"}},
    {"empty_tail", "", {kUsage, false, "", ""}, {kUsage, false, "", ""}},
    {"one_path_is_usage_error", R"(C:\PCB\USERS)", {kUsage, false, "", ""},
     {kUsage, false, "", ""}},
    {"debug_alone_is_usage_error", "/DEBUG", {kUsage, true, "", ""}, {kUsage, true, "", ""}},
    {"one_path_then_in_names_in_as_lastcall", R"(C:\PCB\USERS /IN)",
     {kLogon, false, R"(C:\PCB\USERS)", "/IN"}, {kLogon, false, R"(C:\PCB\USERS)", "/IN"}},
    {"switch_before_paths_is_a_path", R"(/DEBUG C:\PCB\USERS C:\FD\LASTCALL.FD)",
     {kLogoff, true, "/DEBUG", R"(C:\PCB\USERS)"}, {kLogoff, true, "/DEBUG", R"(C:\PCB\USERS)"}},
    {"two_blanks_give_empty_lastcall", "USERS  LASTCALL.FD", {kLogoff, false, "USERS", ""},
     {kLogoff, false, "USERS", ""}},
    {"trailing_blank_gives_empty_lastcall", "USERS ", {kLogoff, false, "USERS", ""},
     {kLogoff, false, "USERS", ""}},
    {"third_word_is_not_a_path", "USERS LASTCALL.FD EXTRA", {kLogoff, false, "USERS", "LASTCALL.FD"},
     {kLogoff, false, "USERS", "LASTCALL.FD"}},
    {"tab_is_not_a_blank", "USERS\tLASTCALL.FD", {kUsage, false, "", ""}, {kUsage, false, "", ""}},
    {"version_alone", "/VER", {kVer, false, "", ""}, {kVer, false, "", ""}},
    {"version_wins_over_logon", "X /VER /IN", {kVer, false, "", ""}, {kVer, false, "", ""}},
    {"version_with_debug", "/DEBUG /VER", {kVer, true, "", ""}, {kVer, true, "", ""}},
    {"longer_words_still_switch", "USERS LASTCALL.FD /VERBOSE", {kVer, false, "", ""},
     {kVer, false, "", ""}},
    {"info_sets_logon", "USERS LASTCALL.FD /INFO", {kLogon, false, "USERS", "LASTCALL.FD"},
     {kLogon, false, "USERS", "LASTCALL.FD"}},
    // A path holding a switch: a logon run on DOS, where the tail is
    // searched anywhere; a logoff run on a host, where every path has '/'.
    {"in_inside_a_path", "/SRV/BBS/INCOMING/USERS /SRV/FD/LASTCALL.FD",
     {kLogon, false, "/SRV/BBS/INCOMING/USERS", "/SRV/FD/LASTCALL.FD"},
     {kLogoff, false, "/SRV/BBS/INCOMING/USERS", "/SRV/FD/LASTCALL.FD"}},
    {"ver_inside_a_path", "/SRV/VERSIONS/USERS LASTCALL.FD", {kVer, false, "", ""},
     {kLogoff, false, "/SRV/VERSIONS/USERS", "LASTCALL.FD"}},
    {"debug_glued_to_a_word", "USERS LASTCALL.FD/DEBUG",
     {kLogoff, true, "USERS", "LASTCALL.FD/DEBUG"}, {kLogoff, false, "USERS", "LASTCALL.FD/DEBUG"}},
    {"switch_at_the_very_start_counts_on_a_host", "/IN LASTCALL.FD", {kLogon, false, "/IN", "LASTCALL.FD"},
     {kLogon, false, "/IN", "LASTCALL.FD"}},
    // Paths in double quotes, blanks and all, on a host; on DOS a quote is
    // a byte of the name and the blank ends it.
    {"paths_in_quotes_with_blanks", R"("C:\MY BBS\USERS" "C:\MY BBS\LAST CALL.FD" /IN)",
     {kLogon, false, R"("C:\MY)", R"(BBS\USERS")"}, {kLogon, false, R"(C:\MY BBS\USERS)", R"(C:\MY BBS\LAST CALL.FD)"}},
    {"a_quoted_path_beside_a_plain_one", R"(USERS "C:\MY BBS\LASTCALL.FD")",
     {kLogoff, false, "USERS", R"("C:\MY)"}, {kLogoff, false, "USERS", R"(C:\MY BBS\LASTCALL.FD)"}},
    {"unquoted_blank_cuts_the_path", R"(C:\MY BBS\USERS C:\FD\LASTCALL.FD)",
     {kLogoff, false, R"(C:\MY)", R"(BBS\USERS)"}, {kLogoff, false, R"(C:\MY)", R"(BBS\USERS)"}},
    {"a_quote_left_open_runs_to_the_end", R"("C:\MY BBS\USERS LASTCALL.FD /IN)",
     {kLogon, false, R"("C:\MY)", R"(BBS\USERS)"}, {kUsage, false, "", ""}},
    {"a_second_quote_left_open_takes_the_switch", R"(USERS "C:\MY BBS\LASTCALL.FD /IN)",
     {kLogon, false, "USERS", R"("C:\MY)"}, {kLogoff, false, "USERS", R"(C:\MY BBS\LASTCALL.FD /IN)"}},
    {"empty_quotes_are_an_empty_path", R"("" LASTCALL.FD)", {kLogoff, false, R"("")", "LASTCALL.FD"},
     {kLogoff, false, "", "LASTCALL.FD"}},
    // A quote inside a word is a byte of it, and starts no quoted path.
    {"a_quote_inside_a_word_is_a_byte_of_it", R"(US"ERS LASTCALL.FD /IN "X)",
     {kLogon, false, R"(US"ERS)", "LASTCALL.FD"}, {kLogon, false, R"(US"ERS)", "LASTCALL.FD"}},
    // The search for switches goes on right after a quoted path.
    {"a_switch_right_after_a_quoted_path", R"("MY USERS" /IN)", {kLogon, false, R"("MY)", R"(USERS")"},
     {kLogon, false, "MY USERS", "/IN"}},
    {"a_switch_inside_quotes_is_none", R"("C:\PCB /IN\USERS" LASTCALL.FD)",
     {kLogon, false, R"("C:\PCB)", R"(/IN\USERS")"}, {kLogoff, false, R"(C:\PCB /IN\USERS)", "LASTCALL.FD"}},
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << '"' << c.tail << '"'; }

class CommandLineCase : public testing::TestWithParam<TailCase> {};

void expect_line(const CommandLine& line, const Expected& expected)
{
    EXPECT_EQ(line.mode, expected.mode);
    EXPECT_EQ(line.debug, expected.debug);
    if (expected.mode == kLogon || expected.mode == kLogoff) {
        EXPECT_EQ(line.users_path, expected.users_path);
        EXPECT_EQ(line.lastcall_path, expected.lastcall_path);
    }
}

TEST_P(CommandLineCase, Anywhere)
{
    SCOPED_TRACE(GetParam().tail);
    expect_line(parse_command_line(GetParam().tail, SwitchSearch::Anywhere), GetParam().anywhere);
}

TEST_P(CommandLineCase, WordStart)
{
    SCOPED_TRACE(GetParam().tail);
    expect_line(parse_command_line(GetParam().tail, SwitchSearch::WordStart), GetParam().word_start);
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandLineCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

// The paths are views into the tail itself, so the log and the file tests
// see exactly the characters typed.
TEST(CommandLine, PathsPointIntoTheTail)
{
    const std::string_view tail = "USERS LASTCALL.FD";
    const CommandLine line = parse_command_line(tail, SwitchSearch::Anywhere);
    EXPECT_EQ(line.users_path.data(), tail.data());
    EXPECT_EQ(line.lastcall_path.data(), tail.data() + 6);
}

}  // namespace
}  // namespace talvikc

namespace talvikc {
namespace {

// The words after the two paths that are no switch, as each host finds
// switches: a plain search on DOS, a word's start on a Unix host.
TEST(CommandLine, IgnoredWordsAfterThePaths)
{
    struct Case {
        const char* rest;
        platform::SwitchSearch search;
        std::vector<std::string> ignored;
    };
    using platform::SwitchSearch;
    const Case cases[] = {
        {"", SwitchSearch::Anywhere, {}},
        {" /IN /DEBUG /VER", SwitchSearch::Anywhere, {}},
        {" /I /OUT -IN --IN /DEBGU", SwitchSearch::Anywhere, {"/I", "/OUT", "-IN", "--IN", "/DEBGU"}},
        {" X/IN /INFO", SwitchSearch::Anywhere, {}},          // DOS finds a switch anywhere
        {" X/IN /INFO", SwitchSearch::WordStart, {"X/IN"}},   // a host only at a word's start
        {"  LASTCALL.FD  ", SwitchSearch::WordStart, {"LASTCALL.FD"}},  // blanks run together
    };
    for (const Case& c : cases) {
        std::vector<std::string> ignored;
        std::size_t at = 0;
        for (std::string_view word; !(word = next_ignored_word(c.rest, at, c.search)).empty();)
            ignored.emplace_back(word);
        EXPECT_EQ(ignored, c.ignored) << "'" << c.rest << "'";
    }
    const CommandLine line = parse_command_line("USERS LASTCALL.FD /IN /X", SwitchSearch::Anywhere);
    EXPECT_EQ(line.rest, " /IN /X");
}

}  // namespace
}  // namespace talvikc
