// The Windows program under Wine as a multi-node board and an unattended
// node start it: four nodes at once on one USERS and one LASTCALL.FD, and
// runs with no standard handles at all (started detached, or with the
// handles left null or closed), which still do their job and write into
// no file but those they are for.
#include <gtest/gtest.h>

#include <vector>

#include "scenarios/scenario.hpp"
#include "support/many_nodes.hpp"
#include "support/native_process.hpp"
#include "support/own_changes.hpp"
#include "windows/wine_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

TEST(WindowsNodes, FourNodesAtOnceOnOneBoard)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    constexpr int kNodes = 4, kCalls = 8;
    ScratchDirectory scratch("wine_nodes");
    const fs::path root = scratch.path() / "BBS";
    const Bytes exe = standard_exe();
    lay_out_node_board(root, kNodes, kCalls, exe);
    hand_to_wine_user(scratch.path());
    const std::int64_t first = local_seconds_now();
    const std::vector<std::string> failures = run_nodes(
        root, kNodes, kCalls,
        [](const fs::path& dir, bool logon) {
            return run_windows(dir, logon ? "..\\USERS ..\\LASTCALL.FD /IN" : "..\\USERS ..\\LASTCALL.FD");
        },
        [](const fs::path& node_file) { hand_to_wine_user(node_file); });
    const std::int64_t last = local_seconds_now();
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(node_board_fault(root, kNodes, kCalls, exe, first, last), "");
    if (HasFailure()) scratch.keep();
}

// Runs with no standard handles (see support/own_changes.hpp): detached,
// with the handles left null, or with stale values, handles that a parent
// closed and that are open in no process.
TEST(WindowsNoStandardHandles, TheRunDoesItsJobAndWritesNowhereElse)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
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
