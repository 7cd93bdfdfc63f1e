// Writes a small sample BBS directory for trying TALVIKC: a USERS file of
// three callers, a PCBoard node file naming the second of them as logged
// on a quarter of an hour ago, a FrontDoor LASTCALL.FD holding an earlier
// caller, and (with --stub-exe) a minimal MZ file to stand in for
// TALVIKC.EXE where no DOS build is at hand.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using Bytes = std::string;

void put16(Bytes& at, std::size_t offset, std::uint16_t value)
{
    at[offset] = static_cast<char>(value & 0xFF);
    at[offset + 1] = static_cast<char>(value >> 8);
}

void put_text(Bytes& at, std::size_t offset, std::size_t width, const std::string& text)
{
    at.replace(offset, width, (text + std::string(width, ' ')).substr(0, width));
}

// A PCBoard USERS record: name at 0 (25), city at 25 (24), and the two
// numbers FrontDoor is given at 107 (a byte) and 108 (a word).
Bytes user(const std::string& name, const std::string& city, std::uint8_t byte, std::int16_t word)
{
    Bytes record(400, '\0');
    put_text(record, 0, 25, name);
    put_text(record, 25, 24, city);
    put_text(record, 49, 13, "214-555-0100");  // the rest is not the program's business
    record[107] = static_cast<char>(byte);
    put16(record, 108, static_cast<std::uint16_t>(word));
    return record;
}

bool write(const std::string& dir, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::cerr << "make-sample-bbs: cannot write " << dir << "/" << name << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: make-sample-bbs DIR [--stub-exe]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const bool stub_exe = argc > 2 && std::strcmp(argv[2], "--stub-exe") == 0;

    const Bytes users = user("SYSOP", "ANYTOWN, USA", 110, 1) +
                        user("  mary ann o'brien-smith", "st. louis, mo", 42, -3) +
                        user("JOHN  Q. PUBLIC", "TORONTO ON CANADA", 255, 32767);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int minute_of_day = local.tm_hour * 60 + local.tm_min;
    Bytes node(145, ' ');
    put16(node, 23, 2);                                                    // record number
    put16(node, 52, static_cast<std::uint16_t>((minute_of_day + 1440 - 15) % 1440));  // logon minute

    Bytes lastcall(168, '\0');
    lastcall[0] = 5;
    put_text(lastcall, 1, 30, "Sysop");  // the first record is FrontDoor's own

    bool ok = write(dir, "USERS", users) && write(dir, "PCBOARD.SYS", node) &&
              write(dir, "LASTCALL.FD", lastcall);
    if (ok && stub_exe) {
        Bytes exe(100, '\0');  // a one-page image of 100 bytes
        exe.replace(0, 2, "MZ");
        put16(exe, 2, 100);
        put16(exe, 4, 1);
        ok = write(dir, "TALVIKC.EXE", exe);
    }
    return ok ? 0 : 1;
}
