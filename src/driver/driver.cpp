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

constexpr std::string_view kUsageBlock[] = {
    "Command line parameters:",
    "",
    "TALVIKC <Path & name to your USERS file> <Path & name to LASTCALL.xx> {/IN}",
    "",
    "Where /IN is used in the $$LOGON.BAT file.",
};

[[noreturn]] void show_version()
{
    static constexpr auto kProgramLine = join_texts("Program  - ", kExecutableName);
    static constexpr auto kVersionLine = join_texts("Version  - ", kVersion);
    static constexpr auto kCompiledLine = join_texts("Compiled - ", kBuildDate);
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
    end_run(log_texts::kExecutionEnded);
}

// One of the two named files is missing: `label` is "Users file (" or
// "FrontDoor file (".
[[noreturn]] void show_missing_file(std::string_view label, std::string_view path)
{
    platform::beep();
    log_line({log_texts::kDash, path, log_texts::kNotFound});
    platform::note_not_found(path);
    print_line({label, path, ") doesn't exist!"});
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

// The logon run, once the hand-off record is located: the caller that the
// node file names is saved for the logoff run, in place of any caller
// still waiting from a logon run that had no logoff run after it.
[[noreturn]] void run_logon_capture(const HandoffStore& store, HandoffRecord saved)
{
    const LogonCapture capture = capture_logon();
    if (capture.outcome == LogonOutcome::NodeFileMissing) show_node_file_missing();
    if (capture.outcome == LogonOutcome::CallerFound) {
        if (saved.user_record_number > 0) {
            const DecimalText waiting = decimal_text(saved.user_record_number);
            log_line({log_texts::kReplacingCaller, waiting.view()});
        }
        store_logon_caller(store, capture.caller);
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
    else
        log_line(log_texts::kNoCallerWaiting);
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

    if (line.mode == RunMode::Version) show_version();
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

    static constexpr auto kBanner = join_texts("Running TALVIK Console...   Version ", kVersion, "   ", kBuildDate);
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
