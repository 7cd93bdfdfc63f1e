// talvikc-sample-bbs: writes a small sample BBS for trying TALVIKC: a USERS
// file of three callers, a PCBoard node file naming the second of them as
// logged on a quarter of an hour ago, and a FrontDoor LASTCALL.FD of 224
// bytes whose first record holds the mailer's own last call. Either all in
// one directory, or laid out as the packaged examples and the Windows
// read-me expect (PCBoard's directory PCB with USERS in PCB/MAIN,
// FrontDoor's FD), with TALVIKC.EXE copied from the installed template.
// It never replaces a file, so that it cannot overwrite a real board.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/host_notice.hpp"
#include "host/tool_host.hpp"
#include "log/debug_log.hpp"
#include "records/last_caller_record.hpp"
#include "records/little_endian.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

using namespace talvikc;
using namespace talvikc::tools;
using Bytes = std::string;

constexpr const char* kUsage =
    "Usage: talvikc-sample-bbs DIR [--stub-exe]\n"
    "  or:  talvikc-sample-bbs --tree ROOT [--exe FILE | --stub-exe]\n"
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

Bytes users_file()
{
    return user("SYSOP", "ANYTOWN, USA", 110, 1) + user("  mary ann o'brien-smith", "st. louis, mo", 42, -3) +
           user("JOHN  Q. PUBLIC", "TORONTO ON CANADA", 255, 32767);
}

// The second caller, logged on 15 minutes ago (a minute of the day, also
// in the first quarter hour after midnight).
Bytes node_file()
{
    const int minute_of_day = minute_of_day_now();
    Bytes node(kNodeInfoSize, ' ');
    put_i16(bytes_of(node), kNodeUserRecordOffset, 2);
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
                  "  --exe FILE   with --tree: copy FILE as TALVIKC.EXE instead\n"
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
    std::string where, exe;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tree" && i + 1 < args.size()) {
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
    if (!exe.empty() && (!tree || stub)) return usage_error("--exe goes with --tree, and not with --stub-exe");

    const std::string& root = where;
    const std::string pcb = tree ? path_in(root, "PCB") : root;
    const std::string users = tree ? path_in(pcb, "MAIN") : root;
    const std::string fd = tree ? path_in(root, "FD") : root;
    Bytes program;
    std::string error;
    if (stub) {
        program = stub_executable();
    } else if (tree) {
        const std::string from = exe.empty() ? installed_template() : exe;
        if (!read_whole(from, program, error)) {
            complain("no TALVIKC.EXE to copy at " + from + " (" + error + "): give one with --exe FILE, or use --stub-exe");
            return 1;
        }
    }
    for (const std::string& dir : {pcb, users, fd}) {
        if (!make_directories(dir, error)) {
            complain("cannot make " + dir + ": " + error);
            return 1;
        }
    }
    bool ok = write_new_file(path_in(users, "USERS"), users_file()) &&
              write_new_file(path_in(pcb, "PCBOARD.SYS"), node_file()) &&
              write_new_file(path_in(fd, "LASTCALL.FD"), lastcall_file());
    if (ok && !program.empty()) ok = write_new_file(path_in(pcb, "TALVIKC.EXE"), program);
    if (ok && tree)
        write_out("Sample board in " + root + ": PCBoard's directory " + pcb + ", USERS in " + users +
                  ", LASTCALL.FD in " + fd + "\n");
    return ok ? 0 : 1;
}

}  // namespace

int talvikc::tools::tool_main(const std::vector<std::string>& arguments) { return make_board(arguments); }
