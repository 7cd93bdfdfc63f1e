// Scenarios of the logoff run: the caller fetched from USERS, shown,
// written into LASTCALL.FD, and the hand-off record cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "support/fixtures.hpp"
#include "support/hostile_text.hpp"
#include "scenarios/scenario.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

const std::string kLogoff = "USERS LASTCALL.FD";
const std::string kLogoffDebug = "USERS LASTCALL.FD /DEBUG";
// The note for an empty second path on a host.
const std::string kEmptyLastcallNote =
    "talvikc: the path of LASTCALL.FD is empty: two blanks or \"\" stand in its place\n";

const Bytes kClearedExe = exe_holding(0, 0);

std::string number_line(int value) { return (value < 0 ? "" : " ") + std::to_string(value) + " \n"; }

// What the logoff run shows: the banner, then (on a real screen, after the
// screen was cleared) the caller summary.
std::string summary(const Bytes& name25, const Bytes& city24, int byte, int word)
{
    return kBanner + name25 + "\n" + city24 + "\n" + number_line(byte) + number_line(word);
}

// The minute of the day now, on the clock the runs read.
std::int16_t minute_now() { return static_cast<std::int16_t>(local_seconds_now() % 86400 / 60); }

// A logon minute `before` minutes before now, as a minute of the day.
std::int16_t minutes_ago(int before) { return static_cast<std::int16_t>((minute_now() + 1440 - before) % 1440); }

// The caller as the second LASTCALL.FD record must hold it.
struct StoredCaller {
    Bytes name;  // name_text and city_text
    Bytes city;
    int security_level = 0;
    int times_on = 0;
    // The saved logon minute. The minutes online that the record must
    // show come from the clock window of the runs themselves, however long
    // after the table was made they run.
    std::int16_t logon_minute = minutes_ago(15);
};

// Whether `minutes` online is what a logoff run with `logon_minute` shows
// at some moment of `clock` (the rounding to whole seconds may add one).
bool minutes_online_in(const ClockWindow& clock, std::int16_t logon_minute, int minutes)
{
    for (std::int64_t minute = clock.first / 60; minute <= (clock.last + 1) / 60; ++minute)
        if ((minute % 1440 - logon_minute + 1440) % 1440 == minutes) return true;
    return false;
}

// Checks LASTCALL.FD after a logoff run that started from `before`.
void expect_lastcall(const Outcome& outcome, const Bytes& before, const StoredCaller& caller)
{
    const Bytes after = outcome.file("LASTCALL.FD");
    Bytes old = before;
    old.resize(std::max<std::size_t>(before.size(), 168), '\0');  // what a read past the end gives
    ASSERT_EQ(after.size(), old.size());
    EXPECT_TRUE(after.substr(0, 84) == old.substr(0, 84)) << "the first record changed";
    EXPECT_TRUE(after.substr(168) == old.substr(168)) << "bytes from 168 on changed";
    const Bytes second = after.substr(84, 84);
    EXPECT_EQ(static_cast<unsigned char>(second[0]), caller.name.size());
    EXPECT_EQ(second.substr(1, 30), padded(caller.name, 30));
    EXPECT_EQ(static_cast<unsigned char>(second[31]), caller.city.size());
    EXPECT_EQ(second.substr(32, 40), padded(caller.city, 40));
    EXPECT_EQ(read_le16(second, 72), caller.security_level);
    EXPECT_EQ(static_cast<std::int16_t>(read_le16(second, 74)), caller.times_on);
    EXPECT_EQ(second.substr(78, 2), old.substr(84 + 78, 2)) << "FrontDoor's bytes 78 and 79 changed";

    const auto system_time = static_cast<std::int32_t>(read_le32(second, 80));
    const ClockWindow& clock = outcome.clock();
    EXPECT_GE(system_time, clock.first - 1);
    EXPECT_LE(system_time, clock.last + 1);
    const auto minutes = static_cast<std::int16_t>(read_le16(second, 76));
    EXPECT_TRUE(minutes_online_in(clock, caller.logon_minute, minutes))
        << "minutes online " << minutes << " for logon minute " << caller.logon_minute << ", clock "
        << clock.first << " to " << clock.last;
}

Scenario transfer(std::string name, const UserFields& user, const StoredCaller& stored,
                  Bytes lastcall = lastcall_file())
{
    const Bytes name25 = padded(stored.name, 25), city24 = padded(stored.city, 24);
    return {.name = std::move(name),
            .files = {{"USERS", user_record(user)},
                      {"LASTCALL.FD", lastcall},
                      {"TALVIKC.EXE", exe_holding(1, stored.logon_minute)}},
            .runs = {{kLogoff, summary(name25, city24, stored.security_level, stored.times_on)}},
            .log = log_absent(),
            .expect_files = {{"TALVIKC.EXE", kClearedExe}, {"USERS", user_record(user)}},
            .check = [lastcall, stored](const Outcome& outcome) { expect_lastcall(outcome, lastcall, stored); }};
}

}  // namespace

std::vector<Scenario> logoff_scenarios()
{
    std::vector<Scenario> s;

    // Names, cities and the two numbers, as shown and as stored.
    struct Row {
        const char* name;
        UserFields user;
        const char* name_text;
        const char* city_text;
    };
    const Row rows[] = {
        {"two_blanks_kept", {"JOHN  Q. PUBLIC", "DALLAS, TX", 0, -32768}, "John  Q. Public", "Dallas, TX"},
        {"leading_blanks_gone", {"  mary ann", "NEW YORK NY", 255, 32767}, "Mary Ann", "New York NY"},
        {"mc_and_comma_suffix", {"McDONALD", "DALLAS,TX", 7, 12}, "Mcdonald", "Dallas,TX"},
        {"one_word_with_hyphen", {"O'BRIEN-SMITH", "ST. LOUIS", 1, -1}, "O'brien-smith", "St. Louis"},
        {"three_words", {"JOHN SMITH JR.", "TORONTO ON CANADA", 99, 1000}, "John Smith Jr.", "Toronto On Canada"},
        {"blank_name_short_city", {"", "LA", 0, 0}, "", "La"},
        {"one_letter_city_blank", {"X", "A", 0, 0}, "X", "A"},
        {"blank_city", {"JOHN SMITH", "", 200, -12}, "John Smith", ""},
    };
    for (const Row& r : rows)
        s.push_back(transfer(std::string("logoff_") + r.name, r.user,
                             {r.name_text, r.city_text, r.user.security_level, r.user.times_on}));

    // Hostile names and cities, and the DOS code page's letters, with
    // standard output a file: every byte goes there as it is, and into
    // LASTCALL.FD.
    for (const HostileText& row : hostile_texts()) {
        s.push_back(transfer(std::string("logoff_caller_text_to_a_file_") + row.name, {row.text, row.text, 7, 12},
                             {row.text, row.text, 7, 12}));
        s.back().console_to_a_file = true;
    }

    // The record of the saved number is the one read: record 3 of 3.
    {
        const Bytes users = user_record({"FIRST", "ONE"}) + user_record({"SECOND", "TWO"}) +
                            user_record({"THIRD CALLER", "THREE RIVERS MI", 3, 33});
        const StoredCaller third{"Third Caller", "Three Rivers MI", 3, 33};
        s.push_back({.name = "logoff_reads_the_saved_record",
                     .files = {{"USERS", users},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(3, third.logon_minute)}},
                     .runs = {{kLogoff, summary(padded(third.name, 25), padded(third.city, 24), 3, 33)}},
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}, {"USERS", users}},
                     .check = [third](const Outcome& o) { expect_lastcall(o, lastcall_file(), third); }});
    }
    // A record that lies beyond the first 64 KiB of USERS: a board of a few
    // hundred callers, record 200 at byte 79,600. The seek goes there
    // whole, not to its place in the first 64 KiB.
    {
        Bytes users;
        for (int i = 1; i < 200; ++i) users += user_record({"FILLER " + std::to_string(i), "NOWHERE"});
        users += user_record({"FAR CALLER", "DEEP RIVER ON", 20, 200});
        const StoredCaller far{"Far Caller", "Deep River ON", 20, 200};
        s.push_back({.name = "logoff_reads_a_record_beyond_64_kib",
                     .files = {{"USERS", users},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(200, far.logon_minute)}},
                     .runs = {{kLogoff, summary(padded(far.name, 25), padded(far.city, 24), 20, 200)}},
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}, {"USERS", users}},
                     .check = [far](const Outcome& o) { expect_lastcall(o, lastcall_file(), far); }});
    }
    // A record wholly beyond the end of USERS is refused before anything is
    // written, and the caller stays waiting: the paths swapped, or a USERS
    // packed since the logon, must not lose the caller. USERS ends exactly
    // where record 2 begins, and in the middle of record 3. On a host a
    // note names the file, the record and the length.
    for (const auto& [name, users, record] :
         {std::tuple{"logoff_record_beyond_the_end_of_users", user_record({"ONLY", "ONE"}), 2},
          std::tuple{"logoff_record_beyond_a_cut_users_file",
                     user_record({"ONLY", "ONE"}) + user_record({"TWO", "TWO"}).substr(0, 200), 4},
          std::tuple{"logoff_largest_record_beyond_the_end_of_users", user_record({"ONLY", "ONE"}), 32767}}) {
        s.push_back(
            {.name = name,
             .files = {{"USERS", users}, {"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", exe_holding(record, 600)}},
             .runs = {{kLogoffDebug, kBanner + fatal("Input past end of file"), 255,
                       "talvikc: USERS: no record " + std::to_string(record) + ": the file is " +
                           std::to_string(users.size()) + " bytes long, 400 bytes a record\n"}},
             .log =
                 log_lines(log_to_banner(kLogoffDebug) + kLogHandoffRead + Lines{" - Attempting to open USERSUSERS"}),
             .expect_files = {
                 {"TALVIKC.EXE", exe_holding(record, 600)}, {"USERS", users}, {"LASTCALL.FD", lastcall_file()}}});
    }
    // A record that USERS holds only in part is a caller when its name and
    // city are whole: the numbers behind them read as zeros. One that ends
    // inside them would put NULs into FrontDoor's file: it is refused, and
    // the caller stays waiting.
    {
        const StoredCaller cut{"Last Caller", "Cut Short", 0, 0};
        const Bytes users =
            user_record({"ONLY", "ONE"}) + user_record({"LAST CALLER", "CUT SHORT", 9, 9}).substr(0, 49);
        s.push_back({.name = "logoff_record_that_ends_after_the_city",
                     .files = {{"USERS", users},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(2, cut.logon_minute)}},
                     .runs = {{kLogoff, summary(padded("Last Caller", 25), padded("Cut Short", 24), 0, 0)}},
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}},
                     .check = [cut](const Outcome& o) { expect_lastcall(o, lastcall_file(), cut); }});
    }
    for (const auto& [name, users, why] :
         {std::tuple{"logoff_record_of_one_byte_is_refused", user_record({"ONLY", "ONE"}) + "X"s,
                     "the file ends inside its name and city"},
          std::tuple{"logoff_record_that_ends_inside_the_city_is_refused",
                     user_record({"ONLY", "ONE"}) + user_record({"LAST CALLER", "CUT SHORT"}).substr(0, 48),
                     "the file ends inside its name and city"},
          std::tuple{"logoff_record_with_a_nul_in_the_name_is_refused",
                     user_record({"ONLY", "ONE"}) + user_record({"JOHN\0SMITH"s, "DALLAS"}),
                     "a NUL among its name's bytes"},
          std::tuple{"logoff_record_with_a_nul_in_the_city_is_refused",
                     user_record({"ONLY", "ONE"}) + user_record({"JOHN SMITH", padded("DALLAS", 23) + "\0"s}),
                     "a NUL among its city's bytes"}}) {
        s.push_back(
            {.name = name,
             .files = {{"USERS", users}, {"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", exe_holding(2, 600)}},
             .runs = {{kLogoff, kBanner + fatal("Bad file format"), 255,
                       std::string("talvikc: USERS: record 2 is no PCBoard user record of 400 bytes: ") + why + "\n"}},
             .expect_files = {
                 {"TALVIKC.EXE", exe_holding(2, 600)}, {"LASTCALL.FD", lastcall_file()}, {"USERS", users}}});
    }
    // An executable that ends one, two or three bytes into the record: only
    // a logon run whose write failed leaves that, so nobody is waiting.
    // Record 2 with a logon minute made up from the missing bytes would
    // carry a wrong call; the record is cleared whole instead.
    for (const auto& [name, held] :
         {std::pair{"one_byte", 1}, std::pair{"two_bytes", 2}, std::pair{"three_bytes", 3}}) {
        const Bytes users = user_record({"FIRST", "ONE"}) + user_record({"SECOND", "TWO"});
        s.push_back({.name = std::string("logoff_with_a_record_cut_after_") + name + "_carries_nobody",
                     .files = {{"USERS", users},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", with_record(standard_exe(), handoff_bytes(2, 600).substr(0, held))}},
                     .runs = {{kLogoff, kBanner, 0,
                               "talvikc: TALVIKC.EXE: holds " + std::to_string(held) +
                                   " of the hand-off record's 4 bytes, left by a logon run that failed: nobody is "
                                   "waiting\n" +
                                   kNobodyWaitingNote}},
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}, {"LASTCALL.FD", lastcall_file()}}});
    }

    // LASTCALL.FD of other lengths, and FrontDoor's bytes 78 and 79.
    struct Lastcall {
        const char* name;
        Bytes before;
    };
    Bytes ff = lastcall_file();
    ff[84 + 78] = ff[84 + 79] = '\xFF';
    for (const Lastcall& l : {Lastcall{"keeps_bytes_78_and_79", ff}, Lastcall{"longer_file", lastcall_file(1000)},
                              Lastcall{"empty_file", ""}, Lastcall{"file_of_100_bytes", lastcall_file(100)}})
        s.push_back(transfer(std::string("lastcall_") + l.name, {"JOHN SMITH", "DALLAS, TX", 7, 12},
                             {"John Smith", "Dallas, TX", 7, 12}, l.before));

    // A call that ran past midnight: the logon minute lies after the
    // minute of day of the logoff (by half an hour here), so the count runs
    // forward across midnight instead of going negative.
    s.push_back(transfer("logoff_after_midnight_counts_forward", {"NIGHT OWL", "OSLO"},
                         {"Night Owl", "Oslo", 0, 0, minutes_ago(-30)}));

    // USERS. names USERS: a name with an empty extension, as DOS reads it.
    {
        const StoredCaller john{"John Smith", "Dallas, TX", 7, 12};
        s.push_back(
            {.name = "users_path_with_a_trailing_dot",
             .files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                       {"LASTCALL.FD", lastcall_file()},
                       {"TALVIKC.EXE", exe_holding(1, john.logon_minute)}},
             .runs = {{"USERS. LASTCALL.FD", summary(padded("John Smith", 25), padded("Dallas, TX", 24), 7, 12)}},
             .expect_files = {{"TALVIKC.EXE", kClearedExe}},
             .check = [john](const Outcome& o) { expect_lastcall(o, lastcall_file(), john); }});
    }

    // ".." is the parent directory whatever the trailing-dot rule does to
    // other names: MAIN\..\USERS. is the USERS beside MAIN, not MAIN's own.
    {
        const StoredCaller john{"John Smith", "Dallas, TX", 7, 12};
        s.push_back({.name = "users_path_through_the_parent_directory",
                     .files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                               {"MAIN/USERS", user_record({"WRONG USERS FILE", "MAIN", 1, 1})},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(1, john.logon_minute)}},
                     .runs = {{"MAIN\\..\\USERS. LASTCALL.FD",
                               summary(padded("John Smith", 25), padded("Dallas, TX", 24), 7, 12)}},
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}},
                     .check = [john](const Outcome& o) { expect_lastcall(o, lastcall_file(), john); }});
    }

    // With /DEBUG every step is logged, and the run ends with its own line.
    s.push_back({.name = "logoff_run_logs_every_step",
                 .files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                           {"LASTCALL.FD", lastcall_file()},
                           {"TALVIKC.EXE", exe_holding(1, 600)}},
                 .runs = {{kLogoffDebug, summary(padded("John Smith", 25), padded("Dallas, TX", 24), 7, 12)}},
                 .log = log_lines(log_to_banner(kLogoffDebug) + kLogHandoffRead + kLogTransfer + kLogFinish),
                 .expect_files = {{"TALVIKC.EXE", kClearedExe}}});

    // Nobody saved: USERS and LASTCALL.FD are left alone, and zeros are
    // written (creating the gap and the record the first time).
    for (const auto& [name, exe] : {std::pair{"nobody_saved_yet", standard_exe()},
                                    std::pair{"negative_record_number", exe_holding(-5, 100)}}) {
        s.push_back(
            {.name = std::string("logoff_") + name,
             .files = {{"USERS", user_record({"A", "B"})}, {"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", exe}},
             .runs = {{kLogoffDebug, kBanner, 0, kNobodyWaitingNote}},
             .log =
                 log_lines(log_to_banner(kLogoffDebug) + kLogHandoffRead + Lines{" - No caller waiting"} + kLogFinish),
             .expect_files = {
                 {"TALVIKC.EXE", kClearedExe}, {"USERS", user_record({"A", "B"})}, {"LASTCALL.FD", lastcall_file()}}});
    }

    const std::string shown = summary(padded("John Smith", 25), padded("Dallas, TX", 24), 7, 12);
    // Two blanks: the second path is empty. It passes the existence test
    // (any file matches an empty name) and fails when it is opened.
    s.push_back({.name = "logoff_empty_lastcall_path_keeps_the_caller",
                 .files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                           {"LASTCALL.FD", lastcall_file()},
                           {"TALVIKC.EXE", exe_holding(1, 600)}},
                 .runs = {{"USERS  LASTCALL.FD", shown + fatal("Bad file name or number"), 255,
                           kEmptyLastcallNote + "talvikc: LASTCALL.FD: ignored: not a switch (/IN, /DEBUG, /VER)\n"}},
                 .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}, {"LASTCALL.FD", lastcall_file()}}});

    // Paths with blanks on a Unix or Windows host: a path in double quotes
    // (on Unix, one argument) is one path, named and logged as typed, a
    // blank in a directory and in a name alike. Without quotes it is cut
    // at the blank; a quote left open runs to the end of the tail, so the
    // second path is missing; an empty pair of quotes is an empty path.
    {
        const std::string tail = R"("My BBS/USERS" "My BBS/Last Call.FD" /DEBUG)";
        const Bytes users = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
        s.push_back({.name = "paths_with_blanks_in_quotes",
                     .files = {{"My BBS/USERS", users},
                               {"My BBS/Last Call.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(1, 600)}},
                     .runs = {{tail, shown}},
                     .log = log_lines(log_to_banner(R"("MY BBS/USERS" "MY BBS/LAST CALL.FD" /DEBUG)", "MY BBS/USERS",
                                                    "MY BBS/LAST CALL.FD") +
                                      kLogHandoffRead +
                                      Lines{" - Attempting to open MY BBS/USERSUSERS", " - Users file read and closed",
                                            " - Converting user info to upper/lower case",
                                            " - Printing user info to screen",
                                            " - Opening MY BBS/LAST CALL.FDLASTCALL.FD", " - Assigning variables",
                                            " - Calculating system time",
                                            " - Writing info to MY BBS/LAST CALL.FDLASTCALL.FD",
                                            " - MY BBS/LAST CALL.FDLASTCALL.FD closed"} +
                                      kLogFinish),
                     .expect_files = {{"TALVIKC.EXE", kClearedExe}, {"My BBS/USERS", users}},
                     .check = [](const Outcome& o) {
                         EXPECT_EQ(o.file("My BBS/Last Call.FD").substr(84, 11), "\x0aJohn Smith");
                     },
                     .facts = {.needs = {Fact::QuotedPaths}}});
    }
    for (const auto& [name, tail, console, errors] :
         {std::tuple{"path_with_a_blank_unquoted_is_cut", std::string("My BBS/USERS LASTCALL.FD"),
                     missing_file("Users file", "MY"),
                     std::string("talvikc: LASTCALL.FD: ignored: not a switch (/IN, /DEBUG, /VER)\n"
                                 "talvikc: My: No such file or directory\n")},
          std::tuple{"quote_left_open_runs_to_the_end", std::string(R"("My BBS/USERS LASTCALL.FD)"), kCommandLineError,
                     kNoPathsNote},
          std::tuple{"empty_quotes_are_an_empty_path", std::string(R"(USERS "" LASTCALL.FD)"),
                     shown + fatal("Bad file name or number"),
                     kEmptyLastcallNote + "talvikc: LASTCALL.FD: ignored: not a switch (/IN, /DEBUG, /VER)\n"}}) {
        s.push_back({.name = std::string("logoff_") + name,
                     .files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                               {"LASTCALL.FD", lastcall_file()},
                               {"TALVIKC.EXE", exe_holding(1, 600)}},
                     .runs = {{tail, console, console.find("Bad file") != std::string::npos ? 255 : 0, errors}},
                     .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}, {"LASTCALL.FD", lastcall_file()}},
                     .facts = {.needs = {Fact::QuotedPaths}}});
    }

    // One call, both builds: with the DOS runner the native program logs
    // the caller on and the DOS program logs them off, or the other way
    // round; the native runner makes every run itself.
    const Bytes program = real_dos_executable();
    if (!program.empty()) {
        const Bytes users = user_record({"FIRST", "ONE"}) + user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
        const StoredCaller john{"John Smith", "Dallas, TX", 7, 12};
        const Bytes cleared = with_record(program, handoff_bytes(0, 0));
        const std::vector<BoardFile> files = {{"USERS", users},
                                             {"LASTCALL.FD", lastcall_file()},
                                             {"TALVIKC.EXE", program},
                                             {"PCBOARD.SYS", node_file(2, john.logon_minute)}};
        s.push_back({.name = "call_logged_on_by_the_host_and_off_by_dos",
                     .files = files,
                     .runs = {{kLogoff, shown}},
                     .expect_files = {{"TALVIKC.EXE", cleared}},
                     .check = [john](const Outcome& o) { expect_lastcall(o, lastcall_file(), john); },
                     .run_own_copy = true,
                     .host_runs_before = {{"USERS LASTCALL.FD /IN", kBanner}}});
        s.push_back({.name = "call_logged_on_by_dos_and_off_by_the_host",
                     .files = files,
                     .runs = {{"USERS LASTCALL.FD /IN", kBanner}},
                     .expect_files = {{"TALVIKC.EXE", cleared}},
                     .check = [john](const Outcome& o) { expect_lastcall(o, lastcall_file(), john); },
                     .run_own_copy = true,
                     .host_runs_after = {{kLogoff, shown}}});
    }
    return s;
}

}  // namespace talvikc::e2e
