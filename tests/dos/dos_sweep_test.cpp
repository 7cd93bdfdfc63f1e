// The fault sweep of the DOS program, in one DOSBox session. The test build
// TALVIKCT.EXE fails its n-th file call with a chosen DOS error (access
// denied, invalid handle, path not found, a sharing or a lock violation,
// a full disk that takes half of a write, the same with every later cut of
// a file failing, or a read that gives no bytes inside the file); a batch file runs every n up to a bound
// for a logon and a logoff scenario, each run in a directory of its own and
// followed there by a clean logoff run. The clean runs come first and tell
// how many file calls there are: a point whose fault never fired (a call
// number past the end, a full disk at a call that writes nothing) is no
// point, but must still end as the clean run does.
//
// After every run: exit 0 or 255 with a well-formed failure report; a full
// disk is "Disk full" and a sharing or lock violation "Permission denied" at the
// call that met it, wherever that is; USERS and PCBOARD.SYS
// unchanged; no file made or removed but the log; LASTCALL.FD unchanged
// but for its second record, which is as it was or the whole new caller;
// TALVIKC.EXE as it was or as the clean run leaves it, the record cleared
// only if LASTCALL.FD holds the caller; the log ends on a whole line and
// the messages of a failed run's log begin the clean run's; a search that
// fails reads as a missing file, which ends the run in order with the
// missing-file text; the clean logoff run afterwards
// finishes the transfer. DOS reads its own clock, so the minutes online
// and the time in LASTCALL.FD and the log's time stamps are not compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include "dos/dos_layout.hpp"
#include "support/fixtures.hpp"
#include "support/nothing_lost.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

constexpr int kMaxCall = 128;  // above the file calls of either scenario

struct DosFault {
    const char* name;
    const char* code;  // as TALVIKC_FAULT takes it
};
constexpr DosFault kFaults[] = {
    {"access denied", "05"}, {"invalid handle", "06"}, {"path not found", "03"},
    {"sharing", "20"},       {"lock", "21"},           {"disk full", "FF"},
    {"zero read", "FE"},     {"half,no cut", "FD"},    {"no function", "01"},
    {"lost write", "FC"},     {"invalid access", "0C"},
};

struct SweepScenario {
    const char* name;
    const char* tail;
    std::map<std::string, Bytes> files;
};

std::vector<SweepScenario> sweep_scenarios()
{
    const Bytes users = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
    std::map<std::string, Bytes> common = {{"USERS", users},
                                           {"PCBOARD.SYS", node_file(1, 600)},
                                           {"LASTCALL.FD", lastcall_file(224)},
                                           {"TALVIKC.LOG", "an old log\r\n"}};
    std::map<std::string, Bytes> logon = common, logoff = common;
    logon["TALVIKC.EXE"] = standard_exe();
    logoff["TALVIKC.EXE"] = exe_holding(1, 600);
    return {{"logon /DEBUG", "USERS LASTCALL.FD /IN /DEBUG", logon},
            {"logoff /DEBUG", "USERS LASTCALL.FD /DEBUG", logoff}};
}

// One run's directory and what it left there.
struct RunOutcome {
    int exit_code = -1;        // 0, 255, or -1 for anything else
    std::string console;       // without the test build's last line
    int calls = 0;             // file calls made
    bool fired = false;
    unsigned fired_ax = 0;     // AX of the call the fault fired at
    std::string trace;         // each file call's function, two hex digits
    std::string modes;         // each open's mode (AL of 3Dh), two hex digits
    std::string files_of_calls;  // each file call's file, two letters ("LF": LASTCALL.FD)
    std::string unlisted;      // functions called that the DOS layer's table lacks
    std::map<std::string, Bytes> files;
    int after_exit_code = -1;  // the clean logoff run afterwards
    std::map<std::string, Bytes> after_files;
};

// The lines of one run in a run directory: the plan, then the run, its
// console in _N.TXT and its exit code caught in _N.HI or _N.LO.
std::string run_lines(const std::string& program, const std::string& tail, const std::string& plan, int run)
{
    return "SET TALVIKC_FAULT=" + plan + "\r\n" + dosbox_run_lines(program + " " + tail, "_" + std::to_string(run));
}

// The files of a run's directory, without the batch file's own.
std::map<std::string, Bytes> files_in(const std::filesystem::path& dir)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '_' && entry.is_regular_file()) files[name] = read_file(entry.path());
    }
    return files;
}

// The console of a run, with the test build's report taken off its end.
void parse_console(const Bytes& text, RunOutcome& out)
{
    static const std::regex kReport(
        "#CALLS (\\d+) FIRED (\\d) AT ([0-9A-F]{4}) TRACE ([0-9A-F]*) MODES ([0-9A-F]*) FILES ([-A-Z0-9_]*) "
        "UNLISTED ([0-9A-F]*)#\r\n$");
    std::smatch match;
    if (!std::regex_search(text, match, kReport)) {
        out.console = text;
        return;
    }
    out.console = text.substr(0, static_cast<std::size_t>(match.position(0)));
    out.calls = std::stoi(match[1]);
    out.fired = match[2] == "1";
    out.fired_ax = static_cast<unsigned>(std::stoul(match[3], nullptr, 16));
    out.trace = match[4];
    out.modes = match[5];
    out.files_of_calls = match[6];
    out.unlisted = match[7];
}

// A run's file calls as the commit-order check reads them.
std::vector<TracedCall> traced_calls(const RunOutcome& run)
{
    std::vector<TracedCall> calls;
    for (std::size_t i = 0; 2 * i + 2 <= std::min(run.trace.size(), run.files_of_calls.size()); ++i) {
        const std::string function = run.trace.substr(2 * i, 2), file = run.files_of_calls.substr(2 * i, 2);
        calls.push_back({function == "40"   ? TracedCall::Kind::Write
                         : function == "68" ? TracedCall::Kind::Commit
                                            : TracedCall::Kind::Other,
                         file == "LF"   ? TracedCall::File::LastCall
                         : file == "TE" ? TracedCall::File::Executable
                                        : TracedCall::File::Other});
    }
    return calls;
}

// Whether a string of two-digit hexadecimal codes holds `code`.
bool has_pair(const std::string& codes, const char* code)
{
    for (std::size_t at = 0; at + 2 <= codes.size(); at += 2)
        if (codes.compare(at, 2, code) == 0) return true;
    return false;
}

std::string check(const SweepScenario& s, const RunOutcome& clean, const Bytes& transferred, const RunOutcome& r,
                  const DosFault& fault)
{
    const std::optional<platform::Failure> reported = reported_failure(r.console);
    if (r.exit_code == 255 && !reported) return "exit 255 without a well-formed report";
    if (r.exit_code != 0 && r.exit_code != 255) return "no exit code 0 or 255";
    if (!r.fired) {
        if (r.exit_code != 0 || log_messages(r.files.count("TALVIKC.LOG") ? r.files.at("TALVIKC.LOG") : "") !=
                                    log_messages(clean.files.at("TALVIKC.LOG")))
            return "a run without its fault did not end as the clean run";
        return "";
    }
    const std::string text = reported ? std::string(platform::failure_text(*reported)) : "";
    // A DOS before 3.3 has no commit (error 01, no such function) and
    // writes everything at the close: the run goes on as a clean one.
    const bool no_commit_function = r.fired_ax >> 8 == 0x68 && std::string(fault.code) == "01";
    if (no_commit_function &&
        (r.exit_code != 0 || record_in(r.files.at("TALVIKC.EXE")) != Bytes(4, '\0') ||
         without_clock(r.files.at("LASTCALL.FD")) != without_clock(clean.files.at("LASTCALL.FD"))))
        return "a DOS without the commit function did not finish the transfer";
    // A commit that fails is a write that failed: the report, and the
    // caller still waiting.
    if (r.fired_ax >> 8 == 0x68 && !no_commit_function &&
        (r.exit_code != 255 || record_in(r.files.at("TALVIKC.EXE")) != record_in(s.files.at("TALVIKC.EXE"))))
        return "a failed commit did not end the run with the caller waiting";
    // A binary file that DOS refuses for reading and writing (access
    // denied, or an access it calls invalid) is opened for writing alone
    // next.
    if ((std::string(fault.code) == "05" || std::string(fault.code) == "0C") && r.fired_ax == 0x3D02 &&
        !has_pair(r.modes, "01"))
        return "no write-only open after access for reading and writing was refused";
    if ((std::string(fault.code) == "FF" || std::string(fault.code) == "FD") &&
        (r.exit_code != 255 || text != "Disk full"))
        return "a full disk reported as '" + text + "'";
    // A sharing violation ends the run at the call that met it, the open
    // of a binary file included: no open with less access gets past it.
    if ((std::string(fault.code) == "20" || std::string(fault.code) == "21") &&
        (r.exit_code != 255 || text != "Permission denied"))
        return "a sharing or lock violation reported as '" + text + "'";

    // A run that failed stopped on the clean run's way; one that ended in
    // order (a search that failed reads as a missing file) took another
    // way, with its own messages.
    RunFiles files{s.files, r.files, clean.files};
    files.own_clock = true;
    files.ended_in_order = r.exit_code != 255;
    files.cut_failed = std::string(fault.code) == "FD";
    if (const std::string lost = what_was_lost(files); !lost.empty()) return lost;
    const bool holds_caller = e2e::holds_caller(files);
    const Bytes lastcall = r.files.at("LASTCALL.FD");
    const Bytes exe = r.files.at("TALVIKC.EXE");

    if (r.after_exit_code != 0) return "the clean logoff run afterwards failed";
    if (record_in(r.after_files.at("TALVIKC.EXE")) != Bytes(4, '\0')) return "the clean logoff run left the record";
    const bool waiting = record_in(exe) != Bytes(4, '\0');
    const Bytes final_lastcall = r.after_files.at("LASTCALL.FD");
    if ((waiting || holds_caller) && without_clock(final_lastcall) != without_clock(transferred))
        return "the caller did not reach LASTCALL.FD";
    if (!waiting && !holds_caller && final_lastcall != lastcall) return "LASTCALL.FD changed with nobody waiting";
    return "";
}

// A reading of DOS's clock whose date call comes before midnight and whose
// time call comes after it is all new day: the date is read again.
TEST(DosClock, AReadingAcrossMidnightIsAllNewDay)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    const Bytes program = read_file(TALVIKC_DOS_TEST_EXE_PATH);
    ASSERT_FALSE(program.empty()) << "the test build " TALVIKC_DOS_TEST_EXE_PATH " was not built";
    ScratchDirectory root("dos-midnight");
    write_file(root.path() / "TALVIKCT.EXE", program);
    write_file(root.path() / "RUN.BAT",
               "@ECHO OFF\r\nSET TALVIKC_MIDNIGHT=1\r\nC:\\TALVIKCT.EXE /DEBUG /VER > VER.TXT\r\n"
               "ECHO done> DONE.TXT\r\nEXIT\r\n");
    const ProcessResult session = run_dosbox(root.path(), 60);
    ASSERT_FALSE(read_file(root.path() / "DONE.TXT").empty()) << session.output << session.errors;
    const Bytes log = read_file(root.path() / "TALVIKC.LOG");
    EXPECT_EQ(log,
              "1.3, Compiled - 6/5/93\r\n"
              "12-24-2026 00:00:01 - Began execution with command line -> /DEBUG /VER\r\n"
              "12-24-2026 00:00:01 - Execution ended\r\n");
    if (HasFailure()) root.keep();
}

TEST(DosSweep, EveryFileCallFailsInTurn)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    const Bytes program = read_file(TALVIKC_DOS_TEST_EXE_PATH);
    ASSERT_FALSE(program.empty()) << "the test build " TALVIKC_DOS_TEST_EXE_PATH " was not built";
    ScratchDirectory root("dos-sweep");
    write_file(root.path() / "TALVIKCT.EXE", program);
    const std::vector<SweepScenario> scenarios = sweep_scenarios();
    const std::string kProgram = "C:\\TALVIKCT.EXE";

    // Directories: C<s> for the clean runs, R<s><n><f> for the others.
    std::ostringstream batch;
    batch << "@ECHO OFF\r\n";
    auto directory = [&](const std::string& name, const SweepScenario& s, const std::string& plan) {
        for (const auto& [file, bytes] : s.files) write_file(root.path() / name / file, bytes);
        // What the run left is copied to S before the logoff run after it.
        batch << "CD \\" << name << "\r\n"
              << run_lines(kProgram, s.tail, plan, 1) << "MD S\r\nCOPY *.* S > NUL\r\n"
              << run_lines(kProgram, "USERS LASTCALL.FD", "", 2);
    };
    auto point_name = [](std::size_t s, int n, std::size_t f) {
        char name[16];
        std::snprintf(name, sizeof name, "R%zu%02d%02zu", s, n, f);  // fixed widths: no two points alike
        return std::string(name);
    };
    for (std::size_t s = 0; s < scenarios.size(); ++s) directory("C" + std::to_string(s), scenarios[s], "0");
    for (std::size_t s = 0; s < scenarios.size(); ++s)
        for (int n = 1; n <= kMaxCall; ++n)
            for (std::size_t f = 0; f < std::size(kFaults); ++f)
                directory(point_name(s, n, f), scenarios[s], std::to_string(n) + "," + kFaults[f].code);
    batch << "CD \\\r\nECHO done> DONE.TXT\r\nEXIT\r\n";
    write_file(root.path() / "RUN.BAT", batch.str());
    const ProcessResult dosbox = run_dosbox(root.path(), 1800);
    ASSERT_TRUE(std::filesystem::exists(root.path() / "DONE.TXT"))
        << "DOSBox did not run the batch file to its end: " << dosbox.output << dosbox.errors;

    auto outcome_of = [&](const std::string& name) {
        const std::filesystem::path dir = root.path() / name;
        RunOutcome out;
        out.exit_code = dosbox_exit_code(dir / "_1");
        parse_console(read_file(dir / "_1.TXT"), out);
        out.after_exit_code = dosbox_exit_code(dir / "_2");
        out.files = files_in(dir / "S");
        out.after_files = files_in(dir);
        return out;
    };

    int passed = 0, failed = 0;
    std::printf("%-24s", "scenario (file calls)");
    for (const DosFault& f : kFaults) std::printf(" %15s", f.name);
    std::printf("\n");
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        // The clean run, and the logoff run after it: the caller transferred.
        RunOutcome clean = outcome_of("C" + std::to_string(s));
        ASSERT_EQ(clean.exit_code, 0) << scenarios[s].name << ": " << clean.console;
        ASSERT_LE(clean.calls, kMaxCall) << "raise kMaxCall";
        // Each open asks for the access and sharing its file needs:
        // TALVIKC.EXE's header as text input (00), its record for reading
        // and writing (02), PCBOARD.SYS and USERS deny none (42, 40), so
        // that PCBoard may hold them, LASTCALL.FD for reading and writing
        // (02). The logoff run commits LASTCALL.FD (68h).
        EXPECT_EQ(clean.modes, s == 0 ? "00024202" : "0002400202") << scenarios[s].name;
        // Every INT 21h function the run called is in the DOS layer's
        // table, so that the sweep fails each file call among them.
        EXPECT_EQ(clean.unlisted, "") << scenarios[s].name << ": functions the table lacks";
        if (s == 1) EXPECT_TRUE(has_pair(clean.trace, "68")) << "the logoff run made no commit: " << clean.trace;
        EXPECT_EQ(commit_order(traced_calls(clean)), "") << scenarios[s].name << ": " << clean.trace << " "
                                                         << clean.files_of_calls;
        EXPECT_EQ(clean.files_of_calls.size(), 2 * static_cast<std::size_t>(clean.calls)) << scenarios[s].name;
        // What the logoff run after the clean run left: the caller transferred.
        const Bytes transferred = clean.after_files.at("LASTCALL.FD");
        int points[std::size(kFaults)] = {}, good[std::size(kFaults)] = {};
        for (int n = 1; n <= kMaxCall; ++n)
            for (std::size_t f = 0; f < std::size(kFaults); ++f) {
                const std::string name = point_name(s, n, f);
                const RunOutcome r = outcome_of(name);
                const std::string broken = check(scenarios[s], clean, transferred, r, kFaults[f]);
                if (!r.fired && broken.empty()) continue;
                ++points[f];
                if (broken.empty()) {
                    ++good[f], ++passed;
                } else {
                    ++failed;
                    ADD_FAILURE() << scenarios[s].name << ", call " << n << " (" << r.trace.substr(2 * (n - 1), 2)
                                  << "h), " << kFaults[f].name << ": " << broken;
                }
            }
        // Every file call of the clean run met at least one fault: a sweep
        // whose faults did not fire would pass on nothing.
        int fired = 0;
        for (int p : points) fired += p;
        EXPECT_GE(fired, clean.calls) << scenarios[s].name << ": fewer fault points ran than the clean run has calls";
        std::printf("%-24s", (std::string(scenarios[s].name) + " (" + std::to_string(clean.calls) + ")").c_str());
        for (std::size_t f = 0; f < std::size(kFaults); ++f)
            std::printf(" %15s", (std::to_string(good[f]) + "/" + std::to_string(points[f])).c_str());
        std::printf("\n");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
}

}  // namespace
}  // namespace talvikc::e2e
