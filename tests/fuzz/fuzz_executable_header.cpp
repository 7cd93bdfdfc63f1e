// An executable's header and length to the place of the hand-off record:
// wherever the record goes, it never overlaps the load image.
#include "records/handoff_record.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t header[kExecutableHeaderSize], length_bytes[4];
    fuzz::take(data, size, header);
    fuzz::take(data, size, length_bytes);
    const std::int32_t file_length = static_cast<std::int32_t>(
        (length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 | (length_bytes[3] & 0x7F) << 24));

    const std::int32_t position = handoff_position_for(std::span<const std::uint8_t, 6>(header));
    const std::int64_t last_page_bytes = header[2] | header[3] << 8;
    const std::int64_t page_count = header[4] | header[5] << 8;
    if (position == 0) {
        FUZZ_REQUIRE(last_page_bytes > 511 || page_count == 0 || page_count >= 32768);
        return 0;
    }
    const std::int64_t image = last_page_bytes == 0 ? page_count * 512 : (page_count - 1) * 512 + last_page_bytes;
    FUZZ_REQUIRE(position - 1 == image + 1023);  // 1,023 bytes behind the image, always
    FUZZ_REQUIRE(executable_fits_record(position, file_length) == (file_length <= position + 3));
    return 0;
}
