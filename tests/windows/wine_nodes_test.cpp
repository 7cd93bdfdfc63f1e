// The Windows program under Wine as a multi-node board and an unattended
// node start it: four nodes at once on one USERS and one LASTCALL.FD, and
// runs with no standard handles at all (started detached, or with the
// handles left null or closed), which still do their job and write into
// no file but those they are for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "scenarios/scenario.hpp"
#include "support/many_nodes.hpp"
#include "support/native_process.hpp"
#include "support/own_changes.hpp"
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

// Runs with no standard handles (see support/own_changes.hpp): detached,
// with the handles left null, or with stale values, handles that a parent
// closed and that are open in no process.
TEST(WindowsNoStandardHandles, TheRunDoesItsJobAndWritesNowhereElse)
{
    for (const char* handles : {"none", "detached", "stale:0x4", "stale:0x10", "stale:0x40"})
        for (const OwnChangesRun& run : own_changes_runs()) {
            SCOPED_TRACE(std::string(run.name) + ", handles " + handles);
            ScratchDirectory dir("wine_no_handles");
            const auto before = lay_out_own_changes(dir.path(), run);
            hand_to_wine_user(dir.path());
            EXPECT_EQ(run_windows(dir.path(), run.tail, {.handles = handles}).exit_code, run.exit_code);
            EXPECT_EQ(own_changes_fault(dir.path(), run, before, "talvikcw:"), "");
        }
}

}  // namespace
}  // namespace talvikc::e2e
