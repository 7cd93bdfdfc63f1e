// Four DOS nodes at once: four DOSBox processes on one host directory as
// drive C:, each node in its own directory with its own TALVIKC.EXE (the
// real DOS program), all on one C:\USERS and one C:\LASTCALL.FD. DOSBox
// processes share no lock, so nothing keeps two logoff runs apart: a node
// whose caller another node's logoff has followed into LASTCALL.FD is done,
// not failed. Every run ends 0, every hand-off record ends cleared, and
// LASTCALL.FD's second record ends as one caller's, whole.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "dos/dos_layout.hpp"
#include "scenarios/scenario.hpp"
#include "support/many_nodes.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 4;
constexpr int kCalls = 25;  // a node

// Where a run's console text and exit code go: N1C7I for node 1's logon
// of call 7, N1C7O for its logoff.
std::string stem(int node, int call, bool logon)
{
    return "N" + std::to_string(node) + "C" + std::to_string(call) + (logon ? "I" : "O");
}

TEST(DosNodes, FourDosboxNodesOnOneBoard)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    const Bytes program = real_dos_executable();
    ASSERT_FALSE(program.empty()) << "the DOS program was not built";
    ScratchDirectory scratch("dos_nodes");
    const fs::path root = scratch.path();
    lay_out_node_board(root, kNodes, kCalls, program);
    fs::create_directories(root / "OUT");
    for (int node = 1; node <= kNodes; ++node) {
        // Each caller's node file beside the node's own: PCBoard writes
        // PCBOARD.SYS anew for each caller, here a COPY does.
        std::ostringstream batch;
        batch << "@ECHO OFF\r\nCD \\" << node_directory(node) << "\r\n";
        for (int call = 1; call <= kCalls; ++call) {
            write_file(root / node_directory(node) / ("P" + std::to_string(call) + ".SYS"),
                       node_file_for(node, call, kCalls));
            batch << "COPY P" << call << ".SYS PCBOARD.SYS > NUL\r\n";
            for (const bool logon : {true, false})
                batch << dosbox_run_lines(std::string("TALVIKC C:\\USERS C:\\LASTCALL.FD") + (logon ? " /IN" : ""),
                                          "C:\\OUT\\" + stem(node, call, logon));
        }
        batch << "DEL PCBOARD.SYS\r\nFOR %%F IN (P*.SYS) DO DEL %%F\r\n"
              << "ECHO done> C:\\OUT\\N" << node << "DONE.TXT\r\nEXIT\r\n";
        write_file(root / ("NODE" + std::to_string(node) + ".BAT"), batch.str());
    }

    const std::int64_t first = local_seconds_now() - 60;  // DOSBox keeps its own clock once started
    std::vector<ProcessResult> sessions(kNodes);
    std::vector<std::thread> nodes;
    for (int node = 1; node <= kNodes; ++node)
        nodes.emplace_back(
            [&, node] { sessions[node - 1] = run_dosbox(root, 600, "NODE" + std::to_string(node) + ".BAT"); });
    for (std::thread& node : nodes) node.join();
    const std::int64_t last = local_seconds_now() + 60;

    for (int node = 1; node <= kNodes; ++node) {
        ASSERT_TRUE(fs::exists(root / "OUT" / ("N" + std::to_string(node) + "DONE.TXT")))
            << "DOSBox did not run node " << node << "'s batch file to its end; exit code "
            << sessions[node - 1].exit_code << ", output:\n" << sessions[node - 1].output << sessions[node - 1].errors;
        for (int call = 1; call <= kCalls; ++call)
            for (const bool logon : {true, false}) {
                const fs::path out = root / "OUT" / stem(node, call, logon);
                EXPECT_EQ(dosbox_exit_code(out), 0) << stem(node, call, logon) << ":\n"
                                                    << read_file(out.string() + ".TXT");
            }
    }
    EXPECT_EQ(node_board_fault(root, kNodes, kCalls, program, first, last), "");
    if (HasFailure()) scratch.keep();
}

}  // namespace
}  // namespace talvikc::e2e
