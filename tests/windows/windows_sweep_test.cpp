// The fault sweep of the Windows program, under Wine, for the 64-bit and
// the 32-bit build. The test build talvikcwt.exe sends every Win32 call
// through a table that counts it and fails the call that TALVIKC_FAULT
// names, in one of the ways that call can fail (an error, a short, empty
// or half transfer, a half write whose undo cannot cut the file back, or a
// kill on the spot); its report lists the calls a run made with the kinds
// each can meet. A clean run of each scenario plans the points: every
// kind at every call. The points run side by side, each in a directory of
// its own, and each that did not end as the clean run is followed there by
// a clean logoff run of the program itself.
//
// After every run: exit 0, 255 with a well-formed failure report, or the
// kill; a failure from a Win32 error with one line on standard error; a
// file that another program holds for a moment (a sharing or lock
// violation, an access denied to a file that is not read-only) waited out,
// and a read or write cut short finished, as the clean run ends; nothing
// lost (tests/support/nothing_lost.hpp); and the clean logoff run
// afterwards finishes the transfer. Windows reads its own clock, so the
// minutes online, the time and the log's stamps are not compared.
//   talvikc_windows_sweep_tests 64|32
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/failure_report.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "support/nothing_lost.hpp"
#include "windows/wine_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

WindowsBits bits_under_test = WindowsBits::Bits64;

struct SweepScenario {
    std::string name;
    std::string tail;
    Files files;
};

std::vector<SweepScenario> sweep_scenarios()
{
    const Files common = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                          {"PCBOARD.SYS", node_file(1, 1215)},
                          {"LASTCALL.FD", lastcall_file(224)}};
    std::vector<SweepScenario> out;
    for (const bool debug : {false, true})
        for (const auto& [name, tail, exe] :
             {std::tuple{"first logon", "USERS LASTCALL.FD /IN", standard_exe()},
              std::tuple{"logon over a waiting caller", "USERS LASTCALL.FD /IN", exe_holding(1, 100)},
              std::tuple{"logoff", "USERS LASTCALL.FD", exe_holding(1, 1215)}}) {
            SweepScenario s{std::string(name) + (debug ? " /DEBUG" : ""), std::string(tail) + (debug ? " /DEBUG" : ""),
                            common};
            s.files["TALVIKC.EXE"] = exe;
            if (debug) s.files["TALVIKC.LOG"] = "an old log\r\n";
            out.push_back(s);
        }
    return out;
}

// What the test build's report says.
struct Report {
    bool written = false;
    int calls = 0;
    bool fired = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> trace;  // call, the kinds it can meet
    std::vector<std::string> files;  // by call, its file: "LF" for LASTCALL.FD, "--" for none
};

// A run's calls as the commit-order check reads them.
std::vector<TracedCall> traced_calls(const Report& report)
{
    std::vector<TracedCall> calls;
    for (std::size_t i = 0; i < report.trace.size(); ++i) {
        const std::string& call = report.trace[i].first;
        calls.push_back({call == "WriteFile"          ? TracedCall::Kind::Write
                         : call == "FlushFileBuffers" ? TracedCall::Kind::Commit
                                                      : TracedCall::Kind::Other,
                         report.files[i] == "LF"   ? TracedCall::File::LastCall
                         : report.files[i] == "TE" ? TracedCall::File::Executable
                                                   : TracedCall::File::Other});
    }
    return calls;
}

Report read_report(const fs::path& path)
{
    Report report;
    std::istringstream lines(read_file(path));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word, value;
        words >> word >> value;
        if (word == "calls") report.written = true, report.calls = std::stoi(value);
        if (word == "fired") report.fired = value == "1";
        if (word != "call") continue;
        std::vector<std::string> kinds;
        std::string list, file = "--";
        words >> list >> file;
        report.files.push_back(file);
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            kinds.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        report.trace.emplace_back(value, kinds);
    }
    return report;
}

// The Windows path of a file under the Wine user's view: drive Z: is /.
std::string windows_path(const fs::path& path)
{
    std::string out = "Z:" + path.string();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

Files files_in(const fs::path& dir)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

void lay_out(const fs::path& dir, const Files& files)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) write_file(dir / name, bytes);
    hand_to_wine_user(dir);
}

struct Outcome {
    ProcessResult run;
    Report report;
    Files files;
    std::optional<ProcessResult> after;  // the clean logoff run, where one ran
    Files after_files;
};

// Faults that the program must ride out: a file held for a moment (one
// fault, met once, is past by the retry), and a transfer cut short.
bool ridden_out(const std::string& call, const std::string& kind)
{
    if (kind == "sharing" || kind == "lock") return true;
    // Access denied to a file that is not read-only: a scanner's look, or
    // a delete pending.
    if (kind == "denied" && call != "GetFileAttributesW" && call != "FindFirstFileExW" && call != "SetEndOfFile")
        return true;
    return kind == "short" && (call == "ReadFile" || call == "WriteFile");
}

std::string check(const SweepScenario& s, const Outcome& clean, const Bytes& transferred, const Outcome& r,
                  const std::string& call, const std::string& file, const std::string& kind)
{
    const int exit = r.run.exit_code;
    if (!r.report.written)
        return "no report: the test build did not end through its table; exit " + std::to_string(exit) + ": " +
               r.run.output + r.run.errors;
    if (!r.report.fired) return "the fault did not fire";
    if (exit != 0 && exit != 255 && exit != 99) return "ended with " + std::to_string(exit);
    if (kind == "kill" && exit != 99) return "the kill did not end the run";
    // The console itself may be what failed; elsewhere a failure shows its report.
    const bool console_call = call == "WriteFile" || call == "GetStdHandle";
    if (exit == 255 && !reported_failure(r.run.output) && !console_call) return "exit 255 without a well-formed report";
    if (exit == 255 && !console_call && r.run.errors.rfind("talvikcw: ", 0) != 0)
        return "a failure with no line on standard error: " + r.run.errors;
    // A name or a command line that Windows could not convert must not
    // read as a file that is not there, nor as an empty command line. A
    // conversion for a note alone (the current directory's name) may fail
    // and leave the note without it: the run then ends as the clean one.
    const auto board_of = [](Files files) {
        files.erase("TALVIKC.LOG");  // its lines carry the clock
        return files;
    };
    const bool as_clean =
        exit == 0 && board_of(r.files) == board_of(clean.files) && r.run.output == clean.run.output;
    if ((kind == "badchar" || kind == "room") && (call == "WideCharToMultiByte" || call == "MultiByteToWideChar") &&
        exit != 255 && !as_clean)
        return "a failed conversion did not end the run with its report (exit " + std::to_string(exit) +
               (board_of(r.files) == board_of(clean.files) ? ", files as after the clean run" : ", files changed") +
               (r.run.output == clean.run.output ? ", its console" : ", another console") + ")";
    // A commit that fails is a write that failed: the report, and the
    // caller (or the one waiting before a logon) still waiting.
    if (call == "FlushFileBuffers" && kind != "kill" &&
        (exit != 255 || record_in(r.files.at("TALVIKC.EXE")) != record_in(s.files.at("TALVIKC.EXE"))))
        return "a failed commit did not end the run with the caller waiting";
    if (ridden_out(call, kind)) {
        if (exit != 0) return "a fault to ride out ended the run: " + r.run.output + r.run.errors;
        if (log_messages(r.files.count("TALVIKC.LOG") ? r.files.at("TALVIKC.LOG") : "") !=
            log_messages(clean.files.count("TALVIKC.LOG") ? clean.files.at("TALVIKC.LOG") : ""))
            return "a fault to ride out changed the log";
    }
    // A write to a file that takes no byte and says no error found no room.
    if (kind == "zero" && call == "WriteFile" && file != "--" &&
        (exit != 255 || reported_failure(r.run.output) != platform::Failure::DiskFull))
        return "a write that took nothing was not reported as Disk full";
    if (kind == "full" || kind == "half+full" || kind == "half+nocut") {
        if (exit == 255 && reported_failure(r.run.output) != platform::Failure::DiskFull && !console_call)
            return "a full disk was not reported as Disk full";
    }
    RunFiles files{s.files, r.files, clean.files};
    files.own_clock = true;
    files.ended_in_order = exit == 0;
    files.cut_failed = kind == "half+nocut";
    if (const std::string lost = what_was_lost(files); !lost.empty()) return lost;
    if (!r.after) return "";
    const bool holds = holds_caller(files);
    const bool waiting = record_in(r.files.at("TALVIKC.EXE")) != Bytes(4, '\0');
    if (r.after->exit_code != 0) return "the clean logoff run afterwards failed: " + r.after->output + r.after->errors;
    if (record_in(r.after_files.at("TALVIKC.EXE")) != Bytes(4, '\0')) return "the clean logoff run left the record";
    const Bytes final_lastcall = r.after_files.at("LASTCALL.FD");
    if ((waiting || holds) && without_clock(final_lastcall) != without_clock(transferred))
        return "the caller did not reach LASTCALL.FD";
    if (!waiting && !holds && final_lastcall != r.files.at("LASTCALL.FD"))
        return "LASTCALL.FD changed with nobody waiting";
    return "";
}

// The program's own clean logoff run after a point, in what the point left.
void run_clean_logoff(const fs::path& dir, Outcome& out)
{
    out.after = run_windows(dir, "USERS LASTCALL.FD", {.bits = bits_under_test});
    out.after_files = files_in(dir);
}

// One run of the test build in `dir` with a plan; its report beside `dir`.
Outcome run_point(const fs::path& dir, const SweepScenario& s, const std::string& plan, bool clean_logoff_after)
{
    Outcome out;
    const fs::path report = dir.string() + ".report";
    fs::remove(report);
    out.run = run_windows(dir, s.tail,
                          {.bits = bits_under_test,
                           .environment = {"TALVIKC_FAULT=" + plan, "TALVIKC_FAULT_REPORT=" + windows_path(report)},
                           .test_build = true});
    out.report = read_report(report);
    out.files = files_in(dir);
    if (clean_logoff_after) run_clean_logoff(dir, out);
    return out;
}

TEST(WindowsSweep, EveryWin32CallFailsInTurn)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory root("windows-sweep");
    hand_to_wine_user(root.path());
    const std::vector<SweepScenario> scenarios = sweep_scenarios();
    int passed = 0, failed = 0;
    std::printf("%-34s %6s %6s\n", "scenario", "calls", "points");
    for (std::size_t index = 0; index < scenarios.size(); ++index) {
        const SweepScenario& s = scenarios[index];
        // The clean run plans the points; the logoff run after it gives the
        // caller as LASTCALL.FD holds it once transferred.
        const fs::path clean_dir = root.path() / ("clean" + std::to_string(index));
        lay_out(clean_dir, s.files);
        const Outcome clean = run_point(clean_dir, s, "0", true);
        ASSERT_EQ(clean.run.exit_code, 0) << s.name << ": " << clean.run.output << clean.run.errors;
        ASSERT_TRUE(clean.report.written) << s.name << ": the test build wrote no report";
        ASSERT_EQ(clean.after->exit_code, 0) << s.name;
        const Bytes transferred = clean.after_files.at("LASTCALL.FD");
        EXPECT_EQ(commit_order(traced_calls(clean.report)), "") << s.name;
        if (s.name.rfind("logoff", 0) == 0)
            EXPECT_NE(std::find(clean.report.files.begin(), clean.report.files.end(), "LF"), clean.report.files.end())
                << s.name << ": no call of the logoff run is known to touch LASTCALL.FD";

        struct Point {
            int call;
            std::string kind;
        };
        std::vector<Point> points;
        for (std::size_t n = 0; n < clean.report.trace.size(); ++n)
            for (const std::string& kind : clean.report.trace[n].second)
                points.push_back({static_cast<int>(n + 1), kind});

        std::vector<std::string> broken(points.size());
        std::atomic<std::size_t> next = 0;
        std::vector<std::thread> workers;
        const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned w = 0; w < threads; ++w)
            workers.emplace_back([&, w] {
                for (std::size_t p; (p = next++) < points.size();) {
                    const Point& point = points[p];
                    const fs::path dir = root.path() / ("w" + std::to_string(w));
                    lay_out(dir, s.files);
                    const std::string plan = std::to_string(point.call) + "," + point.kind;
                    Outcome r = run_point(dir, s, plan, false);
                    if (r.run.exit_code != 0 || r.files != clean.files) run_clean_logoff(dir, r);
                    const std::string& call = clean.report.trace[static_cast<std::size_t>(point.call - 1)].first;
                    const std::string& file = clean.report.files[static_cast<std::size_t>(point.call - 1)];
                    const std::string fault = check(s, clean, transferred, r, call, file, point.kind);
                    if (!fault.empty())
                        broken[p] =
                            "call " + std::to_string(point.call) + " (" + call + "), " + point.kind + ": " + fault;
                }
            });
        for (std::thread& t : workers) t.join();
        int bad = 0;
        for (const std::string& b : broken) {
            if (b.empty()) continue;
            if (++bad <= 30) ADD_FAILURE() << s.name << ", " << b;
        }
        failed += bad;
        passed += static_cast<int>(points.size()) - bad;
        // Every call of the clean run met at least its kill.
        EXPECT_GE(points.size(), clean.report.trace.size()) << s.name << ": fewer points than the clean run has calls";
        EXPECT_EQ(static_cast<int>(clean.report.trace.size()), clean.report.calls) << s.name;
        std::printf("%-34s %6d %6zu\n", s.name.c_str(), clean.report.calls, points.size());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    EXPECT_GT(passed, 0);
}

// A wait that got past a held file is said in the log, before the line of
// the step after it: LASTCALL.FD, held at its open (the fifth file the
// logoff run opens with /DEBUG: the log, TALVIKC.EXE twice, USERS, then
// LASTCALL.FD), then free.
TEST(WindowsSweep, AWaitForAHeldFileIsLogged)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory root("windows-wait");
    hand_to_wine_user(root.path());
    const SweepScenario s = sweep_scenarios().back();  // logoff /DEBUG
    ASSERT_EQ(s.name, "logoff /DEBUG");
    const fs::path dir = root.path() / "run";
    lay_out(dir, s.files);
    const Outcome clean = run_point(dir, s, "0", false);
    int opens = 0, call = 0;
    for (std::size_t n = 0; n < clean.report.trace.size() && call == 0; ++n)
        if (clean.report.trace[n].first == "CreateFileW" && ++opens == 5) call = static_cast<int>(n + 1);
    ASSERT_NE(call, 0) << "the logoff run opens fewer than five files";
    for (const char* kind : {"sharing", "lock", "denied"}) {
        SCOPED_TRACE(kind);
        lay_out(dir, s.files);
        const Outcome held = run_point(dir, s, std::to_string(call) + "," + kind, false);
        ASSERT_TRUE(held.report.fired);
        EXPECT_EQ(held.run.exit_code, 0) << held.run.output << held.run.errors;
        const Bytes log = held.files.count("TALVIKC.LOG") ? held.files.at("TALVIKC.LOG") : "";
        // The line, then the next step's line (a date, a blank and a time first).
        const std::size_t waited = log.find(" - Waited for LASTCALL.FD: held by another program\r\n");
        ASSERT_NE(waited, Bytes::npos) << log;
        EXPECT_EQ(log.compare(log.find('\n', waited) + 1 + 19, 23, " - Assigning variables\r"), 0) << log;
    }
}

}  // namespace
}  // namespace talvikc::e2e

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1 && std::string(argv[1]) == "32") talvikc::e2e::bits_under_test = talvikc::e2e::WindowsBits::Bits32;
    return RUN_ALL_TESTS();
}
