// Runs with closed or missing standard streams: see own_changes.hpp.
#include "support/own_changes.hpp"

#include <iterator>

#include "support/native_process.hpp"

namespace talvikc::e2e {

namespace fs = std::filesystem;

// Gives a table of runs, sets up the board they share and judges what a run left on it. A caller
// takes a row, lays it out with lay_out_own_changes, starts the program in that directory, and
// hands the returned map to own_changes_fault as the baseline. The row states its differences from
// that map, and other files must come back byte for byte. The exit code is for the caller to
// compare.
std::vector<OwnChangesRun> own_changes_runs()
{
    return {
        {"logon", "USERS LASTCALL.FD /IN", 0, {{"TALVIKC.EXE", exe_holding(1, 900)}}},
        {"logoff", "USERS LASTCALL.FD", 0, {{"TALVIKC.EXE", exe_holding(0, 0)}}, false, true},
        {"batch_file_as_lastcall", "USERS NODE1.BAT", 255, {}},
        {"read_only_lastcall_with_debug", "USERS LASTCALL.FD /DEBUG", 255, {}, true},
    };
}

std::map<std::string, Bytes> lay_out_own_changes(const fs::path& dir, const OwnChangesRun& run)
{
    // TALVIKC.EXE starts out with 600 and PCBOARD.SYS with 900, so the logon row, which expects
    // 900 in TALVIKC.EXE, fails if the run writes nothing.
    const std::map<std::string, Bytes> board = {
        {"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
        {"LASTCALL.FD", lastcall_file()},
        {"TALVIKC.EXE", exe_holding(1, 600)},
        {"PCBOARD.SYS", node_file(1, 900)},
        {"NODE1.BAT", "@ECHO OFF\r\nCD \\PCB\r\nTALVIKC C:\\PCB\\MAIN\\USERS C:\\FD\\LASTCALL.FD /IN\r\n"}};
    for (const auto& [name, bytes] : board)
        write_file(dir / name, bytes, name == "LASTCALL.FD" && run.read_only_lastcall);
    return board;
}

std::string own_changes_fault(const fs::path& dir, const OwnChangesRun& run, const std::map<std::string, Bytes>& before,
                              const std::string& note_prefix)
{
    for (const auto& [name, bytes] : before) {
        const Bytes after = read_file(dir / name);
        const auto changed = run.changed.find(name);
        if (changed != run.changed.end()) {
            if (after != changed->second) return name + " is not as the run leaves it";
        } else if (name == "LASTCALL.FD" && run.caller_in_lastcall) {
            // The second record starts at 84 with a length byte: 0x0a is 10, the length of the
            // name with its blank, so 11 bytes are compared.
            if (after.substr(84, 11) != "\x0aJohn Smith") return "John is not in LASTCALL.FD";
        } else if (after != bytes) {
            return name + " changed";
        }
    }
    const bool has_log = fs::exists(dir / "TALVIKC.LOG");
    if (has_log != run.read_only_lastcall) return has_log ? "a log was made" : "no log was made";
    if (has_log) {
        const Bytes log = read_file(dir / "TALVIKC.LOG");
        if (log.substr(0, 24) != "1.3, Compiled - 6/5/93\r\n") return "the log does not begin as a log";
        if (log.find(note_prefix) != Bytes::npos) return "a note in the log";
    }
    // With the five files of the board the count must be 5, or 6 with a log, which catches a stray
    // file under any name.
    const auto files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    if (static_cast<std::size_t>(files) != before.size() + (has_log ? 1 : 0)) return "a file was made";
    return "";
}

}  // namespace talvikc::e2e
