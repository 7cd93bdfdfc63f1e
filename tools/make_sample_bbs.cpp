// Writes a small sample BBS directory for trying TALVIKC: a USERS file of
// three callers, a PCBoard node file naming the second of them as logged
// on a quarter of an hour ago, a FrontDoor LASTCALL.FD of 224 bytes whose
// first record holds the mailer's own last call, and (with --stub-exe) a
// minimal MZ file to stand in for TALVIKC.EXE where no DOS build is at hand.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <span>
#include <string>

#include "records/last_caller_record.hpp"
#include "records/little_endian.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

using namespace talvikc;
using Bytes = std::string;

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
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << "Usage: make-sample-bbs DIR [--stub-exe]\n"
                     "Write a sample BBS directory for TALVIKC into DIR: USERS, PCBOARD.SYS,\n"
                     "LASTCALL.FD and, with --stub-exe, a small stand-in TALVIKC.EXE.\n";
        return 0;
    }
    if (argc < 2) {
        std::cerr << "Usage: make-sample-bbs DIR [--stub-exe]\n";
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
    Bytes node(kNodeInfoSize, ' ');
    put_i16(bytes_of(node), kNodeUserRecordOffset, 2);
    put_i16(bytes_of(node), kNodeLogonMinuteOffset, static_cast<std::int16_t>((minute_of_day + 1440 - 15) % 1440));

    // As the mailer keeps it: its last inbound and last outbound call, then
    // two records of call statistics (28 bytes each), all zeros here.
    Bytes lastcall(2 * kLastCallerRecordSize + 2 * 28, '\0');
    lastcall[kSystemNameLengthOffset] = 5;
    put_text(lastcall, kSystemNameOffset, kSystemNameWidth, "Sysop");  // the first record is FrontDoor's own

    bool ok = write(dir, "USERS", users) && write(dir, "PCBOARD.SYS", node) &&
              write(dir, "LASTCALL.FD", lastcall);
    if (ok && stub_exe) {
        Bytes exe(100, '\0');  // a one-page image of 100 bytes
        exe.replace(0, 2, "MZ");
        put_u16(bytes_of(exe), 2, 100);
        put_u16(bytes_of(exe), 4, 1);
        ok = write(dir, "TALVIKC.EXE", exe);
    }
    return ok ? 0 : 1;
}
