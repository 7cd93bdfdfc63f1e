// talvikc-inspect: shows, in plain text, what the files that TALVIKC reads
// and writes hold, decoded by the same record code the program uses. It
// never writes a file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "logoff/name_case.hpp"
#include "records/handoff_record.hpp"
#include "records/last_caller_record.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

using namespace talvikc;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: talvikc-inspect FILE...\n"
    "\n"
    "Shows what the files of a TALVIKC installation hold. Each FILE is named\n"
    "by what it is; the file name tells (in any letter case), or a prefix does:\n"
    "\n"
    "  TALVIKC.EXE     or exe:PATH       the MZ header, where the hand-off\n"
    "                                    record lies, and the record\n"
    "  PCBOARD.SYS     or node:PATH      the caller's record number and\n"
    "                                    logon minute\n"
    "  USERS:N         or users:PATH:N   record N of PCBoard's USERS file:\n"
    "                                    name and city as stored and as the\n"
    "                                    logoff run writes them, byte 107, word 108\n"
    "  LASTCALL.FD     or lastcall:PATH  both last-caller records, field by field\n"
    "\n"
    "Nothing is written. Exit code 0, 1 when a file cannot be read, 2 when\n"
    "a file or argument cannot be used (the message names it).\n";

// Exit codes, the worst one wins.
constexpr int kOk = 0, kUnreadable = 1, kBadInput = 2;

struct Report {
    int status = kOk;
    void fail(int code, const std::string& file, const std::string& message)
    {
        std::fprintf(stderr, "talvikc-inspect: %s: %s\n", file.c_str(), message.c_str());
        status = std::max(status, code);
    }
};

// One file to inspect, opened once: its size, and reads at any offset that
// give zeros where the file ends.
class InputFile {
public:
    // False, with the system's reason, when the file cannot be read at all.
    bool open(const fs::path& path, std::string& error)
    {
        std::error_code code;
        if (fs::is_directory(path, code)) {
            error = std::strerror(EISDIR);
            return false;
        }
        file_ = std::fopen(path.c_str(), "rb");
        if (file_ == nullptr || fseeko(file_, 0, SEEK_END) != 0) {
            error = std::strerror(errno);
            return false;
        }
        size_ = static_cast<std::uint64_t>(ftello(file_));
        return true;
    }
    ~InputFile()
    {
        if (file_ != nullptr) std::fclose(file_);
    }

    std::uint64_t size() const { return size_; }

    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t size, std::string& error)
    {
        std::fill(out, out + size, 0);
        if (offset >= size_) return true;
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0) {
            std::fread(out, 1, size, file_);
            if (std::ferror(file_) == 0) return true;
        }
        error = std::strerror(errno);
        return false;
    }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

// Opens the file and reads `size` bytes at `offset`; reports an unreadable
// file and gives false.
bool open_and_read(InputFile& file, const std::string& name, const fs::path& path, std::uint64_t offset,
                   std::uint8_t* out, std::size_t size, Report& report)
{
    std::string error;
    if (file.open(path, error) && file.read(offset, out, size, error)) return true;
    report.fail(kUnreadable, name, error);
    return false;
}

std::string quoted(const char* text, std::size_t size)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string minute_text(std::int32_t minute)
{
    if (minute < 0 || minute > 1440) return "not a minute of the day";
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
    return text;
}

// A count of seconds since 1970 as the date and time it stands for.
std::string seconds_text(std::int32_t seconds)
{
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t rest = seconds - days * 86400;
    // Days to a civil date (proleptic Gregorian calendar).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

void inspect_executable(const std::string& name, const fs::path& path, Report& report)
{
    std::uint8_t header[kExecutableHeaderSize];
    InputFile file;
    if (!open_and_read(file, name, path, 0, header, sizeof header, report)) return;
    const std::uint64_t size = file.size();
    std::printf("%s: executable, %llu bytes\n", name.c_str(), static_cast<unsigned long long>(size));
    if (size < kExecutableHeaderSize)
        return report.fail(kBadInput, name,
                           "too short for an MZ header (TALVIKC reports \"Input past end of file\")");
    const std::uint16_t last_page_bytes = get_u16(header, 2), page_count = get_u16(header, 4);
    std::printf("  signature          %s\n", quoted(reinterpret_cast<const char*>(header), 2).c_str());
    std::printf("  last_page_bytes    %u\n", last_page_bytes);
    std::printf("  page_count         %u\n", page_count);
    const std::int32_t position = handoff_position_for(std::span<const std::uint8_t, 6>(header));
    if (position == 0) {
        const char* why = last_page_bytes > 511 ? "a last page of more than 511 bytes"
                          : page_count == 0     ? "no pages"
                                                : "a page count of 32,768 or more";
        return report.fail(kBadInput, name,
                           std::string("no MZ executable has ") + why +
                               ": no place for the hand-off record (TALVIKC reports \"Bad file format\")");
    }
    const std::uint64_t image = last_page_bytes == 0 ? page_count * 512ull : (page_count - 1) * 512ull + last_page_bytes;
    const std::uint64_t offset = static_cast<std::uint64_t>(position) - 1;
    std::printf("  load image         %llu bytes\n", static_cast<unsigned long long>(image));
    std::printf("  handoff_position   %d (file offsets %llu to %llu)\n", position,
                static_cast<unsigned long long>(offset), static_cast<unsigned long long>(offset + 3));
    const auto length = static_cast<std::int32_t>(std::min<std::uint64_t>(size, INT32_MAX));
    if (!executable_fits_record(position, length))
        return report.fail(kBadInput, name,
                           std::to_string(size - offset - kHandoffRecordSize) +
                               " bytes lie behind the hand-off record (TALVIKC reports \"Bad file format\")");
    if (size <= offset) {
        std::printf("  hand-off record    none stored yet (the file ends %llu bytes before it)\n",
                    static_cast<unsigned long long>(offset - size));
        return;
    }
    std::uint8_t bytes[kHandoffRecordSize];
    std::string error;
    if (!file.read(offset, bytes, sizeof bytes, error)) return report.fail(kUnreadable, name, error);
    const HandoffRecord record = decode_handoff_record(bytes);
    std::printf("  user_record_number %d%s\n", record.user_record_number,
                record.user_record_number > 0 ? " (a caller waits for the logoff run)" : " (no caller waiting)");
    std::printf("  logon_minute       %d (%s)\n", record.logon_minute, minute_text(record.logon_minute).c_str());
    if (size < offset + kHandoffRecordSize)
        std::printf("  (the file ends inside the record: the missing bytes read as zeros)\n");
}

void inspect_node_file(const std::string& name, const fs::path& path, Report& report)
{
    std::uint8_t bytes[kNodeInfoSize];
    InputFile file;
    if (!open_and_read(file, name, path, 0, bytes, sizeof bytes, report)) return;
    const std::uint64_t size = file.size();
    const NodeInfo node = decode_node_info(bytes);
    std::printf("%s: PCBoard node file, %llu bytes%s\n", name.c_str(), static_cast<unsigned long long>(size),
                size < kNodeInfoSize ? " (the missing bytes of the first 145 read as zeros)" : "");
    std::printf("  user_record_number %d%s\n", node.user_record_number,
                node.user_record_number > 0 ? "" : " (a logon run saves nothing)");
    std::printf("  logon_minute       %d (%s)\n", node.logon_minute, minute_text(node.logon_minute).c_str());
}

void inspect_user_record(const std::string& name, const fs::path& path, const std::string& number, Report& report)
{
    char* end = nullptr;
    errno = 0;
    const long record_number = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || errno != 0 || record_number < 1 || record_number > 32767)
        return report.fail(kBadInput, name, "needs a record number from 1 to 32767, as in USERS:17");
    std::uint8_t bytes[kUserRecordReadSize];
    InputFile file;
    const std::uint64_t offset = (static_cast<std::uint64_t>(record_number) - 1) * kUserRecordLength;
    if (!open_and_read(file, name, path, offset, bytes, sizeof bytes, report)) return;
    const std::uint64_t size = file.size();
    std::printf("%s: PCBoard USERS record %ld, bytes %llu to %llu%s\n", name.c_str(), record_number,
                static_cast<unsigned long long>(offset), static_cast<unsigned long long>(offset + 398),
                offset >= size ? " (beyond the end of the file: all zeros)" : "");
    const UserRecord stored = decode_user_record(bytes);
    UserRecord normalised = stored;
    const std::size_t name_length = normalise_name(normalised);
    const std::size_t city_length = normalise_city(normalised);
    std::printf("  name   stored %s\n", quoted(stored.name.data(), stored.name.size()).c_str());
    std::printf("         logoff %s (%zu characters)\n", quoted(normalised.name.data(), name_length).c_str(), name_length);
    std::printf("  city   stored %s\n", quoted(stored.city.data(), stored.city.size()).c_str());
    std::printf("         logoff %s (%zu characters)\n", quoted(normalised.city.data(), city_length).c_str(), city_length);
    std::printf("  byte at 107   %u\n", stored.carried_byte);
    std::printf("  word at 108   %d\n", stored.carried_word);
}

void inspect_last_caller_file(const std::string& name, const fs::path& path, Report& report)
{
    std::uint8_t bytes[2 * kLastCallerRecordSize];
    InputFile file;
    if (!open_and_read(file, name, path, 0, bytes, sizeof bytes, report)) return;
    const std::uint64_t size = file.size();
    std::printf("%s: FrontDoor last-caller file, %llu bytes%s\n", name.c_str(), static_cast<unsigned long long>(size),
                size < sizeof bytes ? " (the missing bytes of the first two records read as zeros)" : "");
    for (std::size_t r = 0; r < 2; ++r) {
        const std::size_t first = r * kLastCallerRecordSize;
        LastCallerRecord record;
        std::copy_n(bytes + first, kLastCallerRecordSize, record.begin());
        const LastCallerFields f = decode_last_caller_record(record);
        std::printf("  record %zu (bytes %zu to %zu)%s\n", r + 1, first, first + kLastCallerRecordSize - 1,
                    r == 1 ? ", the one TALVIKC writes" : "");
        const auto text = [](const auto& field, std::uint8_t length) {
            const std::size_t shown = std::min<std::size_t>(length, field.size());
            return quoted(field.data(), shown) + " (length " + std::to_string(length) +
                   (length > field.size() ? ", longer than the field" : "") + ")";
        };
        std::printf("    caller_name     %s\n", text(f.name, f.name_length).c_str());
        std::printf("    caller_city     %s\n", text(f.city, f.city_length).c_str());
        std::printf("    carried_byte    %d\n", f.carried_byte);
        std::printf("    carried_word    %d\n", f.carried_word);
        std::printf("    minutes_online  %d\n", f.minutes_online);
        std::printf("    bytes 78 and 79 %02X %02X (FrontDoor's)\n", f.frontdoor_bytes[0], f.frontdoor_bytes[1]);
        std::printf("    system_time     %d = %s (local time)\n", f.system_time, seconds_text(f.system_time).c_str());
    }
}

std::string upper(std::string text)
{
    for (char& c : text) c = to_upper(c);
    return text;
}

void inspect(const std::string& argument, Report& report)
{
    // An explicit kind: exe:PATH, node:PATH, users:PATH:N, lastcall:PATH.
    std::string kind, rest = argument;
    for (const char* prefix : {"exe:", "node:", "users:", "lastcall:"}) {
        if (argument.rfind(prefix, 0) == 0) {
            kind = std::string(prefix, std::strlen(prefix) - 1);
            rest = argument.substr(std::strlen(prefix));
        }
    }
    std::string number;
    const std::size_t colon = rest.rfind(':');
    const std::string base = upper(fs::path(rest.substr(0, colon)).filename().string());
    if (kind.empty()) {
        const std::string whole = upper(fs::path(rest).filename().string());
        if (whole.size() > 4 && whole.substr(whole.size() - 4) == ".EXE") kind = "exe";
        else if (whole == "PCBOARD.SYS") kind = "node";
        else if (whole.rfind("LASTCALL.", 0) == 0) kind = "lastcall";
        else if (base.rfind("USERS", 0) == 0) kind = "users";
        else
            return report.fail(kBadInput, argument,
                               "cannot tell what file this is; name it as exe:, node:, users: or lastcall:");
    }
    if (kind == "users") {
        if (colon == std::string::npos) return report.fail(kBadInput, argument, "needs a record number, as in USERS:17");
        number = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    const fs::path path = rest;
    if (kind == "exe") inspect_executable(rest, path, report);
    else if (kind == "node") inspect_node_file(rest, path, report);
    else if (kind == "users") inspect_user_record(rest, path, number, report);
    else inspect_last_caller_file(rest, path, report);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    Report report;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return kOk;
        }
        if (i > 1) std::printf("\n");
        inspect(argument, report);
    }
    return report.status;
}
