// talvikc-sample-bbs: writes a small sample BBS for trying TALVIKC: a USERS
// file of three callers, a PCBoard node file naming the second of them as
// logged on a quarter of an hour ago, and a FrontDoor LASTCALL.FD of 224
// bytes whose first record holds the mailer's own last call. Either all in
// one directory, or laid out as the packaged examples and the Windows
// read-me expect (PCBoard's directory PCB with USERS in PCB/MAIN,
// FrontDoor's FD), with TALVIKC.EXE copied from the installed template.
// With --nodes N, a board of N nodes: one USERS and one LASTCALL.FD that
// all nodes share, and a directory NODE1..NODEN for each node with its own
// PCBOARD.SYS, naming a caller of its own, and its own copy of TALVIKC.EXE.
// It never replaces a file, so that it cannot overwrite a real board.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/host_notice.hpp"
#include "host/tool_host.hpp"
#include "version/version.hpp"
#include "records/last_caller_record.hpp"
#include "records/little_endian.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

using namespace talvikc;
using namespace talvikc::tools;
using Bytes = std::string;

constexpr const char* kUsage =
    "Usage: talvikc-sample-bbs [--nodes N] DIR [--exe FILE | --stub-exe]\n"
    "  or:  talvikc-sample-bbs [--nodes N] --tree ROOT [--exe FILE | --stub-exe]\n"
    "  or:  talvikc-sample-bbs --help | --version\n";

std::span<std::uint8_t> bytes_of(Bytes& bytes)
{
    return {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()};
}

void put_text(Bytes& at, std::size_t offset, std::size_t width, const std::string& text)
{
    at.replace(offset, width, (text + std::string(width, ' ')).substr(0, width));
}

// A PCBoard USERS record with the fields the program reads.
Bytes user(const std::string& name, const std::string& city, std::uint8_t byte, std::int16_t word)
{
    Bytes record(kUserRecordLength, '\0');
    put_text(record, kUserNameOffset, kUserNameWidth, name);
    put_text(record, kUserCityOffset, kUserCityWidth, city);
    put_text(record, 49, 13, "214-555-0100");  // the rest is not the program's business
    record[kSecurityLevelOffset] = static_cast<char>(byte);
    put_i16(bytes_of(record), kTimesOnOffset, word);
    return record;
}

constexpr int kMostNodes = 64;

// Three callers, and for a board of more than two nodes one more for each
// further node, so that every node names a caller of its own: no two
// nodes' calls write the same bytes into LASTCALL.FD.
Bytes users_file(int nodes)
{
    Bytes users = user("SYSOP", "ANYTOWN, USA", 110, 1) + user("  mary ann o'brien-smith", "st. louis, mo", 42, -3) +
                  user("JOHN  Q. PUBLIC", "TORONTO ON CANADA", 255, 32767);
    for (int record = 4; record <= nodes + 1; ++record)
        users += user("caller " + std::to_string(record), "node town " + std::to_string(record - 1),
                      static_cast<std::uint8_t>(10 + record), static_cast<std::int16_t>(record));
    return users;
}

// Node n's caller (record n + 1: the second for one node), logged on 15
// minutes ago (a minute of the day, also in the first quarter hour after
// midnight).
Bytes node_file(int node_number)
{
    const int minute_of_day = minute_of_day_now();
    Bytes node(kNodeInfoSize, ' ');
    put_i16(bytes_of(node), kNodeUserRecordOffset, static_cast<std::int16_t>(node_number + 1));
    put_i16(bytes_of(node), kNodeLogonMinuteOffset, static_cast<std::int16_t>((minute_of_day + 1440 - 15) % 1440));
    return node;
}

// As the mailer keeps it: its last inbound and last outbound call, then
// two records of call statistics (28 bytes each), all zeros here.
Bytes lastcall_file()
{
    Bytes lastcall(2 * kLastCallerRecordSize + 2 * 28, '\0');
    lastcall[kSystemNameLengthOffset] = 5;
    put_text(lastcall, kSystemNameOffset, kSystemNameWidth, "Sysop");  // the first record is FrontDoor's own
    return lastcall;
}

// A minimal MZ file to stand in for TALVIKC.EXE where no DOS build is at
// hand: a one-page image of 100 bytes.
Bytes stub_executable()
{
    Bytes exe(100, '\0');
    exe.replace(0, 2, "MZ");
    put_u16(bytes_of(exe), 2, 100);
    put_u16(bytes_of(exe), 4, 1);
    return exe;
}

void complain(const std::string& text) { write_error("talvikc-sample-bbs: " + text + "\n"); }

// Writes a new file; an existing one is left alone and is a failure.
bool write_new_file(const std::string& path, const Bytes& bytes)
{
    std::string error;
    switch (write_new(path, bytes, error)) {
    case Made::Written: return true;
    case Made::Exists: complain(path + ": exists already: a sample board replaces no file"); return false;
    case Made::Failed: break;
    }
    complain("cannot write " + path + ": " + error);
    return false;
}

int usage_error(const std::string& why)
{
    complain(why);
    write_error(kUsage);
    return 2;
}

int make_board(const std::vector<std::string>& args)
{
    if (args.size() == 1 && args[0] == "--help") {
        write_out(std::string(kUsage) +
                  "Write a sample BBS for trying TALVIKC: USERS (three callers), PCBOARD.SYS (the\n"
                  "second of them logged on 15 minutes ago) and LASTCALL.FD. No file is replaced.\n"
                  "\n"
                  "  DIR          all of them in the one directory DIR\n"
                  "  --tree ROOT  laid out as the packaged examples expect: ROOT/PCB/PCBOARD.SYS,\n"
                  "               ROOT/PCB/MAIN/USERS, ROOT/FD/LASTCALL.FD and ROOT/PCB/TALVIKC.EXE,\n"
                  "               a copy of the installed template " +
                  installed_template() +
                  "\n"
                  "  --nodes N    a board of N nodes (1 to 64): USERS and LASTCALL.FD shared,\n"
                  "               and NODE1 to NODEn, each with its own PCBOARD.SYS (naming a\n"
                  "               caller of its own) and its own copy of TALVIKC.EXE, beside\n"
                  "               them (DIR) or in ROOT/PCB (--tree); shows each node's two\n"
                  "               batch lines\n"
                  "  --exe FILE   with --tree or --nodes: copy FILE as TALVIKC.EXE instead\n"
                  "  --stub-exe   write a small stand-in TALVIKC.EXE, for trying the native\n"
                  "               program without the DOS one\n"
                  "  --help       show this help and exit\n"
                  "  --version    show version information and exit\n"
                  "\n"
                  "See talvikc-sample-bbs(1).\n"
                  "\n"
                  "Report bugs to: " +
                  std::string(kBugAddress) + "\n");
        std::string error;
        return output_reached(error) ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "--version") {
        write_out(std::string("talvikc-sample-bbs ") + kVersion + "\n");
        for (std::string_view line : kVersionNotice) write_out(std::string(line) + "\n");
        std::string error;
        return output_reached(error) ? 0 : 1;
    }

    bool tree = false, stub = false;
    int nodes = 0;  // 0: one node, in PCBoard's directory itself
    std::string where, exe;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--nodes" && i + 1 < args.size()) {
            const std::string& count = args[++i];
            nodes = count.size() <= 2 && count.find_first_not_of("0123456789") == std::string::npos
                        ? std::stoi(count)
                        : 0;
            if (nodes < 1 || nodes > kMostNodes) return usage_error("--nodes takes a number from 1 to 64: " + count);
        } else if (args[i] == "--tree" && i + 1 < args.size()) {
            tree = true;
            where = args[++i];
        } else if (args[i] == "--exe" && i + 1 < args.size()) {
            exe = args[++i];
        } else if (args[i] == "--stub-exe") {
            stub = true;
        } else if (args[i].starts_with("--") || !where.empty()) {
            return usage_error("unknown or misplaced argument: " + args[i]);
        } else {
            where = args[i];
        }
    }
    if (where.empty()) return usage_error("no directory given");
    if (!exe.empty() && ((!tree && nodes == 0) || stub))
        return usage_error("--exe goes with --tree or --nodes, and not with --stub-exe");

    const std::string& root = where;
    const std::string pcb = tree ? path_in(root, "PCB") : root;
    const std::string users = tree ? path_in(pcb, "MAIN") : root;
    const std::string fd = tree ? path_in(root, "FD") : root;
    Bytes program;
    std::string error;
    if (stub) {
        program = stub_executable();
    } else if (tree || nodes > 0) {
        const std::string from = exe.empty() ? installed_template() : exe;
        if (!read_whole(from, program, error)) {
            complain("no TALVIKC.EXE to copy at " + from + " (" + error +
                     "): give one with --exe FILE, or use --stub-exe");
            return 1;
        }
    }
    std::vector<std::string> node_dirs;
    for (int n = 1; n <= nodes; ++n) node_dirs.push_back(path_in(pcb, "NODE" + std::to_string(n)));
    if (nodes == 0) node_dirs.push_back(pcb);
    std::vector<std::string> dirs = {pcb, users, fd};
    dirs.insert(dirs.end(), node_dirs.begin(), node_dirs.end());
    for (const std::string& dir : dirs) {
        if (!make_directories(dir, error)) {
            complain("cannot make " + dir + ": " + error);
            return 1;
        }
    }
    const std::string users_path = path_in(users, "USERS"), lastcall_path = path_in(fd, "LASTCALL.FD");
    bool ok = write_new_file(users_path, users_file(nodes)) && write_new_file(lastcall_path, lastcall_file());
    for (std::size_t n = 0; ok && n < node_dirs.size(); ++n) {
        ok = write_new_file(path_in(node_dirs[n], "PCBOARD.SYS"), node_file(static_cast<int>(n) + 1));
        if (ok && !program.empty()) ok = write_new_file(path_in(node_dirs[n], "TALVIKC.EXE"), program);
    }
    if (ok && tree && nodes == 0)
        write_out("Sample board in " + root + ": PCBoard's directory " + pcb + ", USERS in " + users +
                  ", LASTCALL.FD in " + fd + "\n");
    if (ok && nodes > 0) {
        // The layout, and the two lines of each node's batch files.
        const auto quoted = [](const std::string& path) {
            return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
        };
        const std::string paths = quoted(users_path) + " " + quoted(lastcall_path);
        std::string text = "Sample board of " + std::to_string(nodes) + " node" + (nodes == 1 ? "" : "s") + " in " +
                           root + ": USERS " + users_path + " and LASTCALL.FD " + lastcall_path + ", shared\n";
        for (std::size_t n = 0; n < node_dirs.size(); ++n) {
            text += "node " + std::to_string(n + 1) + ": " + node_dirs[n] + " (PCBOARD.SYS names caller " +
                    std::to_string(n + 2) + ", its own TALVIKC.EXE)\n";
            const std::string cd = std::string(kChangeDirectory) + quoted(node_dirs[n]);
            text += "  at logon:   " + cd + "\n              " + kTalvikcProgram + " " + paths + " /IN\n";
            text += "  after call: " + cd + "\n              " + kTalvikcProgram + " " + paths + "\n";
        }
        write_out(text);
    }
    // The layout and the batch lines are the tool's answer too: a failed
    // write of them is a failure, not a board made in silence.
    if (ok && !output_reached(error)) {
        complain("standard output: " + error);
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace

int talvikc::tools::tool_main(const std::vector<std::string>& arguments) { return make_board(arguments); }
