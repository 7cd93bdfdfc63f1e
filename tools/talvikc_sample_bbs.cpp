// talvikc-sample-bbs: writes a small sample BBS for trying TALVIKC: a USERS
// file of three callers, a PCBoard node file naming the second of them as
// logged on a quarter of an hour ago, and a FrontDoor LASTCALL.FD of 224
// bytes whose first record holds the mailer's own last call. Either all in
// one directory, or laid out as the packaged examples expect (PCBoard's
// directory PCB with USERS in PCB/MAIN, FrontDoor's FD), with TALVIKC.EXE
// copied from the installed template. It never replaces a file, so that it
// cannot overwrite a real board.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/host_notice.hpp"
#include "log/debug_log.hpp"
#include "records/last_caller_record.hpp"
#include "records/little_endian.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

namespace fs = std::filesystem;
using namespace talvikc;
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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int minute_of_day = local.tm_hour * 60 + local.tm_min;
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

// Writes a new file; an existing one is left alone and is a failure.
bool write_new(const fs::path& path, const Bytes& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wbx");
    if (out == nullptr) {
        std::cerr << "talvikc-sample-bbs: " << path.string() << ": "
                  << (errno == EEXIST ? "exists already: a sample board replaces no file" : std::strerror(errno))
                  << "\n";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::cerr << "talvikc-sample-bbs: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// The template that an install keeps beside its programs: PREFIX/bin holds
// this program, PREFIX/share/talvikc the DOS program. A program run from
// elsewhere (a build tree) names the prefix it was configured with.
fs::path installed_template()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && self.parent_path().filename() == "bin")
        return self.parent_path().parent_path() / "share/talvikc/TALVIKC.EXE";
    return TALVIKC_CONFIGURED_TEMPLATE;
}

Bytes read_whole(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int usage_error(const std::string& why)
{
    std::cerr << "talvikc-sample-bbs: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << kUsage
                  << "Write a sample BBS for trying TALVIKC: USERS (three callers), PCBOARD.SYS (the\n"
                     "second of them logged on 15 minutes ago) and LASTCALL.FD. No file is replaced.\n"
                     "\n"
                     "  DIR          all of them in the one directory DIR\n"
                     "  --tree ROOT  laid out as the packaged examples expect: ROOT/PCB/PCBOARD.SYS,\n"
                     "               ROOT/PCB/MAIN/USERS, ROOT/FD/LASTCALL.FD and ROOT/PCB/TALVIKC.EXE,\n"
                     "               a copy of the installed template "
                  << installed_template().string()
                  << "\n"
                     "  --exe FILE   with --tree: copy FILE as TALVIKC.EXE instead\n"
                     "  --stub-exe   write a small stand-in TALVIKC.EXE, for trying the native\n"
                     "               program without the DOS one\n"
                     "  --help       show this help and exit\n"
                     "  --version    show version information and exit\n"
                     "\n"
                     "See talvikc-sample-bbs(1).\n"
                     "\n"
                     "Report bugs to: "
                  << kBugAddress << "\n";
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "talvikc-sample-bbs " << kVersion << "\n";
        for (std::string_view line : kVersionNotice) std::cout << line << "\n";
        return 0;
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

    const fs::path root = where;
    const fs::path pcb = tree ? root / "PCB" : root;
    const fs::path users = tree ? pcb / "MAIN" : root;
    const fs::path fd = tree ? root / "FD" : root;
    Bytes program;
    if (stub) {
        program = stub_executable();
    } else if (tree) {
        const fs::path from = exe.empty() ? installed_template() : fs::path(exe);
        bool ok = false;
        program = read_whole(from, ok);
        if (!ok) {
            std::cerr << "talvikc-sample-bbs: no TALVIKC.EXE to copy at " << from.string()
                      << ": give one with --exe FILE, or use --stub-exe\n";
            return 1;
        }
    }
    std::error_code error;
    for (const fs::path& dir : {pcb, users, fd}) {
        fs::create_directories(dir, error);
        if (error) {
            std::cerr << "talvikc-sample-bbs: cannot make " << dir.string() << ": " << error.message() << "\n";
            return 1;
        }
    }
    bool ok = write_new(users / "USERS", users_file()) && write_new(pcb / "PCBOARD.SYS", node_file()) &&
              write_new(fd / "LASTCALL.FD", lastcall_file());
    if (ok && !program.empty()) ok = write_new(pcb / "TALVIKC.EXE", program);
    if (ok && tree)
        std::cout << "Sample board in " << root.string() << ": PCBoard's directory " << pcb.string() << ", USERS in "
                  << users.string() << ", LASTCALL.FD in " << fd.string() << "\n";
    return ok ? 0 : 1;
}
