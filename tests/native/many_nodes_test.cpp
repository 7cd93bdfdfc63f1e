// Many nodes at once on one USERS and one LASTCALL.FD, as a multi-node
// board runs: every node takes call after call (its node file written for
// each caller, then logon and logoff back to back), all nodes side by side, on the disk and on a tmpfs. A node whose
// caller another node's logoff has followed into LASTCALL.FD is done, not failed: every run ends 0, every hand-off
// record ends cleared, and LASTCALL.FD's second record ends as one node's whole caller. Bounded by the count of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/scenario.hpp"
#include "support/many_nodes.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

struct Board {
    int nodes;
    int calls;  // per node
    bool tmpfs;
};

std::string board_name(const testing::TestParamInfo<Board>& info)
{
    return std::to_string(info.param.nodes) + "_nodes_" + (info.param.tmpfs ? "on_tmpfs" : "on_disk");
}

class ManyNodes : public testing::TestWithParam<Board> {};

TEST_P(ManyNodes, EveryRunEndsZeroAndEveryCallerIsCleared)
{
    const Board& board = GetParam();
    ScratchDirectory scratch("many_nodes");
    const fs::path root = scratch.path() / "BBS";
    fs::create_directories(root);
    std::optional<SmallFileSystem> tmpfs;
    if (board.tmpfs) {
        tmpfs.emplace(root, "64m");
        if (!tmpfs->reason().empty()) GTEST_SKIP() << tmpfs->reason();
    }
    const Bytes exe = standard_exe();
    lay_out_node_board(root, board.nodes, board.calls, exe);

    const std::int64_t first = local_seconds_now();
    const std::vector<std::string> failures =
        run_nodes(root, board.nodes, board.calls, [](const fs::path& dir, bool logon) {
            std::vector<std::string> arguments = {"../USERS", "../LASTCALL.FD"};
            if (logon) arguments.push_back("/IN");
            return run_native(dir, arguments);
        });
    const std::int64_t last = local_seconds_now();

    int failed = 0;
    for (const std::string& failure : failures)
        if (++failed <= 5) ADD_FAILURE() << failure;
    EXPECT_EQ(failed, 0) << "runs that did not end 0, of " << board.nodes * board.calls * 2;
    EXPECT_EQ(node_board_fault(root, board.nodes, board.calls, exe, first, last), "");
    if (HasFailure()) scratch.keep();
}

INSTANTIATE_TEST_SUITE_P(Boards, ManyNodes,
                         testing::Values(Board{2, 200, false}, Board{8, 50, false}, Board{64, 10, false},
                                         Board{2, 200, true}, Board{8, 50, true}, Board{64, 10, true}),
                         board_name);

}  // namespace
}  // namespace talvikc::e2e
