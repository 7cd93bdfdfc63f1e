// The Windows program under Wine as a multi-node board and an unattended
// node start it: four nodes at once on one USERS and one LASTCALL.FD, and
// runs with no standard handles at all (started detached, or with the
// handles left null or closed), which still do their job and write into
// no file but those they are for.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "scenarios/scenario.hpp"
#include "support/many_nodes.hpp"
#include "support/native_process.hpp"
#include "support/wine_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

TEST(WindowsNodes, FourNodesAtOnceOnOneBoard)
{
    constexpr int kNodes = 4, kCalls = 8;
    ScratchDirectory scratch("wine_nodes");
    const fs::path root = scratch.path() / "BBS";
    const Bytes exe = standard_exe();
    lay_out_node_board(root, kNodes, kCalls, exe);
    hand_to_wine_user(scratch.path());
    std::vector<std::vector<std::string>> failures(kNodes);
    std::atomic<int> ready = 0;
    const std::int64_t first = local_seconds_now();
    std::vector<std::thread> nodes;
    for (int node = 1; node <= kNodes; ++node)
        nodes.emplace_back([&, node] {
            const fs::path dir = root / node_directory(node);
            ++ready;
            while (ready < kNodes) std::this_thread::yield();
            for (int call = 1; call <= kCalls; ++call) {
                write_file(dir / "PCBOARD.SYS", node_file_for(node, call, kCalls));
                hand_to_wine_user(dir / "PCBOARD.SYS");
                for (const char* tail : {"..\\USERS ..\\LASTCALL.FD /IN", "..\\USERS ..\\LASTCALL.FD"}) {
                    const ProcessResult run = run_windows(dir, tail);
                    if (run.exit_code != 0)
                        failures[node - 1].push_back("call " + std::to_string(call) + ", " + tail + ": exit " +
                                                     std::to_string(run.exit_code) + "\n" + run.output + run.errors);
                }
            }
        });
    for (std::thread& node : nodes) node.join();
    const std::int64_t last = local_seconds_now();
    for (int node = 1; node <= kNodes; ++node)
        for (const std::string& failure : failures[node - 1]) ADD_FAILURE() << node_directory(node) << ", " << failure;
    EXPECT_EQ(node_board_fault(root, kNodes, kCalls, exe, first, last), "");
    if (HasFailure()) scratch.keep();
}

// Runs with no standard handles: the logon, the logoff, a batch file named
// as LASTCALL.FD (refused, with its note nowhere) and a read-only
// LASTCALL.FD with the log open.
struct Case {
    const char* name;
    const char* tail;
    int exit_code;
    std::map<std::string, Bytes> changed;  // exact; any other file stays as laid out
    bool log_written = false;
    bool caller_in_lastcall = false;
};

TEST(WindowsNoStandardHandles, TheRunDoesItsJobAndWritesNowhereElse)
{
    const Bytes batch = "@ECHO OFF\r\nCD \\PCB\r\ntalvikcw C:\\PCB\\MAIN\\USERS C:\\FD\\LASTCALL.FD /IN\r\n";
    const Case cases[] = {
        {"logon", "USERS LASTCALL.FD /IN", 0, {{"TALVIKC.EXE", exe_holding(1, 900)}}},
        {"logoff", "USERS LASTCALL.FD", 0, {{"TALVIKC.EXE", exe_holding(0, 0)}}, false, true},
        {"batch_file_as_lastcall", "USERS NODE1.BAT", 255, {}},
        {"read_only_lastcall_with_debug", "USERS LASTCALL.FD /DEBUG", 255, {}, true},
    };
    // Stale values: handles that a parent closed, open in no process.
    for (const char* handles : {"none", "detached", "stale:0x4", "stale:0x10", "stale:0x40"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", handles " + handles);
            ScratchDirectory dir("wine_no_handles");
            const std::map<std::string, Bytes> before = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                                                         {"LASTCALL.FD", lastcall_file()},
                                                         {"TALVIKC.EXE", exe_holding(1, 600)},
                                                         {"PCBOARD.SYS", node_file(1, 900)},
                                                         {"NODE1.BAT", batch}};
            for (const auto& [name, bytes] : before)
                write_file(dir.path() / name, bytes, name == "LASTCALL.FD" && c.log_written);
            hand_to_wine_user(dir.path());
            EXPECT_EQ(run_windows(dir.path(), c.tail, {.handles = handles}).exit_code, c.exit_code);
            for (const auto& [name, bytes] : before) {
                const Bytes after = read_file(dir.path() / name);
                const auto changed = c.changed.find(name);
                if (changed != c.changed.end())
                    EXPECT_TRUE(after == changed->second) << name << " is not as the run leaves it";
                else if (name == "LASTCALL.FD" && c.caller_in_lastcall)
                    EXPECT_EQ(after.substr(84, 11), "\x0aJohn Smith") << "John is not in LASTCALL.FD";
                else
                    EXPECT_TRUE(after == bytes) << name << " changed";
            }
            const bool has_log = fs::exists(dir.path() / "TALVIKC.LOG");
            EXPECT_EQ(has_log, c.log_written);
            if (has_log) {
                const Bytes log = read_file(dir.path() / "TALVIKC.LOG");
                EXPECT_EQ(log.substr(0, 24), "1.3, Compiled - 6/5/93\r\n") << "the log does not begin as a log";
                EXPECT_EQ(log.find("talvikcw:"), Bytes::npos) << "a note in the log";
            }
            const auto files = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
            EXPECT_EQ(static_cast<std::size_t>(files), before.size() + (c.log_written ? 1 : 0)) << "a file was made";
        }
}

}  // namespace
}  // namespace talvikc::e2e
