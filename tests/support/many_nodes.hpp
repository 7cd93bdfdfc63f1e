// A board of several nodes on one host directory, as a multi-node board
// keeps it: NODE1, NODE2, ... each with its own TALVIKC.EXE and PCBOARD.SYS,
// and one USERS and one LASTCALL.FD beside them that every node's runs
// share. Each call of each node has a caller of its own: call c of node k
// of a board of `calls` calls a node is user (k - 1) * calls + c. Every tier that runs the nodes
// at once (the native program, the DOS program in several DOSBox
// processes, the Windows program under Wine) lays the board out and judges
// it here.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {

// The directory of node k (1 and up): "NODE1".
std::string node_directory(int node);

// Lays out `nodes` nodes under `root`, each with its own copy of `exe`
// (nobody waiting in it), and USERS with every call's caller.
void lay_out_node_board(const std::filesystem::path& root, int nodes, int calls, const Bytes& exe);

// PCBoard's node file for call `call` of node `node`, as PCBoard writes it
// when that caller logs on.
Bytes node_file_for(int node, int call, int calls);

// One run of a node's program in its directory: the logon run, or the
// logoff run, with both paths leading to the board's shared files.
using NodeRun = std::function<ProcessResult(const std::filesystem::path& node_dir, bool logon)>;

// Runs the nodes side by side, all starting together: each node takes
// `calls` calls, its PCBOARD.SYS written for each caller (and handed over,
// where `hand_over` is given) before its logon run and its logoff run.
// Gives every run that did not end 0, in words, node by node.
std::vector<std::string> run_nodes(const std::filesystem::path& root, int nodes, int calls, const NodeRun& run,
                                   const std::function<void(const std::filesystem::path&)>& hand_over = {});

// After every node's runs have ended, each with exit code 0: why the board
// is not as its runs must leave it, empty when it is. Every node's
// hand-off record is cleared and its TALVIKC.EXE otherwise as laid out;
// USERS is unchanged; LASTCALL.FD's first record and
// length are as laid out, and its second record is one call's caller,
// whole, stamped between `first` and `last` (seconds since 1970 of the
// local time read as UTC, as the program reckons).
std::string node_board_fault(const std::filesystem::path& root, int nodes, int calls, const Bytes& exe,
                             std::int64_t first, std::int64_t last);

}  // namespace talvikc::e2e
