// talvikc-inspect: shows what the files that TALVIKC reads and writes hold,
// field by field under the names their formats' owners give them (PCBoard,
// FrontDoor, the MZ header), with what TALVIKC keeps in each. The records
// are decoded by the program's own layout code, and names are found on the
// host as talvikc finds them, by the same lookup code. It never writes a
// file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "logoff/name_case.hpp"
#include "platform/posix/host_names.hpp"
#include "platform/shared/host.hpp"
#include "records/handoff_record.hpp"
#include "records/last_caller_record.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"

namespace {

using namespace talvikc;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: talvikc-inspect [--json] [--] FILE...\n"
    "       talvikc-inspect --help | --version\n"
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
    "                                    logoff run writes them, security\n"
    "                                    level, times on\n"
    "  LASTCALL.FD     or lastcall:PATH  the mailer's last inbound and last\n"
    "                                    outbound call, field by field\n"
    "\n"
    "  --json    one JSON object per file instead of text\n"
    "  --        every argument after it is a FILE\n"
    "\n"
    "Names are found as talvikc finds them: in any letter case, with \\ or /.\n"
    "Nothing is written. Exit code 0, 1 when a file cannot be read or the\n"
    "output cannot be written, 2 when a file or argument cannot be used.\n";

// Exit codes, the worst one wins.
constexpr int kOk = 0, kUnreadable = 1, kBadInput = 2;
int status = kOk;

void complain(int code, const std::string& file, const std::string& message)
{
    std::fprintf(stderr, "talvikc-inspect: %s: %s\n", file.c_str(), message.c_str());
    status = std::max(status, code);
}

// ---------------------------------------------------------------------------
// Fields, and the two ways of showing them

// A text as JSON: ASCII as it is, every other byte as \u00XX (each byte is
// one character of the file's code page).
std::string json_text(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// A text for the terminal: in quotes, unprintable bytes as \xNN.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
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

// One field: its name as the format's owner gives it (and where it lies),
// its value as JSON, as text, and what TALVIKC keeps there.
struct Field {
    std::string key;    // the JSON key
    std::string label;  // the name shown, with its offset
    std::string json;   // the value as JSON
    std::string text;   // the value as shown
    std::string note;   // what TALVIKC keeps there, if anything
};

Field number(std::string key, std::string label, long long value, std::string shown = "", std::string note = "")
{
    const std::string digits = std::to_string(value);
    return {std::move(key), std::move(label), digits, shown.empty() ? digits : digits + " " + shown, std::move(note)};
}

Field text(std::string key, std::string label, std::string_view value, std::string note = "")
{
    return {std::move(key), std::move(label), json_text(value), quoted(value), std::move(note)};
}

// A group of fields under a heading; a group may hold groups.
struct Group {
    std::string key;      // the JSON key, "" for the file's own object
    std::string heading;  // shown above the fields, "" for none
    std::vector<Field> fields;
    std::vector<Group> groups;
};

// A field without a label is for JSON alone: in text its heading says it.
void print_text(const Group& group, int indent)
{
    const std::string pad(indent, ' ');
    if (!group.heading.empty()) std::printf("%s%s\n", pad.c_str(), group.heading.c_str());
    const int inner = group.heading.empty() ? indent : indent + 2;
    std::size_t width = 0;
    for (const Field& f : group.fields) width = std::max(width, f.label.size());
    for (const Field& f : group.fields) {
        if (f.label.empty()) continue;
        std::string line = std::string(inner, ' ') + f.label + std::string(width - f.label.size() + 2, ' ') + f.text;
        if (!f.note.empty()) line += "   (TALVIKC: " + f.note + ")";
        std::printf("%s\n", line.c_str());
    }
    for (const Group& g : group.groups) print_text(g, inner);
}

std::string json_of(const Group& group)
{
    std::string out = "{";
    bool first = true;
    for (const Field& f : group.fields) {
        out += (first ? "" : ",") + json_text(f.key) + ":" + f.json;
        first = false;
    }
    // Groups with a key of the same name make a list, in order.
    for (std::size_t i = 0; i < group.groups.size();) {
        const std::string& key = group.groups[i].key;
        std::string list;
        std::size_t j = i;
        for (; j < group.groups.size() && group.groups[j].key == key; ++j) list += (j == i ? "" : ",") + json_of(group.groups[j]);
        out += (first ? "" : ",") + json_text(key) + ":" + (j - i > 1 || key.back() == 's' ? "[" + list + "]" : list);
        first = false;
        i = j;
    }
    return out + "}";
}

bool json_output = false;

void show(const Group& file)
{
    if (json_output) std::printf("%s\n", json_of(file).c_str());
    else print_text(file, 0);
}

// ---------------------------------------------------------------------------
// Reading

// The name found as talvikc finds it; refusals of the host end here with a
// message rather than with TALVIKC's failure report.
std::string looked_up;

fs::path host_path(const std::string& name)
{
    looked_up = name;
    const platform::posix::HostName& host = platform::posix::find_host_name(name);
    if (host.state == platform::posix::HostName::State::Found) return host.path;
    return name;  // not there: opening it says so
}

// One file, opened once: its size, and reads at any offset that give zeros
// where the file ends.
class InputFile {
public:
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
            const std::size_t got = std::fread(out, 1, size, file_);
            if (got == size || std::ferror(file_) == 0) return true;  // a short read: the end of the file
        }
        error = std::strerror(errno);
        return false;
    }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

bool open_and_read(InputFile& file, const std::string& name, std::uint64_t offset, std::uint8_t* out, std::size_t size)
{
    std::string error;
    if (file.open(host_path(name), error) && file.read(offset, out, size, error)) return true;
    complain(kUnreadable, name, error);
    return false;
}

std::string minute_text(std::int32_t minute)
{
    if (minute < 0 || minute > 1440) return "(not a minute of the day)";
    char text[16];
    std::snprintf(text, sizeof text, "(%02d:%02d)", minute / 60, minute % 60);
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
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

Group file_group(const std::string& name, const char* kind, const std::string& heading, std::uint64_t size)
{
    return {"", name + ": " + heading,
            {text("file", "", name), text("kind", "", kind), number("size", "", static_cast<long long>(size))},
            {}};
}

// ---------------------------------------------------------------------------
// The four files

void inspect_executable(const std::string& name)
{
    std::uint8_t header[kExecutableHeaderSize];
    InputFile file;
    if (!open_and_read(file, name, 0, header, sizeof header)) return;
    const std::uint64_t size = file.size();
    if (size < kExecutableHeaderSize)
        return complain(kBadInput, name, "too short for an MZ header (TALVIKC reports \"Input past end of file\")");
    Group out = file_group(name, "executable", "MZ executable, " + std::to_string(size) + " bytes", size);
    const std::uint16_t last_page_bytes = get_u16(header, 2), page_count = get_u16(header, 4);
    out.fields.push_back(text("signature", "signature (0)", std::string_view(reinterpret_cast<char*>(header), 2)));
    out.fields.push_back(number("bytes_in_last_page", "bytes in last page (2)", last_page_bytes));
    out.fields.push_back(number("pages", "pages (4)", page_count));
    const std::int32_t position = handoff_position_for(std::span<const std::uint8_t, 6>(header));
    if (position == 0) {
        show(out);
        const char* why = last_page_bytes > 511 ? "a last page of more than 511 bytes"
                          : page_count == 0     ? "no pages"
                                                : "a page count of 32,768 or more";
        return complain(kBadInput, name,
                        std::string("no MZ executable has ") + why +
                            ": no place for the hand-off record (TALVIKC reports \"Bad file format\")");
    }
    const std::uint64_t image = last_page_bytes == 0 ? page_count * 512ull : (page_count - 1) * 512ull + last_page_bytes;
    const std::uint64_t offset = static_cast<std::uint64_t>(position) - 1;
    out.fields.push_back(number("load_image_bytes", "load image", static_cast<long long>(image), "bytes"));
    out.fields.push_back(number("handoff_position", "hand-off record at", position,
                                "(file offsets " + std::to_string(offset) + " to " + std::to_string(offset + 3) + ")"));
    if (!executable_fits_record(position, static_cast<std::int32_t>(std::min<std::uint64_t>(size, INT32_MAX)))) {
        show(out);
        return complain(kBadInput, name,
                        std::to_string(size - offset - kHandoffRecordSize) +
                            " bytes lie behind the hand-off record (TALVIKC reports \"Bad file format\")");
    }
    if (size <= offset) {
        out.fields.push_back({"handoff_record", "hand-off record", "null",
                              "none stored yet (the file ends " + std::to_string(offset - size) + " bytes before it)",
                              ""});
        return show(out);
    }
    std::uint8_t bytes[kHandoffRecordSize];
    std::string error;
    if (!file.read(offset, bytes, sizeof bytes, error)) return complain(kUnreadable, name, error);
    const HandoffRecord record = decode_handoff_record(bytes);
    Group saved{"handoff_record", "hand-off record", {}, {}};
    saved.fields.push_back(number("user_record_number", "user record number", record.user_record_number,
                                  record.user_record_number > 0 ? "(a caller waits for the logoff run)"
                                                                : "(no caller waiting)"));
    saved.fields.push_back(number("logon_minute", "logon minute", record.logon_minute, minute_text(record.logon_minute)));
    if (size < offset + kHandoffRecordSize)
        saved.heading += " (the file ends inside it: the missing bytes read as zeros)";
    out.groups.push_back(saved);
    show(out);
}

void inspect_node_file(const std::string& name)
{
    std::uint8_t bytes[kNodeInfoSize];
    InputFile file;
    if (!open_and_read(file, name, 0, bytes, sizeof bytes)) return;
    const std::uint64_t size = file.size();
    const NodeInfo node = decode_node_info(bytes);
    Group out = file_group(name, "node",
                           "PCBoard node file, " + std::to_string(size) + " bytes" +
                               (size < kNodeInfoSize ? " (the missing bytes of the first 145 read as zeros)" : ""),
                           size);
    out.fields.push_back(number("user_record_number", "user record number (23)", node.user_record_number,
                                node.user_record_number > 0 ? "" : "(a logon run saves nothing)", "saved at logon"));
    out.fields.push_back(number("logon_minute", "logon minute (52)", node.logon_minute, minute_text(node.logon_minute),
                                "saved at logon"));
    show(out);
}

void inspect_user_record(const std::string& name, const std::string& record_text)
{
    char* end = nullptr;
    errno = 0;
    const long record_number = std::strtol(record_text.c_str(), &end, 10);
    if (record_text.empty() || *end != '\0' || errno != 0 || record_number < 1 || record_number > 32767)
        return complain(kBadInput, name, "needs a record number from 1 to 32767, as in USERS:17");
    std::uint8_t bytes[kUserRecordReadSize];
    InputFile file;
    const std::uint64_t offset = (static_cast<std::uint64_t>(record_number) - 1) * kUserRecordLength;
    if (!open_and_read(file, name, offset, bytes, sizeof bytes)) return;
    const std::uint64_t size = file.size();
    Group out = file_group(name, "users",
                           "PCBoard USERS record " + std::to_string(record_number) + ", bytes " +
                               std::to_string(offset) + " to " + std::to_string(offset + 398) +
                               (offset >= size ? " (beyond the end of the file: all zeros)" : ""),
                           size);
    out.fields.push_back(number("record", "", record_number));
    const UserRecord stored = decode_user_record(bytes);
    UserRecord mixed = stored;
    const std::size_t name_length = normalise_name(mixed);
    const std::size_t city_length = normalise_city(mixed);
    const auto texts = [](const char* key, const char* label, std::string_view as_stored, std::string_view as_written,
                          const char* where) {
        Group g{key, label, {}, {}};
        g.fields.push_back(text("stored", "stored", as_stored));
        g.fields.push_back(text("logoff", "logoff run writes", as_written, where));
        g.fields.push_back(number("length", "length", static_cast<long long>(as_written.size())));
        return g;
    };
    out.groups.push_back(texts("name", "name (0)", {stored.name.data(), stored.name.size()},
                               {mixed.name.data(), name_length}, "into LASTCALL.FD's system name"));
    out.groups.push_back(texts("city", "city (25)", {stored.city.data(), stored.city.size()},
                               {mixed.city.data(), city_length}, "into LASTCALL.FD's location"));
    out.fields.push_back(number("security_level", "security level (107)", stored.carried_byte, "",
                                "into LASTCALL.FD's zone"));
    out.fields.push_back(number("times_on", "times on (108)", static_cast<std::uint16_t>(stored.carried_word), "",
                                "into LASTCALL.FD's net"));
    show(out);
}

void inspect_last_caller_file(const std::string& name)
{
    std::uint8_t bytes[2 * kLastCallerRecordSize];
    InputFile file;
    if (!open_and_read(file, name, 0, bytes, sizeof bytes)) return;
    const std::uint64_t size = file.size();
    Group out = file_group(name, "lastcall",
                           "FrontDoor last-caller file, " + std::to_string(size) + " bytes" +
                               (size < sizeof bytes ? " (the missing bytes of the first two records read as zeros)"
                                                    : ""),
                           size);
    for (std::size_t r = 0; r < 2; ++r) {
        const std::size_t first = r * kLastCallerRecordSize;
        LastCallerRecord record;
        std::copy_n(bytes + first, kLastCallerRecordSize, record.begin());
        const LastCallerFields f = decode_last_caller_record(record);
        const bool written = r == 1;  // the record TALVIKC fills
        Group g{"records",
                "record " + std::to_string(r + 1) + " (bytes " + std::to_string(first) + " to " +
                    std::to_string(first + kLastCallerRecordSize - 1) + "): last " +
                    (written ? "outbound call, which TALVIKC fills" : "inbound call, left alone by TALVIKC"),
                {},
                {}};
        g.fields.push_back(number("record", "", static_cast<long long>(r + 1)));
        g.fields.push_back(text("call", "", written ? "last outbound call" : "last inbound call"));
        // A length-prefixed text: shown up to its length; in JSON also the
        // whole field as stored.
        const auto prefixed = [](const char* key, const char* label, std::string_view field, std::uint8_t length,
                                 const char* note) {
            const std::string_view shown = field.substr(0, std::min<std::size_t>(length, field.size()));
            Field result = text(key, label, shown, note);
            result.text += " (length " + std::to_string(length) + (length > field.size() ? ", longer than the field" : "") + ")";
            result.json = json_of({"", "",
                                   {text("text", "", shown), number("length", "", length), text("stored", "", field)},
                                   {}});
            return result;
        };
        g.fields.push_back(prefixed("system_name", "system name (0)", {f.name.data(), f.name.size()}, f.name_length,
                                    written ? "the caller's name" : ""));
        g.fields.push_back(prefixed("location", "location (31)", {f.city.data(), f.city.size()}, f.city_length,
                                    written ? "the caller's city" : ""));
        // The address words are unsigned, as the mailer reads them.
        g.fields.push_back(number("zone", "zone (72)", get_u16(record, kCarriedByteField), "", written ? "security level" : ""));
        g.fields.push_back(number("net", "net (74)", get_u16(record, kCarriedWordField), "", written ? "times on" : ""));
        g.fields.push_back(number("node", "node (76)", get_u16(record, kMinutesOnlineField), "", written ? "minutes online" : ""));
        g.fields.push_back(number("point", "point (78)", get_u16(record, kFrontDoorBytesField), "",
                                  written ? "kept as it was" : ""));
        g.fields.push_back(number("time", "time (80)", f.system_time, "= " + seconds_text(f.system_time) + " (local)",
                                  written ? "the time of the logoff run" : ""));
        out.groups.push_back(g);
    }
    show(out);
}

std::string upper(std::string text)
{
    for (char& c : text) c = to_upper(c);
    return text;
}

void inspect(const std::string& argument)
{
    // An explicit kind: exe:PATH, node:PATH, users:PATH:N, lastcall:PATH.
    std::string kind, rest = argument;
    for (const char* prefix : {"exe:", "node:", "users:", "lastcall:"}) {
        if (argument.rfind(prefix, 0) == 0) {
            kind = std::string(prefix, std::strlen(prefix) - 1);
            rest = argument.substr(std::strlen(prefix));
        }
    }
    const std::size_t colon = rest.rfind(':');
    const std::string base = upper(fs::path(rest.substr(0, colon)).filename().string());
    if (kind.empty()) {
        const std::string whole = upper(fs::path(rest).filename().string());
        if (whole.size() > 4 && whole.substr(whole.size() - 4) == ".EXE") kind = "exe";
        else if (whole == "PCBOARD.SYS") kind = "node";
        else if (whole.rfind("LASTCALL.", 0) == 0) kind = "lastcall";
        else if (base.rfind("USERS", 0) == 0) kind = "users";
        else return complain(kBadInput, argument, "cannot tell what file this is; name it as exe:, node:, users: or lastcall:");
    }
    if (kind == "users") {
        if (colon == std::string::npos) return complain(kBadInput, argument, "needs a record number, as in USERS:17");
        return inspect_user_record(rest.substr(0, colon), rest.substr(colon + 1));
    }
    if (kind == "exe") inspect_executable(rest);
    else if (kind == "node") inspect_node_file(rest);
    else inspect_last_caller_file(rest);
}

}  // namespace

// The lookup code ends a lookup that the host refuses through the
// platform's failure report; here that is a message and exit code 1.
[[noreturn]] void talvikc::platform::fail(Failure failure)
{
    complain(kUnreadable, looked_up, std::string(failure_text(failure)));
    std::fflush(stdout);
    std::exit(status);
}

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? kOk : kUnreadable;
        } else if (options && argument == "--version") {
            std::puts("talvikc-inspect 1.3");
            return std::fflush(stdout) == 0 ? kOk : kUnreadable;
        } else if (options && argument == "--json") {
            json_output = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            complain(kBadInput, argument, "no such option (see --help)");
            return status;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0 && !json_output) std::printf("\n");
        inspect(files[i]);
    }
    // A failed write of what was shown is a failure, as it is for cat.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        complain(kUnreadable, "standard output", std::strerror(errno));
    }
    return status;
}
