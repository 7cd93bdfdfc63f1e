// The four files, field by field: the MZ header and the hand-off record of
// TALVIKC.EXE, PCBOARD.SYS, a USERS record, the two records of LASTCALL.FD.
#include "inspect/inspect_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/tool_host.hpp"
#include "logoff/clock_arithmetic.hpp"
#include "logoff/name_case.hpp"
#include "platform/platform.hpp"
#include "records/handoff_record.hpp"
#include "records/last_caller_record.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"
#include "text/decimal_text.hpp"
#include "version/version.hpp"

namespace talvikc::inspect {
namespace {

using platform::Failure;
using platform::failure_text;

// "(TALVIKC reports "Bad file format")"
std::string reports(Failure failure) { return "(TALVIKC reports \"" + std::string(failure_text(failure)) + "\")"; }

using tools::InputFile;

// The report's start: the file's name, kind and size for JSON, and the
// heading that says them in text.
Report begin(const std::string& name, const char* kind, const std::string& heading, std::uint64_t size)
{
    Report r;
    r.file = name;
    r.group = {"", name + ": " + heading,
               {text("file", "", name), text("kind", "", kind), number("size", "", static_cast<long long>(size))},
               {}};
    // Set by begin() but not by refuse(), so a report whose file could not be opened or read keeps
    // the default. failed() leaves the flag alone, and a failure found after begin() still carries
    // it.
    r.shown = true;
    return r;
}

// Takes the report by value and changes just the code and the error. Fields and groups gathered
// before the failure therefore stay in the result, and callers test for refusals after adding what
// they can already show.
Report failed(Report r, int code, std::string error)
{
    r.code = code;
    r.error = std::move(error);
    return r;
}

// Opens the file and reads `size` bytes at `offset`, or says why not.
bool open_and_read(InputFile& file, const std::string& name, std::uint64_t offset, std::uint8_t* out, std::size_t size,
                   Report& refused)
{
    // Filled by whichever of open and read fails; the && keeps read from running on a file that
    // did not open. The Windows read fills the buffer with zeros first and counts a read past the
    // end as success, so true here does not mean that `size` bytes exist. Callers compare
    // file.size() themselves. The file stays open for their later reads.
    std::string error;
    if (file.open(name, error) && file.read(offset, out, size, error)) return true;
    refused = refuse(name, kUnreadable, error);
    return false;
}

// PCBoard's times on is a signed word that FrontDoor's net holds as an
// unsigned one: a count of 32,768 or more, which PCBoard keeps as a
// negative number, is shown so by the logoff run.
std::string signed_note(std::int16_t word)
{
    // A stored count of 40,000 arrives here as 40,000 - 65,536 = -25,536, and the note gives that
    // negative figure. Zero and positive words get no note.
    return word < 0 ? "(the logoff run shows it as " + std::to_string(word) + ")" : "";
}

// hh:mm for a minute of the day, else the number.
std::string clock_of(std::int32_t minute)
{
    // The range test comes before the formatting, so a damaged minute such as 2000 is shown as
    // "minute 2000" and is not handed to clock_minute_text.
    if (!is_minute_of_day(minute)) return "minute " + std::to_string(minute);
    // The text object is local, so its view is copied into a string before the function returns.
    const ClockMinuteText text = clock_minute_text(minute);
    return std::string(text.view());
}

// The note beside a raw minute: 754 gives "(12:34)". The range is tested here as well, so that a
// bad value gets its own words and clock_of's fallback is not reached.
std::string minute_text(std::int32_t minute)
{
    return is_minute_of_day(minute) ? "(" + clock_of(minute) + ")" : "(not a minute of the day)";
}

// A count of seconds since 1970 as the date and time it stands for, by the
// calendar the logoff run counts them with.
std::string seconds_text(std::int32_t seconds)
{
    // Division that rounds down, since C++ rounds toward zero. One second before 1970 is -1: (-1 -
    // 86399) / 86400 = -1 day, and the rest below becomes 86,399, which is 23:59:59 of the day
    // before. The LL constant widens the sum, so the lowest 32-bit value does not overflow.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399LL) / 86400;
    // Between 0 and 86,399 for either sign, because the days were rounded down.
    const std::int64_t rest = seconds - days * 86400;
    const std::int32_t day_number = static_cast<std::int32_t>(kDayNumber1970 + days);
    // The lowest 32-bit count falls in December 1901 and the highest in January 2038, so starting
    // at 1901 reaches each possible input and the year loop takes at most 137 steps. A wider count
    // of seconds would need another start.
    std::int32_t year = 1901, month = 1;
    while (DayNumber(year + 1, 1, 1) <= day_number) ++year;
    while (month < 12 && DayNumber(year, month + 1, 1) <= day_number) ++month;
    // The first of the month is day 1, hence the + 1.
    const std::int32_t day = day_number - DayNumber(year, month, 1) + 1;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", year, month, day,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

// What an executable that TALVIKC refuses is, as the program's own note
// says it, and the fix.
std::string kind_of(InputFile& file, std::uint64_t size)
{
    std::uint8_t head[kExecutableHeadSize] = {};
    // The bytes the file really holds, at most the buffer's size. Passing this length on keeps the
    // zeros that pad a short file from being taken for its content.
    const std::size_t held = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof head));
    std::string error;
    if (!file.read(0, head, held, error)) return "TALVIKC cannot use it";
    // The offset comes out of the file itself, so it may point anywhere. The next step therefore
    // compares it with the head and the file size before reading there.
    const std::uint32_t at = new_header_offset(std::span<const std::uint8_t>(head, held));
    std::uint8_t pe[4] = {};
    const bool has_pe = at >= kExecutableHeadSize && at + 4 <= size && file.read(at, pe, sizeof pe, error);
    // Without signature bytes the second span is empty, which tells executable_kind that none were
    // read; the four zeros of the array are not passed as content.
    const ExecutableKind kind =
        executable_kind(std::span<const std::uint8_t>(head, held), std::span<const std::uint8_t>(pe, has_pe ? 4 : 0));
    // The enum value is the index, so the texts must stay in the order of ExecutableKind.
    return kExecutableKindTexts[static_cast<int>(kind)];
}

// Starts with a colon because it is joined to the end of a refusal message.
constexpr const char* kCopyTheProgram = ": copy the DOS TALVIKC.EXE of the release into its directory";

}  // namespace

// A report for a file about which nothing more can be said: the name is its one field, without
// kind or size. It serves unreadable files, bad arguments and files too short to begin a report
// on.
Report refuse(const std::string& name, int code, const std::string& error)
{
    Report r;
    r.file = name;
    r.group.fields.push_back(text("file", "", name));
    return failed(std::move(r), code, error);
}

// Goes from the header to the hand-off record's place and then to the record, stopping at the
// first step that fails. The order matters: the place is computed from header fields, so the
// header must have passed header_refusal first, and the record is read once the file is known to
// reach it.
Report inspect_executable(const std::string& name)
{
    std::uint8_t header[kExecutableHeaderSize];
    InputFile file;
    Report r;
    if (!open_and_read(file, name, 0, header, sizeof header, r)) return r;
    const std::uint64_t size = file.size();
    // open_and_read succeeds on a short file and leaves zeros in the header, so the length has to
    // be tested before a field is decoded. The inner refuse supplies the name and the outer failed
    // the message.
    if (size < kExecutableHeaderSize)
        return failed(refuse(name, kBadInput, ""), kBadInput,
                      "too short for an MZ header " + reports(Failure::InputPastEndOfFile));
    // TALVIKC reads any header; only one that starts "MZ" is headed as one.
    const bool mz = header[0] == 'M' && header[1] == 'Z';
    r = begin(name, "executable",
              std::string(mz ? "MZ executable, " : "not an MZ executable (no \"MZ\" at its start), ") +
                  std::to_string(size) + " bytes",
              size);
    // A span of fixed length, as the header functions below take it; it refers to the local array
    // and copies nothing.
    const std::span<const std::uint8_t, kExecutableHeaderSize> fields(header);
    // The length 2 is given because the signature has no terminating zero in the header.
    r.group.fields.push_back(stored_text("signature", at_offset("signature", kSignatureOffset),
                                  std::string_view(reinterpret_cast<char*>(header), 2)));
    r.group.fields.push_back(number("bytes_in_last_page", at_offset("bytes in last page", kLastPageBytesOffset),
                                    get_u16(fields, kLastPageBytesOffset)));
    r.group.fields.push_back(number("pages", at_offset("pages", kPageCountOffset), get_u16(fields, kPageCountOffset)));
    // Tested after the three fields are added, so a refused header still shows the values that
    // caused the refusal.
    const HeaderRefusal refusal = header_refusal(fields);
    if (refusal != HeaderRefusal::None)
        return failed(r, kBadInput,
                      kind_of(file, size) + " (no MZ executable has " + kHeaderRefusalTexts[static_cast<int>(refusal)] +
                          "): no place for the hand-off record " + reports(Failure::BadFileFormat) + kCopyTheProgram);
    const std::int32_t position = handoff_position_for(fields);
    // The position counts from 1 and file offsets from 0: position 1025 is offset 1024.
    const std::uint64_t offset = static_cast<std::uint64_t>(position) - 1;
    r.group.fields.push_back(number("load_image_bytes", "load image", load_image_size(fields), "bytes"));
    // The range names the record's last byte, hence the - 1. The distance behind the load image is
    // the gap between the image's end and the record.
    r.group.fields.push_back(number("handoff_offset", "hand-off record at", static_cast<long long>(offset),
                                    "(file offsets " + std::to_string(offset) + " to " +
                                        std::to_string(offset + kHandoffRecordSize - 1) + ", " +
                                        std::to_string(offset - load_image_size(fields)) +
                                        " bytes behind the load image)"));
    // The size is capped at INT32_MAX before the cast, since a file of 2 GB or more would
    // otherwise turn negative. The message's subtraction is unsigned and has meaning only for a
    // file that reaches beyond the record's end.
    if (!executable_fits_record(position, static_cast<std::int32_t>(std::min<std::uint64_t>(size, INT32_MAX))))
        return failed(r, kBadInput,
                      kind_of(file, size) + " (" + std::to_string(size - offset - kHandoffRecordSize) +
                          " bytes lie behind the hand-off record) " + reports(Failure::BadFileFormat) +
                          kCopyTheProgram);
    // A file that ends before the record or exactly where it would start holds no byte of it. This
    // is a normal state, so the report returns without an error code. The field is built by hand
    // to give JSON a null in place of a number.
    if (size <= offset) {
        r.group.fields.push_back({"handoff_record", "hand-off record", "null",
                                  "none stored yet (the file ends " + std::to_string(offset - size) +
                                      " bytes before it): nobody waiting",
                                  ""});
        r.brief = "nobody waiting";
        return r;
    }
    std::uint8_t bytes[kHandoffRecordSize];
    std::string error;
    // A record cut off by the end of the file is read too, its missing bytes as zeros; `whole`
    // below tells the two cases apart.
    if (!file.read(offset, bytes, sizeof bytes, error)) return failed(r, kUnreadable, error);
    const HandoffRecord record = decode_handoff_record(bytes);
    Group saved{"handoff_record", "hand-off record", {}, {}};
    // Part of a record is nobody, as the logoff run reads it: only a logon
    // run whose write failed leaves one.
    const bool whole = size >= offset + kHandoffRecordSize;
    // Both conditions are needed: a cut-off record can still hold a positive number in its first
    // bytes, and it must count as nobody.
    const bool waiting = whole && record.user_record_number > 0;
    // The stored number is shown even when nobody waits, so that the note and the bytes can be
    // compared.
    saved.fields.push_back(number("user_record_number", "user record number", record.user_record_number,
                                  waiting ? "(a caller waits for the logoff run)" : "(nobody waiting)"));
    saved.fields.push_back(number("logon_minute", "logon minute", record.logon_minute,
                                  waiting ? minute_text(record.logon_minute) : "(nobody waiting)"));
    // The file ends behind the record's first byte here, as the earlier return took the other
    // case, so the count held is at least 1.
    if (!whole)
        saved.heading += " (the file holds " + std::to_string(size - offset) + " of its " +
                         std::to_string(kHandoffRecordSize) +
                         " bytes, left by a logon run that failed: nobody waiting)";
    r.brief = waiting ? "caller " + std::to_string(record.user_record_number) + " waiting, logged on at " +
                            clock_of(record.logon_minute)
                      : "nobody waiting";
    // Added last because the group is copied: a change to the heading after this would not reach
    // the report.
    r.group.groups.push_back(saved);
    return r;
}

// A file that is short or names nobody is not refused here; the heading, notes and brief say so
// and the code stays as begin() left it. names_caller decides both the note and the brief, so the
// two agree.
Report inspect_node_file(const std::string& name)
{
    std::uint8_t bytes[kNodeInfoSize];
    InputFile file;
    Report r;
    if (!open_and_read(file, name, 0, bytes, sizeof bytes, r)) return r;
    const std::uint64_t size = file.size();
    const NodeInfo node = decode_node_info(bytes);
    // Limited to the structure's size before the narrowing cast, so a huge file cannot wrap to a
    // small count.
    const auto held = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kNodeInfoSize));
    r = begin(name, "node",
              "PCBoard node file, " + std::to_string(size) + " bytes" +
                  (size < kNodeInfoSize ? " (the missing bytes of the first " + std::to_string(kNodeInfoSize) +
                                              " read as zeros)"
                                        : ""),
              size);
    // The note tests in order: a caller is named, else the file is too short for the needed
    // fields, else the record itself names nobody. A short file thus gets the reason of its
    // length.
    r.group.fields.push_back(
        number("user_record_number", at_offset("user record number", kNodeUserRecordOffset), node.user_record_number,
               names_caller(node, held) ? ""
               : held < kNodeInfoNeeded ? "(the file ends before the logon minute: a logon run saves nothing)"
                                        : "(names nobody: a logon run saves nothing)",
               "saved at logon"));
    r.group.fields.push_back(number("logon_minute", at_offset("logon minute", kNodeLogonMinuteOffset),
                                    node.logon_minute, minute_text(node.logon_minute), "saved at logon"));
    r.brief = names_caller(node, held) ? "names caller " + std::to_string(node.user_record_number) +
                                             ", logged on at " + clock_of(node.logon_minute)
                                       : "names nobody";
    return r;
}

// Shows the name and city twice, as stored and as the logoff run would write them, to make visible
// what normalising changes. A record beyond the end of the file is reported without an error; a
// record that fails user_record_refusal is an error but keeps its fields.
Report inspect_user_record(const std::string& name, const std::string& record_text)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look bad.
    errno = 0;
    const long record_number = std::strtol(record_text.c_str(), &end, 10);
    // `end` stops at the first character that is no digit, so "17x" is refused. strtol itself
    // skips leading blanks and takes a sign; the range test then drops zero and negatives.
    if (record_text.empty() || *end != '\0' || errno != 0 || record_number < 1 || record_number > 32767)
        return refuse(name, kBadInput, "needs a record number from 1 to 32767, as in USERS:17");
    std::uint8_t bytes[kUserRecordReadSize];
    InputFile file;
    Report r;
    // Records count from 1 and follow one another without a header: record 17 starts at 16 * 400 =
    // 6400. The step is the full record length, one byte more than is read.
    const std::uint64_t offset = (static_cast<std::uint64_t>(record_number) - 1) * kUserRecordLength;
    if (!open_and_read(file, name, offset, bytes, sizeof bytes, r)) return r;
    const std::uint64_t size = file.size();
    // The comparison guards the unsigned subtraction, which would wrap to a huge number for a
    // record beyond the end.
    const auto held =
        static_cast<std::uint32_t>(size > offset ? std::min<std::uint64_t>(size - offset, kUserRecordReadSize) : 0);
    // The run reads the first 399 bytes of the 400-byte record: its last
    // byte is no field of the program's.
    r = begin(name, "users",
              "PCBoard USERS record " + std::to_string(record_number) + ", bytes " + std::to_string(offset) + " to " +
                  std::to_string(offset + kUserRecordReadSize - 1) + " (the " +
                  std::to_string(kUserRecordReadSize) + " bytes a logoff run reads of the " +
                  std::to_string(kUserRecordLength) + "-byte record" +
                  (held == 0 ? "; beyond the end of the file: a logoff run transfers nobody"
                   : held < kUserRecordReadSize
                       ? "; the file holds " + std::to_string(held) + " of them, the rest reads as zeros"
                       : "") +
                  ")",
              size);
    r.group.fields.push_back(number("record", "", record_number));
    r.group.fields.push_back({"beyond_end", "", held == 0 ? "true" : "false", "", ""});
    r.group.fields.push_back(number("bytes_held", "", held));
    // The buffer holds nothing but padding here, so decoding would show an empty caller as if one
    // were stored.
    if (held == 0) return r;
    const UserRecord stored = decode_user_record(bytes);
    // The normalising functions change their argument, so they work on a copy and `stored` keeps
    // the bytes as the file has them. The lengths they return mark how much of each array is used.
    UserRecord mixed = stored;
    const std::size_t name_length = normalise_name(mixed);
    const std::size_t city_length = normalise_city(mixed);
    // Builds one group for a text in both forms. The length is that of the written form, not of
    // the stored field.
    const auto texts = [](const char* key, std::string label, std::string_view as_stored, std::string_view as_written,
                          const char* where) {
        Group g{key, std::move(label), {}, {}};
        g.fields.push_back(stored_text("stored", "stored", as_stored));
        g.fields.push_back(stored_text("logoff", "logoff run writes", as_written, where));
        g.fields.push_back(number("length", "length", static_cast<long long>(as_written.size())));
        return g;
    };
    r.group.groups.push_back(texts("name", at_offset("name", kUserNameOffset), {stored.name.data(), stored.name.size()},
                                   {mixed.name.data(), name_length}, "into LASTCALL.FD's system name"));
    r.group.groups.push_back(texts("city", at_offset("city", kUserCityOffset), {stored.city.data(), stored.city.size()},
                                   {mixed.city.data(), city_length}, "into LASTCALL.FD's location"));
    r.group.fields.push_back(number("security_level", at_offset("security level", kSecurityLevelOffset),
                                    stored.security_level, "", "into LASTCALL.FD's zone"));
    // Shown as the unsigned word that ends up in the net field: a stored -25,536 reads 40,000, and
    // signed_note adds the negative figure.
    r.group.fields.push_back(number("times_on", at_offset("times on", kTimesOnOffset),
                                    static_cast<std::uint16_t>(stored.times_on), signed_note(stored.times_on),
                                    "into LASTCALL.FD's net"));
    r.brief = "record " + std::to_string(record_number) + ": " + text("", "", {mixed.name.data(), name_length}).text +
              ", " + text("", "", {mixed.city.data(), city_length}).text;
    // Judged last, so that the fields and the brief of a refused record are still there to explain
    // the refusal. `held` goes along because the padded buffer alone does not show how much was
    // read.
    const UserRecordRefusal refusal = user_record_refusal(bytes, held);
    if (refusal != UserRecordRefusal::None)
        return failed(r, kBadInput,
                      "record " + std::to_string(record_number) + " is no PCBoard user record of 400 bytes: " +
                          kUserRecordRefusalTexts[static_cast<int>(refusal)] + " " + reports(Failure::BadFileFormat));
    return r;
}

namespace {

// A length-prefixed text: shown up to its length; in JSON also the whole
// field as stored.
Field prefixed(const char* key, std::string label, std::string_view field, std::uint8_t length, const char* note)
{
    // The length byte comes from the file and may exceed the field, so it is cut to the field's
    // size; the line's text then says "longer than the field".
    const std::string_view shown = field.substr(0, std::min<std::size_t>(length, field.size()));
    Field result = text(key, std::move(label), shown, note);
    result.text +=
        " (length " + std::to_string(length) + (length > field.size() ? ", longer than the field" : "") + ")";
    // Replaces the plain JSON that text() made with an object of the shown text, the raw length
    // and the full field, so bytes behind the length are not lost.
    result.json = json_of(
        {"", "", {stored_text("text", "", shown), number("length", "", length), stored_text("stored", "", field)}, {}});
    return result;
}

// Takes index 0 for the inbound record and 1 for the outbound one. Labels give offsets within the
// record, while the heading gives the record's place in the file.
Group last_caller_group(const LastCallerRecord& f, std::size_t index)
{
    const std::size_t first = index * kLastCallerRecordSize;
    const bool written = index == 1;  // the record TALVIKC fills
    // The notes say where the logoff run's values come from, so they stay empty for the inbound
    // record, which it does not fill.
    const auto note = [&](const char* what) { return written ? what : ""; };
    Group g{"records",
            "record " + std::to_string(index + 1) + " (bytes " + std::to_string(first) + " to " +
                std::to_string(first + kLastCallerRecordSize - 1) + "): last " +
                (written ? "outbound call, which TALVIKC fills" : "inbound call, left alone by TALVIKC"),
            {},
            {},
            true};
    g.fields.push_back(number("record", "", static_cast<long long>(index + 1)));
    g.fields.push_back(text("call", "", written ? "last outbound call" : "last inbound call"));
    g.fields.push_back(prefixed("system_name", at_offset("system name", kSystemNameLengthOffset),
                                {f.system_name.data(), f.system_name.size()}, f.system_name_length,
                                note("the caller's name")));
    g.fields.push_back(prefixed("location", at_offset("location", kLocationLengthOffset),
                                {f.location.data(), f.location.size()}, f.location_length, note("the caller's city")));
    g.fields.push_back(number("zone", at_offset("zone", kZoneOffset), f.zone, "", note("security level")));
    // The signed note belongs to the outbound record alone, where net holds PCBoard's times on; in
    // the inbound record the number is shown without it.
    g.fields.push_back(number("net", at_offset("net", kNetOffset), f.net,
                              written ? signed_note(static_cast<std::int16_t>(f.net)) : "", note("times on")));
    g.fields.push_back(number("node", at_offset("node", kNodeOffset), f.node, "", note("minutes online")));
    g.fields.push_back(number("point", at_offset("point", kPointOffset), f.point, "", note("kept as it was")));
    g.fields.push_back(number("time", at_offset("time", kTimeOffset), f.time, "= " + seconds_text(f.time) + " (local)",
                              note("the time of the logoff run")));
    return g;
}

}  // namespace

// Shows both records first and then judges the file by the first one alone, so a refused file
// still carries the decoded fields in its report.
Report inspect_last_caller_file(const std::string& name)
{
    std::uint8_t bytes[2 * kLastCallerRecordSize];
    InputFile file;
    Report r;
    if (!open_and_read(file, name, 0, bytes, sizeof bytes, r)) return r;
    const std::uint64_t size = file.size();
    r = begin(name, "lastcall",
              "FrontDoor last-caller file, " + std::to_string(size) + " bytes" +
                  (size < sizeof bytes ? " (the missing bytes of the first two records read as zeros)" : ""),
              size);
    for (std::size_t index = 0; index < 2; ++index) {
        // Each record gets its own fixed-length view: the second begins one record size into the
        // buffer, which is exactly two records long.
        const std::span<const std::uint8_t, kLastCallerRecordSize> record(bytes + index * kLastCallerRecordSize,
                                                                          kLastCallerRecordSize);
        const LastCallerRecord fields = decode_last_caller_record(record);
        r.group.groups.push_back(last_caller_group(fields, index));
        if (index == 1)
            r.brief = "last outbound call: " +
                      text("", "", std::string_view(fields.system_name.data(), fields.system_name.size())
                                       .substr(0, std::min<std::size_t>(fields.system_name_length, kSystemNameWidth)))
                          .text;
    }
    // Counts the bytes of the first record only. A file of just one record therefore passes with a
    // full count, and its second record is shown from zeros.
    const auto held = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kLastCallerRecordSize));
    const LastCallerRefusal refusal =
        first_record_refusal(std::span<const std::uint8_t, kLastCallerRecordSize>(bytes, kLastCallerRecordSize), held);
    if (refusal != LastCallerRefusal::None)
        return failed(r, kBadInput,
                      std::string("not a FrontDoor last-caller file: ") +
                          kLastCallerRefusalTexts[static_cast<int>(refusal)] + " " + reports(Failure::BadFileFormat));
    return r;
}

}  // namespace talvikc::inspect
