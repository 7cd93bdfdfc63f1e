// The hand-off record: the four bytes that carry a caller from the logon
// run to the logoff run, kept inside TALVIKC.EXE behind its load image,
// and the rule that places them there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/little_endian.hpp"

namespace talvikc {

struct HandoffRecord {
    std::int16_t user_record_number = 0;  // 1 and up: a caller waits; 0 or less: nobody
    std::int16_t logon_minute = 0;        // minute of the day, as PCBoard gave it
};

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

// Where the record lies, as a 1-based position in the executable, from the
// first six bytes of its MZ header; 0 for a header that no well-formed MZ
// executable has (a last page of more than 511 bytes, no pages at all, or
// either count of 32,768 or more).
//
// The position is the image size plus 1,024 rather than the byte right
// behind the image. It is part of the file's format: a TALVIKC.EXE that
// holds a waiting caller keeps it there, both builds and talvikc-inspect
// look for it there, and 1,023 unwritten bytes lie between image and
// record. A full last page gets the same distance behind its image.
constexpr std::int32_t handoff_position_for(std::span<const std::uint8_t, kExecutableHeaderSize> header)
{
    const std::int32_t last_page_bytes = get_u16(header, 2);
    std::int32_t page_count = get_u16(header, 4);
    if (last_page_bytes > 511 || page_count == 0 || page_count >= 32768) return 0;
    if (last_page_bytes == 0) return page_count * 512 + 1024;
    page_count += 1;
    return page_count * 512 + last_page_bytes;
}

// Whether an executable of `file_length` bytes holds nothing behind its
// image but what the store writes: the gap and the record.
constexpr bool executable_fits_record(std::int32_t handoff_position, std::int32_t file_length)
{
    return file_length <= handoff_position + static_cast<std::int32_t>(kHandoffRecordSize) - 1;
}

}  // namespace talvikc
