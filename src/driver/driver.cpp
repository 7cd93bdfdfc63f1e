// The driver routine: command line, run modes, file checks and banner, then
// the hand-over to the logon capture or the logoff transfer.
#include "driver/driver.hpp"

#include "driver/command_line.hpp"
#include "driver/debug_log.hpp"
#include "driver/program_texts.hpp"
#include "handoff/handoff_record.hpp"
#include "logoff/caller_record.hpp"
#include "logoff/last_caller_file.hpp"
#include "logon/logon_capture.hpp"
#include "platform/platform.hpp"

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
    print_line({"Program  - ", kExecutableName});
    print_line({"Version  - ", kVersion});
    print_line({"Compiled - ", kBuildDate});
    end_run(kExecutionEnded);
}

[[noreturn]] void show_command_line_error()
{
    static constexpr std::string_view kError[] = {
        "Command line error!", "", "The correct number parameters are missing", ""};
    platform::beep();
    print_lines(kError);
    print_lines(kUsageBlock);
    print_line();
    end_run(kExecutionEnded);
}

// One of the two named files is missing: `label` is "Users file (" or
// "FrontDoor file (".
[[noreturn]] void show_missing_file(std::string_view label, std::string_view path)
{
    platform::beep();
    log_line({" - ", path, " not found"});
    print_line({label, path, ") doesn't exist!"});
    print_line();
    print_lines(kUsageBlock);
    end_run(kExecutionEnded);
}

}  // namespace

void end_run(std::string_view final_message)
{
    log_line({final_message});
    close_debug_log();
    platform::end_program();
}

void run_program()
{
    const std::string_view command_tail = platform::command_tail();
    const CommandLine line = parse_command_line(command_tail, platform::switch_search());
    if (line.debug_flag) open_debug_log(command_tail);
    platform::clear_screen();

    if (line.mode == RunMode::Version) show_version();
    if (line.mode == RunMode::UsageError) show_command_line_error();

    // The log names the users file with "USERS" appended; sysops search
    // their logs for that line. The file tested is the path alone.
    log_line({" - Checking for ", line.users_path, "USERS"});
    if (!platform::file_exists(line.users_path)) show_missing_file("Users file (", line.users_path);
    log_line({" - Checking for ", line.lastcall_path});
    if (!platform::file_exists(line.lastcall_path))
        show_missing_file("FrontDoor file (", line.lastcall_path);

    print_line({"Running TALVIK Console...   Version ", kVersion, "   ", kBuildDate});
    log_line(" - Declaring TYPE'ed variables");
    log_line(" - Dimensioning all variables");

    const std::int32_t handoff_position = locate_handoff_record();
    const HandoffRecord saved = read_handoff_record(handoff_position);
    if (line.logon_flag) capture_logon(handoff_position);

    // The logoff transfer. A record number of 0 or less means that nobody
    // logged on since the last transfer: only the record is cleared again.
    if (saved.user_record_number > 0) {
        Caller caller{fetch_user_record(line.users_path, saved.user_record_number)};
        log_line(" - Converting user info to upper/lower case");
        caller.name_length = static_cast<std::uint8_t>(normalise_name(caller.record));
        caller.city_length = static_cast<std::uint8_t>(normalise_city(caller.record));
        show_caller_summary(caller.record);
        update_last_caller_file(line.lastcall_path, caller, saved.logon_minute);
    }
    finish_logoff_run(handoff_position);
}

}  // namespace talvikc
