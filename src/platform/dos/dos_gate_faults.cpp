// The INT 21h gate of the test build, TALVIKCT.EXE: the same calls, and a
// hook that makes the n-th file call fail, for the fault sweep in DOSBox.
// The plan comes from the environment variable TALVIKC_FAULT:
//   TALVIKC_FAULT=N,EE   call N (from 1) fails with DOS error EE (hex):
//                        05 access denied, 06 invalid handle, 03 path not
//                        found, 0C invalid access, 20 sharing violation,
//                        21 lock violation;
//                        FF: a full disk, the write (function 40h) takes
//                        half of its bytes; FD: the same, and every cut of
//                        a file after it (a write of 0 bytes) fails with
//                        05; FE: the read (function 3Fh) gives no bytes,
//                        as at the end of the file; FC: a write (40h) of
//                        LASTCALL.FD says it took every byte and writes
//                        none, as DOSBox over a full host disk does
//   TALVIKC_FAULT=0      no fault: the calls are only counted
//   TALVIKC_MIDNIGHT=1   the clock reads 12-23-2026 at the first date call
//                        and 12-24-2026 at every later one, and 00:00:01 at
//                        every time call: a reading that crosses midnight
// With a plan, the program's last line on standard output is
//   #CALLS n FIRED f AT xxxx TRACE aabb... MODES ccdd... FILES nnee...
//    UNLISTED eeff...#
// the number of file calls, whether the fault fired, the AX of the call it
// fired at, each file call's function, the mode (access and sharing) of
// each open, the file of each file call (the first letter of its name and
// of its extension, "LF" for LASTCALL.FD, "--" where none is known), and
// each function called that kDosFunctions does not list.
// File calls are those kDosFunctions marks so (reads and writes on the
// console's handles aside).
// The shipped program links dos_gate.cpp instead and carries none of this.
#include "platform/dos/dos_calls.hpp"

namespace talvikc::platform::dos {

Registers regs;

namespace {

struct Plan {
    bool read;       // the environment was looked at
    bool active;     // TALVIKC_FAULT is set
    int fault_at;    // 0: count only
    std::uint16_t error;
    int calls;
    bool fired;
    bool cuts_fail;  // FD has fired: every write of 0 bytes fails
    std::uint16_t fired_ax;
    std::uint8_t trace[256];
    int opens;
    std::uint8_t modes[64];  // AL of each open (3Dh)
    char files[256][2];      // each file call's file, as the report shows it
    char handle_files[32][2];  // by handle: the file it was opened for
    bool midnight;    // TALVIKC_MIDNIGHT is set
    int date_calls;
    int unlisted_count;
    std::uint8_t unlisted[16];  // functions called that kDosFunctions lacks
} plan;

constexpr std::uint16_t kDiskFull = 0xFF;
constexpr std::uint16_t kDiskFullNoCut = 0xFD;
constexpr std::uint16_t kReadsNothing = 0xFE;
constexpr std::uint16_t kLostWrite = 0xFC;

std::uint16_t word_at(std::uint16_t segment, std::uint16_t offset)
{
    return static_cast<std::uint16_t>(far_byte(segment, offset) | far_byte(segment, offset + 1) << 8);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Whether the environment entry at `at` is NAME=; moves `at` past it.
bool entry_named(std::uint16_t environment, std::uint16_t& at, const char* name)
{
    std::uint16_t i = 0;
    while (name[i] != 0 && far_byte(environment, at + i) == static_cast<std::uint8_t>(name[i])) ++i;
    if (name[i] != 0) return false;
    at += i;
    return true;
}

// Finds TALVIKC_FAULT and TALVIKC_MIDNIGHT in the environment block
// (NAME=VALUE strings, each ended by a NUL, the block by an empty one) and
// takes their values.
void read_plan()
{
    plan.read = true;
    const Registers saved = regs;
    regs = {0x6200, 0, 0, 0};  // the PSP's segment, in BX
    raw_int21();
    const std::uint16_t environment = word_at(regs.bx, 0x2C);
    regs = saved;
    std::uint16_t at = 0;
    while (far_byte(environment, at) != 0 && at < 0x7F00) {
        if (entry_named(environment, at, "TALVIKC_FAULT=")) {
            plan.active = true;
            while (far_byte(environment, at) >= '0' && far_byte(environment, at) <= '9')
                plan.fault_at = plan.fault_at * 10 + (far_byte(environment, at++) - '0');
            if (far_byte(environment, at) == ',') ++at;
            for (int d; (d = hex_digit(static_cast<char>(far_byte(environment, at)))) >= 0; ++at)
                plan.error = static_cast<std::uint16_t>(plan.error * 16 + d);
        } else if (entry_named(environment, at, "TALVIKC_MIDNIGHT=")) {
            plan.midnight = true;
        }
        while (far_byte(environment, at) != 0) ++at;
        ++at;
    }
}

// The clock of TALVIKC_MIDNIGHT: false (no carry) when it answered.
bool midnight_clock(std::uint8_t function)
{
    if (function == 0x2A) {
        regs.cx = 2026;
        regs.dx = plan.date_calls++ == 0 ? 0x0C17 : 0x0C18;  // month in DH, day in DL
        regs.ax = static_cast<std::uint16_t>((regs.ax & 0xFF00) | (regs.dx == 0x0C17 ? 3 : 4));  // weekday
        return false;
    }
    regs.cx = 0x0000;  // 00:00
    regs.dx = 0x0100;  // 1 second, 0 hundredths
    return false;
}

// The calls that name a file, and those that take the handle of one.
bool names_a_file(std::uint8_t function)
{
    return function == 0x3C || function == 0x3D || function == 0x41 || function == 0x4E || function == 0x5B;
}
bool opens_a_file(std::uint8_t function) { return function == 0x3C || function == 0x3D || function == 0x5B; }

// The first letters of the last component of the name at DS:DX and of its
// extension.
void letters_of_name(char (&out)[2])
{
    const char* name = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(regs.dx));
    const char* last = name;
    for (const char* c = name; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') last = c + 1;
    const char* dot = last;
    while (*dot != '\0' && *dot != '.') ++dot;
    out[0] = *last != '\0' ? static_cast<char>(*last & ~0x20) : '-';
    out[1] = *dot == '.' && dot[1] != '\0' ? static_cast<char>(dot[1] & ~0x20) : '-';
}

// Passes the call on to DOS; an open that succeeds ties its handle to
// the file named.
bool passed_on(std::uint8_t function, const char (&file)[2])
{
    const bool carry = raw_int21();
    if (!carry && opens_a_file(function) && regs.ax < 32) {
        plan.handle_files[regs.ax][0] = file[0];
        plan.handle_files[regs.ax][1] = file[1];
    }
    return carry;
}

bool is_file_call(std::uint8_t function)
{
    for (const DosFunction& listed : kDosFunctions) {
        if (listed.number != function) continue;
        if (!listed.file) return false;
        return (function != 0x3F && function != 0x40) || regs.bx > 2;  // not the console's handles
    }
    if (plan.unlisted_count < static_cast<int>(sizeof plan.unlisted)) plan.unlisted[plan.unlisted_count++] = function;
    return false;
}

void print(const char* text, std::uint16_t size)
{
    regs = {0x4000, 1, size, offset_of(text)};
    raw_int21();
}

void print_hex(std::uint16_t value, int digits)
{
    static const char kHex[] = "0123456789ABCDEF";
    char text[4];
    for (int i = 0; i < digits; ++i) text[i] = kHex[(value >> (4 * (digits - 1 - i))) & 15];
    print(text, static_cast<std::uint16_t>(digits));
}

void print_decimal(int value)
{
    char text[6];
    int at = 6;
    do {
        text[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at > 0);
    print(text + at, static_cast<std::uint16_t>(6 - at));
}

void print_report()
{
    const Registers exit = regs;
    print("#CALLS ", 7);
    print_decimal(plan.calls);
    print(plan.fired ? " FIRED 1 AT " : " FIRED 0 AT ", 12);
    print_hex(plan.fired_ax, 4);
    print(" TRACE ", 7);
    for (int i = 0; i < plan.calls && i < static_cast<int>(sizeof plan.trace); ++i) print_hex(plan.trace[i], 2);
    print(" MODES ", 7);
    for (int i = 0; i < plan.opens && i < static_cast<int>(sizeof plan.modes); ++i) print_hex(plan.modes[i], 2);
    print(" FILES ", 7);
    for (int i = 0; i < plan.calls && i < static_cast<int>(sizeof plan.files / 2); ++i) print(plan.files[i], 2);
    print(" UNLISTED ", 10);
    for (int i = 0; i < plan.unlisted_count; ++i) print_hex(plan.unlisted[i], 2);
    print("#\r\n", 3);
    regs = exit;
}

}  // namespace

bool int21()
{
    if (!plan.read) read_plan();
    const auto function = static_cast<std::uint8_t>(regs.ax >> 8);
    if (plan.midnight && (function == 0x2A || function == 0x2C)) return midnight_clock(function);
    if (!plan.active || !is_file_call(function)) {
        if (plan.active && function == 0x4C) print_report();
        return raw_int21();
    }
    char file[2] = {'-', '-'};
    if (names_a_file(function)) {
        letters_of_name(file);
    } else if (regs.bx < 32 && plan.handle_files[regs.bx][0] != 0) {
        file[0] = plan.handle_files[regs.bx][0];
        file[1] = plan.handle_files[regs.bx][1];
    }
    if (plan.calls < static_cast<int>(sizeof plan.trace)) {
        plan.trace[plan.calls] = function;
        plan.files[plan.calls][0] = file[0];
        plan.files[plan.calls][1] = file[1];
    }
    ++plan.calls;
    if (function == 0x3D && plan.opens < static_cast<int>(sizeof plan.modes))
        plan.modes[plan.opens++] = static_cast<std::uint8_t>(regs.ax);
    if (plan.cuts_fail && function == 0x40 && regs.cx == 0) {
        regs.ax = 0x05;
        return true;
    }
    if (plan.calls != plan.fault_at) return passed_on(function, file);
    if (plan.error == kLostWrite) {
        if (function != 0x40 || regs.cx == 0 || file[0] != 'L' || file[1] != 'F') return passed_on(function, file);
        plan.fired = true;
        plan.fired_ax = regs.ax;
        regs.ax = regs.cx;  // all of it, says DOS
        return false;
    }
    if (plan.error == kReadsNothing) {
        if (function != 0x3F || regs.cx == 0) return passed_on(function, file);  // only a read can end early
        plan.fired = true;
        plan.fired_ax = regs.ax;
        regs.ax = 0;
        return false;
    }
    if (plan.error == kDiskFull || plan.error == kDiskFullNoCut) {
        if (function != 0x40 || regs.cx == 0) return passed_on(function, file);  // only a write can find the disk full
        plan.fired = true;
        plan.cuts_fail = plan.error == kDiskFullNoCut;
        plan.fired_ax = regs.ax;
        const std::uint16_t asked = regs.cx;
        if (asked == 1) {
            regs.ax = 0;  // not a byte of it fits
            return false;
        }
        regs.cx = static_cast<std::uint16_t>(asked / 2);
        return raw_int21();  // AX: half of what was asked, no error: the disk is full
    }
    plan.fired = true;
    plan.fired_ax = regs.ax;
    regs.ax = plan.error;
    return true;
}

}  // namespace talvikc::platform::dos
