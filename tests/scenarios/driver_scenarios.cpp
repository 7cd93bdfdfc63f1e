// Scenarios of the command line, the run modes, the missing-file texts,
// the banner and the diagnostic log.
#include "version/version.hpp"
#include "support/fixtures.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

// The scenarios append the command tail to this in upper case, whatever case was typed: a run of
// "users nofd.fd /debug" logs "USERS NOFD.FD /DEBUG".
const std::string kBegan = " - Began execution with command line -> ";
// Closes the expected log of a refused command line and of a missing file too, since the program
// counts both as orderly ends with exit code 0.
const std::string kEnded = " - Execution ended";
const std::string kVersionText = "Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93\n";

// The note on a Unix host's standard error for a file that is not there,
// the path as typed.
std::string missing_note(const std::string& typed) { return "talvikc: " + typed + ": No such file or directory\n"; }

// USERS and LASTCALL.FD present, and an executable to find.
std::vector<BoardFile> bbs_files()
{
    // The executable is the one with no caller saved in it. PCBOARD.SYS is left out, so a scenario
    // that could turn into a logon run has to add it, as with_node does further down.
    return {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
            {"LASTCALL.FD", lastcall_file()},
            {"TALVIKC.EXE", standard_exe()}};
}

}  // namespace

std::vector<Scenario> driver_scenarios()
{
    std::vector<Scenario> s;

    s.push_back({.name = "version_text",
                 .files = bbs_files(),
                 .runs = {{"/VER", kVersionText}},
                 .log = log_absent()});
    s.push_back({.name = "version_wins_over_everything_and_touches_no_file",
                 .files = {},
                 .runs = {{"x /ver /in", kVersionText, 0, kVersionAloneNote}},
                 .log = log_absent()});
    s.push_back({.name = "version_with_debug_logs_three_lines",
                 .runs = {{"/DEBUG /VER", kVersionText}},
                 .log = log_lines({kBegan + "/DEBUG /VER", kEnded})});
    // A Unix or Windows user's --help and --version, when one of them is
    // the whole command line: on standard output, no beep, exit 0, no file
    // touched. The DOS program takes them as any one-word command line.
    struct HostProgram {
        Facts facts;  // the program's own words: its name, its exit code's, its manual
        std::string name, exit_words, manual;
    };
    for (const HostProgram& p :
         {HostProgram{{{Fact::HelpOptions, Fact::ByteNames}}, "talvikc", "Exit status", "talvikc(1)"},
          HostProgram{{{Fact::HelpOptions, Fact::OemNames}}, "talvikcw", "Exit code (ERRORLEVEL)", "README.TXT"}}) {
        s.push_back({.name = p.name + "_version_option",
                     .files = bbs_files(),
                     .runs = {{"--version",
                               p.name + " 1.3\n"
                               "Copyright (C) 2026 The TALVIKC developers.\n"
                               "License MIT: the LICENSE file that comes with the program.\n"
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n"}},
                     .log = log_absent(),
                     .facts = p.facts});
        s.push_back({.name = p.name + "_help_option",
                     .files = bbs_files(),
                     .runs = {{"--help",
                               "Usage: " + p.name + " USERS-FILE LASTCALL-FILE [/IN] [/DEBUG]\n"
                               "  or:  " + p.name + " /VER [/DEBUG]\n"
                               "  or:  " + p.name + " --help | --version\n"
                               "Carry the caller who has just left PCBoard into FrontDoor's LASTCALL.FD.\n"
                               "Run it in the PCBoard directory, which holds PCBOARD.SYS and TALVIKC.EXE.\n"
                               "\n"
                               "  /IN        the logon run (from PCBoard's $$LOGON.BAT): save the caller\n"
                               "             that PCBOARD.SYS names inside TALVIKC.EXE\n"
                               "             without /IN, the logoff run after the call: carry that caller\n"
                               "             from USERS-FILE into LASTCALL-FILE and clear the saved record\n"
                               "  /DEBUG     also write a time-stamped trace of the run to TALVIKC.LOG\n"
                               "  /VER       show the program, its version and the version's date\n"
                               "  --help     show this help and exit (the whole command line only)\n"
                               "  --version  show version information and exit (the whole command line only)\n"
                               "\n"
                               "Switches may stand anywhere after the two paths, in any letter case.\n" +
                                   p.exit_words + ": 0 after every orderly end, 255 after a failure report.\n"
                                   "See " + p.manual + ".\n"
                                   "\n"
                                   "Report bugs to: " + std::string(kBugAddress) + "\n"}},
                     .log = log_absent(),
                     .facts = p.facts});
    }
    s.push_back({.name = "dos_takes_help_as_one_word", .files = bbs_files(), .runs = {{"--help", kCommandLineError}},
                 .facts = {.lacks = {Fact::HelpOptions}}});
    s.push_back({.name = "help_with_more_words_is_the_programs_own",
                 .files = bbs_files(),
                 .runs = {{"--help --version", missing_file("Users file", "--HELP"), 0, missing_note("--help")}}});
    s.push_back({.name = "empty_tail_is_a_command_line_error",
                 .files = bbs_files(),
                 .runs = {{"", kCommandLineError, 0, kNoPathsNote}},
                 .log = log_absent()});
    s.push_back({.name = "debug_alone_is_a_command_line_error",
                 .runs = {{"/DEBUG", kCommandLineError, 0, kNoPathsNote}},
                 .log = log_lines({kBegan + "/DEBUG", kEnded})});
    s.push_back({.name = "one_path_is_a_command_line_error",
                 .files = bbs_files(),
                 .runs = {{"USERS", kCommandLineError, 0, kNoPathsNote}}});
    s.push_back(
        {.name = "missing_users_file",
         .files = {{"LASTCALL.FD", lastcall_file()}},
         .runs = {{"NOUSERS LASTCALL.FD /DEBUG", missing_file("Users file", "NOUSERS"), 0, missing_note("NOUSERS")}},
         .log = log_lines(
             {kBegan + "NOUSERS LASTCALL.FD /DEBUG", " - Checking for NOUSERSUSERS", " - NOUSERS not found", kEnded})});
    s.push_back({.name = "missing_users_file_is_named_when_both_are_missing",
                 .runs = {{"NOUSERS NOFD", missing_file("Users file", "NOUSERS"), 0, missing_note("NOUSERS")}}});
    s.push_back(
        {.name = "missing_lastcall_file",
         .files = {{"USERS", user_record({"A", "B"})}},
         .runs = {{"users nofd.fd /debug", missing_file("FrontDoor file", "NOFD.FD"), 0, missing_note("nofd.fd")}},
         .log = log_lines({kBegan + "USERS NOFD.FD /DEBUG", " - Checking for USERSUSERS", " - Checking for NOFD.FD",
                           " - NOFD.FD not found", kEnded})});
    s.push_back({.name = "switch_in_place_of_the_second_path",
                 .files = bbs_files(),
                 .runs = {{"USERS /IN", missing_file("FrontDoor file", "/IN"), 0, missing_note("/IN")}}});
    s.push_back({.name = "switch_in_place_of_the_first_path",
                 .files = bbs_files(),
                 .runs = {{"/DEBUG USERS LASTCALL.FD", missing_file("Users file", "/DEBUG"), 0,
                           "talvikc: LASTCALL.FD: ignored: not a switch (/IN, /DEBUG, /VER)\n" +
                               missing_note("/DEBUG")}},
                 .log = log_lines({kBegan + "/DEBUG USERS LASTCALL.FD",
                                   " - Ignoring LASTCALL.FD: not a switch",
                                   " - Checking for /DEBUGUSERS", " - /DEBUG not found", kEnded})});
    s.push_back({.name = "run_without_debug_leaves_an_old_log_alone",
                 .files = {{"USERS", user_record({"A", "B"})}, {"TALVIKC.LOG", "old log\r\n"}},
                 .runs = {{"USERS NOFD", missing_file("FrontDoor file", "NOFD"), 0, missing_note("NOFD")}},
                 .expect_files = {{"TALVIKC.LOG", "old log\r\n"}}});
    s.push_back({.name = "debug_replaces_an_old_log",
                 .files = {{"TALVIKC.LOG", Bytes(5000, 'x')}},
                 .runs = {{"/DEBUG", kCommandLineError, 0, kNoPathsNote}},
                 .log = log_lines({kBegan + "/DEBUG", kEnded})});
    // A long path: the missing-file line is one text for the 80-column
    // rule, so it is printed whole, and only the console wraps it.
    s.push_back({.name = "long_path_in_the_missing_file_line",
                 .files = {{"USERS", user_record({"A", "B"})}},
                 .runs = {{"USERS NO_SUCH_DIRECTORY_WITH_A_LONG_NAME\\AND_ANOTHER_ONE\\LASTCALL.FD",
                           missing_file("FrontDoor file",
                                        "NO_SUCH_DIRECTORY_WITH_A_LONG_NAME\\AND_ANOTHER_ONE\\LASTCALL.FD"),
                           0, missing_note("NO_SUCH_DIRECTORY_WITH_A_LONG_NAME\\AND_ANOTHER_ONE\\LASTCALL.FD")}}});

    // A drive that does not exist (DOSBox mounts C: alone; the host refuses
    // every drive letter), in a path and bare: the report comes from the
    // existence test.
    for (const auto& [name, path] : {std::pair{"drive_that_does_not_exist", "X:\\PCB\\USERS"},
                                     std::pair{"bare_drive_that_does_not_exist", "X:"}}) {
        const std::string typed = path;
        s.push_back({.name = name,
                     .files = bbs_files(),
                     .runs = {{typed + " LASTCALL.FD", fatal("Device unavailable"), 255,
                               "talvikc: " + typed +
                                   ": a drive letter names no drive on this host: give the path as the host names it\n",
                               {{Program::Windows, "talvikcw: " + typed + ": *\n"}}}},
                     .log = log_absent()});
    }

    // A switch glued to other text: found by the plain search of DOS, where
    // paths hold no '/'; not a switch on a host, where every path has one.
    const std::vector<BoardFile> with_node = bbs_files() + std::vector<BoardFile>{{"PCBOARD.SYS", node_file(3, 100)}};
    s.push_back({.name = "glued_switch_counts_on_dos",
                 .files = with_node,
                 .runs = {{"USERS LASTCALL.FD X/IN", kBanner}},
                 .expect_files = {{"TALVIKC.EXE", exe_holding(3, 100)},
                                  {"LASTCALL.FD", lastcall_file()}},
                 .facts = {.needs = {Fact::SwitchesAnywhere}}});
    s.push_back({.name = "glued_switch_is_a_word_on_a_host",
                 .files = with_node,
                 // A logoff run: nobody saved. The word does nothing, and says so.
                 .runs = {{"USERS LASTCALL.FD X/IN", kBanner, 0,
                           "talvikc: X/IN: ignored: not a switch (/IN, /DEBUG, /VER)\n" + kNobodyWaitingNote}},
                 .expect_files = {{"TALVIKC.EXE", standard_exe() + Bytes(1027, '\0')},
                                  {"LASTCALL.FD", lastcall_file()}},
                 .facts = {.lacks = {Fact::SwitchesAnywhere}}});
    // A switch glued behind another: the word is the first switch alone on
    // a host, which says so; the log that /DEBUG would ask for is not made.
    s.push_back({.name = "switch_glued_behind_a_switch_is_none_on_a_host",
                 .files = with_node,
                 .runs = {{"USERS LASTCALL.FD /in/debug", kBanner, 0,
                           "talvikc: /DEBUG inside /IN/DEBUG is no switch; a switch begins a word\n"}},
                 .log = log_absent(),
                 .expect_files = {{"TALVIKC.EXE", exe_holding(3, 100)}, {"LASTCALL.FD", lastcall_file()}},
                 .facts = {.lacks = {Fact::SwitchesAnywhere}}});
    // An empty first path: a note says so before the run fails on it.
    s.push_back({.name = "empty_users_path_is_noted",
                 .files = with_node,
                 .runs = {{"\"\" LASTCALL.FD /IN", kBanner, 0,
                           "talvikc: the path of USERS is empty: two blanks or \"\" stand in its place\n"}},
                 .expect_files = {{"TALVIKC.EXE", exe_holding(3, 100)}},
                 .facts = {.needs = {Fact::QuotedPaths, Fact::OemNames}}});
    // Characters that Windows's best fit would turn into others: the
    // full-width /IN, full-width quotes around a path, an unpaired
    // surrogate, a character that the OEM code page lacks. Each is a bad
    // name before anything is read: never a switch, a quote or a '?'.
    {
        const auto utf16 = [](const std::u16string& text) {
            Bytes bytes(1, '\0');  // the Windows runner's mark of a UTF-16LE tail
            for (const char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            return bytes;
        };
        const std::string note =
            "talvikc: the command line: holds a character that the OEM code page has no byte for\n";
        for (const auto& [name, tail] :
             {std::pair{"full_width_switch", utf16(u"USERS LASTCALL.FD \uFF0F\uFF29\uFF2E")},
              std::pair{"full_width_quotes", utf16(u"\uFF02USERS\uFF02 LASTCALL.FD /IN")},
              std::pair{"unpaired_surrogate", utf16(u"USERS\xD800 LASTCALL.FD /IN")},
              std::pair{"character_without_an_oem_byte", utf16(u"USERS\u4E2D LASTCALL.FD /IN")}}) {
            s.push_back({.name = std::string("command_line_") + name + "_is_a_bad_name",
                         .files = with_node,
                         .runs = {{tail, fatal("Bad file name"), 255, note}},
                         .log = log_absent(),
                         .expect_files = {{"TALVIKC.EXE", standard_exe()}, {"LASTCALL.FD", lastcall_file()}},
                         .facts = {.needs = {Fact::OemNames}}});
        }
    }
    // The longest tail that COMMAND.COM and DOSBox hand over: 126 bytes
    // with the blank before it (the PSP's 127 hold the carriage return
    // after them). Its last byte counts, here the N of /IN.
    {
        const std::string tail = "USERS LASTCALL.FD" + std::string(105, ' ') + "/IN";
        s.push_back({.name = "longest_dos_tail_keeps_its_last_byte",
                     .files = with_node,
                     .runs = {{tail, kBanner}},
                     .expect_files = {{"TALVIKC.EXE", exe_holding(3, 100)}, {"LASTCALL.FD", lastcall_file()}}});
    }
    // Blanks at the end of the tail stay in it (DOSBox drops them before a
    // redirection, so this is the host's to show).
    s.push_back({.name = "trailing_blanks_stay_in_the_tail",
                 .files = {{"USERS", user_record({"A", "B"})}},
                 .runs = {{"USERS NOFD /DEBUG  ", missing_file("FrontDoor file", "NOFD"), 0, missing_note("NOFD")}},
                 .log = log_lines({kBegan + "USERS NOFD /DEBUG  ", " - Checking for USERSUSERS",
                                   " - Checking for NOFD", " - NOFD not found", kEnded}),
                 .facts = {.needs = {Fact::HostFiles}}});
    return s;
}

}  // namespace talvikc::e2e
