// The hand-off record: the four bytes that carry a caller from the logon
// run to the logoff run, kept inside TALVIKC.EXE behind its load image,
// and the rule that places them there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/little_endian.hpp"

namespace talvikc {

// The executable that holds the record: always this name in the current
// directory (PCBoard's), never the path the program was started by, since
// the record belongs to the directory.
inline constexpr char kExecutableName[] = "TALVIKC.EXE";

struct HandoffRecord {
    std::int16_t user_record_number = 0;  // 1 and up: a caller waits; 0 or less: nobody
    std::int16_t logon_minute = 0;        // minute of the day, as PCBoard gave it
};

// hour * 60 + minute of a time of day: 0 to 1,439. A logon minute outside
// them comes from a node file that names nobody, such as the blanks that
// fill PCBOARD.SYS while no caller is on line.
constexpr bool is_minute_of_day(std::int32_t minute) { return static_cast<std::uint32_t>(minute) < 1440; }

inline constexpr std::size_t kHandoffRecordSize = 4;
inline constexpr std::size_t kExecutableHeaderSize = 6;  // signature, last_page_bytes, page_count

constexpr HandoffRecord decode_handoff_record(std::span<const std::uint8_t, kHandoffRecordSize> bytes)
{
    return {get_i16(bytes, 0), get_i16(bytes, 2)};
}

constexpr std::array<std::uint8_t, kHandoffRecordSize> encode_handoff_record(HandoffRecord record)
{
    std::array<std::uint8_t, kHandoffRecordSize> bytes{};
    put_i16(bytes, 0, record.user_record_number);
    put_i16(bytes, 2, record.logon_minute);
    return bytes;
}

// The fields of the MZ header that place the record, at their offsets.
inline constexpr std::size_t kSignatureOffset = 0, kLastPageBytesOffset = 2, kPageCountOffset = 4;

// Why a header gives the record no place: no well-formed MZ executable has
// a last page of more than 511 bytes, no pages at all, or a page count of
// 32,768 or more.
enum class HeaderRefusal : std::uint8_t { None, LastPageTooLong, NoPages, TooManyPages };
inline constexpr const char* kHeaderRefusalTexts[] = {
    "", "a last page of more than 511 bytes", "no pages", "a page count of 32,768 or more"};

constexpr HeaderRefusal header_refusal(std::span<const std::uint8_t, kExecutableHeaderSize> header)
{
    const std::uint16_t last_page_bytes = get_u16(header, kLastPageBytesOffset);
    const std::uint16_t page_count = get_u16(header, kPageCountOffset);
    return last_page_bytes > 511 ? HeaderRefusal::LastPageTooLong
           : page_count == 0     ? HeaderRefusal::NoPages
           : page_count >= 32768 ? HeaderRefusal::TooManyPages
                                 : HeaderRefusal::None;
}

// The load image's size in bytes, as the header gives it (header
// included); 0 for a refused header. A last page of 0 bytes is a full one.
constexpr std::int32_t load_image_size(std::span<const std::uint8_t, kExecutableHeaderSize> header)
{
    if (header_refusal(header) != HeaderRefusal::None) return 0;
    const std::int32_t last_page_bytes = get_u16(header, kLastPageBytesOffset);
    const std::int32_t page_count = get_u16(header, kPageCountOffset);
    return last_page_bytes == 0 ? page_count * 512 : (page_count - 1) * 512 + last_page_bytes;
}

// Where the record lies, as a 1-based position in the executable; 0 for a
// refused header.
//
// The position is the image size plus 1,024 rather than the byte right
// behind the image. It is part of the file's format: a TALVIKC.EXE that
// holds a waiting caller keeps it there, every build and talvikc-inspect
// look for it there, and 1,023 unwritten bytes lie between image and
// record.
inline constexpr std::int32_t kRecordDistance = 1024;

constexpr std::int32_t handoff_position_for(std::span<const std::uint8_t, kExecutableHeaderSize> header)
{
    const std::int32_t image = load_image_size(header);
    return image == 0 ? 0 : image + kRecordDistance;
}

// What a file named TALVIKC.EXE that the store cannot use is, as far as
// its first bytes tell, for the sysop who copied it there: another DOS
// program, a Windows program (an MZ stub whose header points to "PE"), a
// Unix program (ELF), a script or batch file (text), or none of them.
enum class ExecutableKind : std::uint8_t { DosProgram, WindowsProgram, UnixProgram, Script, NotAProgram };
inline constexpr const char* kExecutableKindTexts[] = {
    "a DOS program, but not this one", "a Windows program, not the DOS program",
    "a Unix program, not the DOS program", "a script or batch file, not a program", "not a DOS program"};

// The bytes a look at the kind reads from the start of the file, and the
// offset of an MZ header's pointer to a Windows header.
inline constexpr std::size_t kExecutableHeadSize = 64;
inline constexpr std::size_t kNewHeaderPointerOffset = 0x3C;

// `head`: the first bytes of the file (fewer where it is shorter);
// `new_header`: the 4 bytes at the offset that kNewHeaderPointerOffset
// holds, where the file has them (else empty).
constexpr ExecutableKind executable_kind(std::span<const std::uint8_t> head, std::span<const std::uint8_t> new_header)
{
    const auto starts_with = [head](std::string_view text) {
        if (head.size() < text.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (head[i] != static_cast<std::uint8_t>(text[i])) return false;
        return true;
    };
    if (starts_with("MZ") || starts_with("ZM")) {
        const bool pe = new_header.size() == 4 && new_header[0] == 'P' && new_header[1] == 'E' &&
                        new_header[2] == 0 && new_header[3] == 0;
        return pe ? ExecutableKind::WindowsProgram : ExecutableKind::DosProgram;
    }
    if (starts_with("\x7F" "ELF")) return ExecutableKind::UnixProgram;
    if (head.empty()) return ExecutableKind::NotAProgram;
    // Text: a script's "#!", a batch file's lines: printable ASCII, tabs,
    // line ends and DOS's end-of-file mark alone.
    for (const std::uint8_t byte : head)
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n' && byte != 0x1A) || byte >= 0x7F)
            return ExecutableKind::NotAProgram;
    return ExecutableKind::Script;
}

// Where an MZ file's pointer to a Windows header points, from the first
// kExecutableHeadSize bytes; 0 where the head is shorter.
constexpr std::uint32_t new_header_offset(std::span<const std::uint8_t> head)
{
    if (head.size() < kNewHeaderPointerOffset + 4) return 0;
    return static_cast<std::uint32_t>(get_i32(head, kNewHeaderPointerOffset));
}

// Whether an executable of `file_length` bytes holds nothing behind its
// image but what the store writes: the gap and the record.
constexpr bool executable_fits_record(std::int32_t handoff_position, std::int32_t file_length)
{
    return file_length <= handoff_position + static_cast<std::int32_t>(kHandoffRecordSize) - 1;
}

}  // namespace talvikc
