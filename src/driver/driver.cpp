// The driver routine: command line, run modes, file checks and banner, then
// the hand-over to the logon capture or the logoff transfer, and every
// text that tells the user why a run ended early.
#include "driver/driver.hpp"

#include "driver/command_line.hpp"
#include "handoff/handoff_store.hpp"
#include "log/debug_log.hpp"
#include "logoff/logoff_transfer.hpp"
#include "logon/logon_capture.hpp"
#include "platform/platform.hpp"
#include "text/decimal_text.hpp"

namespace talvikc {
namespace {

using platform::print_line;

void print_lines(std::span<const std::string_view> lines)
{
    for (std::string_view line : lines) print_line({line});
}

// The current directory, for a note that names one of its files: every
// node of a board has its own TALVIKC.EXE and PCBOARD.SYS, and the note
// must say which node's it is.
std::string_view here() { return platform::current_directory(); }

constexpr std::string_view kUsageBlock[] = {
    "Command line parameters:",
    "",
    "TALVIKC <Path & name to your USERS file> <Path & name to LASTCALL.xx> {/IN}",
    "",
    "Where /IN is used in the $$LOGON.BAT file.",
};

// /VER ends the run before anything else: words beside it that would
// have made a run (the paths, /IN) do nothing, and a note says so.
[[noreturn]] void show_version(std::string_view command_tail, platform::SwitchSearch search)
{
    std::size_t at = 0;
    if (platform::kTakesNotes &&
        (contains_switch(command_tail, "/IN", search) || !next_ignored_word(command_tail, at, search).empty()))
        platform::note({"/VER shows the version alone: the rest of the command line did nothing"});
    static constexpr auto kProgramLine = join_texts("Program  - ", kExecutableName);
    static constexpr auto kVersionLine = join_texts("Version  - ", kVersion);
    static constexpr auto kCompiledLine = join_texts("Compiled - ", kVersionDate);
    print_line(kProgramLine.text);
    print_line(kVersionLine.text);
    print_line(kCompiledLine.text);
    end_run(log_texts::kExecutionEnded);
}

[[noreturn]] void show_command_line_error()
{
    static constexpr std::string_view kError[] = {
        "Command line error!", "", "The correct number parameters are missing", ""};
    platform::beep();
    print_lines(kError);
    print_lines(kUsageBlock);
    print_line();
    platform::note({"nothing done: the command line names no paths of USERS and LASTCALL.FD (see --help)"});
    end_run(log_texts::kExecutionEnded);
}

// One of the two named files is missing: `label` is "Users file (" or
// "FrontDoor file (".
[[noreturn]] void show_missing_file(std::string_view label, std::string_view path)
{
    platform::beep();
    log_line({log_texts::kDash, path, log_texts::kNotFound});
    platform::note_not_found(path);
    platform::print_outside_line(label, path, platform::TextOrigin::Typed, ") doesn't exist!");
    print_line();
    print_lines(kUsageBlock);
    end_run(log_texts::kExecutionEnded);
}

[[noreturn]] void show_executable_missing()
{
    for (int i = 0; i < 3; ++i) platform::beep();
    static constexpr auto kUnableToLocate = join_texts("Unable to locate ", kExecutableName, "!");
    static constexpr auto kMustBeLocated = join_texts(kExecutableName, " must be located in your PCBoard directory.");
    log_line(log_texts::kExecutableNotFound.text);
    print_line(kUnableToLocate.text);
    print_line();
    print_line(kMustBeLocated.text);
    platform::note({kExecutableName, ": ", platform::not_found_reason(kExecutableName),
                    "; copy the installed template ", platform::executable_template(), " here"});
    end_run(log_texts::kExecutionEnded);
}

[[noreturn]] void show_node_file_missing()
{
    platform::beep();
    static constexpr auto kUnableToOpen = join_texts("Unable to open ", kNodeFileName, "!");
    static constexpr auto kMustReside = join_texts(kExecutableName, " must reside in your PCBoard directory");
    log_line(log_texts::kNodeFileNotFound.text);
    print_line(kUnableToOpen.text);
    print_line();
    print_line(kMustReside.text);
    print_line();
    platform::note({here(), kNodeFileName, ": ", platform::not_found_reason(kNodeFileName),
                    ": nobody saved; the logon run reads it in the node directory, where PCBoard writes it"});
    end_run(log_texts::kExecutionEnded);
}

// Words after the two paths that are none of the switches do nothing: say
// so, rather than drop a mistyped /IN without a word. Where a switch must
// begin a word, one glued behind another switch (/IN/DEBUG) is none: the
// host says that too.
void report_ignored_words(std::string_view words, platform::SwitchSearch search)
{
    std::size_t at = 0;
    for (std::string_view word; !(word = next_ignored_word(words, at, search)).empty();) {
        log_line({log_texts::kIgnoring, word, log_texts::kNotASwitch});
        platform::note({platform::as_typed(word), ": ignored: not a switch (/IN, /DEBUG, /VER)"});
    }
    if (search != platform::SwitchSearch::WordStart) return;
    at = 0;
    while (at < words.size()) {
        const std::string_view word = next_word(words, at);
        const std::string_view inside = switch_inside(word);
        if (!inside.empty() && is_switch_word(word, search))
            platform::note({inside, " inside ", word, " is no switch; a switch begins a word"});
    }
}

// A TALVIKC.EXE that other names lead to may be another node's too: the
// nodes then share one waiting caller, and one's logon replaces the
// other's caller.
void note_shared_executable()
{
    if (!platform::kTakesNotes) return;
    const platform::OtherNames names = platform::other_names(kExecutableName);
    if (!names.any()) return;
    const DecimalText links = decimal_text(static_cast<std::int32_t>(names.links));
    const std::string_view shared_with = ": nodes that share this file share one waiting caller; "
                                         "give each node its own copy of TALVIKC.EXE";
    if (names.symbolic_link)
        platform::note({here(), kExecutableName, ": a symbolic link", shared_with});
    else
        platform::note({here(), kExecutableName, ": a file of ", links.view(), " names (hard links)", shared_with});
}

// The logon run, once the hand-off record is located: the caller that the
// node file names is saved for the logoff run, in place of any caller
// still waiting from a logon run that had no logoff run after it.
[[noreturn]] void run_logon_capture(const HandoffStore& store, HandoffRecord saved)
{
    const LogonCapture capture = capture_logon();
    if (capture.outcome == LogonOutcome::NodeFileMissing) show_node_file_missing();
    if (capture.outcome == LogonOutcome::NobodyLoggedOn && platform::kTakesNotes) {
        const DecimalText record = decimal_text(capture.caller.user_record_number);
        const DecimalText minute = decimal_text(capture.caller.logon_minute);
        if (capture.held < kNodeInfoNeeded)
            platform::note({here(), kNodeFileName, ": too short to name a caller: nobody saved"});
        else
            platform::note({here(), kNodeFileName, ": names no caller on line (record ", record.view(),
                            ", logon minute ", minute.view(), "): nobody saved"});
    }
    if (capture.outcome == LogonOutcome::CallerFound) {
        if (saved.user_record_number > 0) {
            const DecimalText waiting = decimal_text(saved.user_record_number);
            log_line({log_texts::kReplacingCaller, waiting.view()});
        }
        store_logon_caller(store, capture.caller);
        // Once the record is written, the caller it held is lost for good:
        // the one moment that must not pass in silence.
        if (platform::kTakesNotes && saved.user_record_number > 0) {
            const DecimalText waiting = decimal_text(saved.user_record_number);
            const DecimalText minute = decimal_text(saved.logon_minute);
            const ClockMinuteText clock = clock_minute_text(saved.logon_minute);
            platform::note({here(), kExecutableName, ": replaced caller ", waiting.view(), " (logon minute ",
                            minute.view(), ", ", is_minute_of_day(saved.logon_minute) ? clock.view() : "--:--",
                            "), still waiting: that caller's logoff run never ran in this directory"});
        }
        note_shared_executable();
    }
    end_run(log_texts::kExecutionEnded);
}

// The logoff run. A record number of 0 or less means that nobody logged on
// since the last transfer: only the record is cleared again. The record is
// cleared only once the caller is in LASTCALL.FD, and LASTCALL.FD is on the
// disk, so that a failed update or a power cut leaves the caller waiting
// for the next logoff run.
[[noreturn]] void run_logoff_transfer(const CommandLine& line, const HandoffStore& store, HandoffRecord saved)
{
    if (saved.user_record_number > 0)
        transfer_caller(line.users_path, line.lastcall_path, saved);
    else {
        log_line(log_texts::kNoCallerWaiting);
        platform::note({here(), kExecutableName,
                        ": nobody waiting: no logon run saved a caller here since the last logoff run; "
                        "the logon run with /IN of this node saves the caller"});
    }
    clear_handoff_record(store);
    end_run(log_texts::kClosingLogAndExiting);
}

}  // namespace

void end_run(TextPiece final_message)
{
    log_line({final_message});
    close_debug_log();
    platform::end_program();
}

void run_program()
{
    const std::string_view command_tail = platform::command_tail();
    const CommandLine line = parse_command_line(command_tail, platform::switch_search());
    if (line.debug) open_debug_log(command_tail);
    platform::clear_screen();

    if (line.mode == RunMode::Version) show_version(command_tail, platform::switch_search());
    if (line.mode == RunMode::UsageError) show_command_line_error();
    // An empty path fails the run once the file is opened: say why first.
    if (line.users_path.empty()) platform::note({"the path of USERS is empty: two blanks or \"\" stand in its place"});
    if (line.lastcall_path.empty())
        platform::note({"the path of LASTCALL.FD is empty: two blanks or \"\" stand in its place"});
    report_ignored_words(line.rest, platform::switch_search());

    log_named_file(log_texts::kCheckingFor, line.users_path, log_texts::kUsersName);
    if (!platform::file_exists(line.users_path)) show_missing_file("Users file (", line.users_path);
    log_line({log_texts::kCheckingFor, line.lastcall_path});
    if (!platform::file_exists(line.lastcall_path))
        show_missing_file("FrontDoor file (", line.lastcall_path);

    static constexpr auto kBanner = join_texts("Running TALVIK Console...   Version ", kVersion, "   ", kVersionDate);
    print_line(kBanner.text);
    log_line(log_texts::kDeclaringVariables);
    log_line(log_texts::kDimensioningVariables);

    const HandoffStore store = locate_handoff_record();
    if (!store.found) show_executable_missing();
    const HandoffRecord saved = read_handoff_record(store);
    if (line.mode == RunMode::LogonCapture) run_logon_capture(store, saved);
    run_logoff_transfer(line, store, saved);
}

}  // namespace talvikc
