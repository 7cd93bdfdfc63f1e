// PCBoard's node file, any length, read as the program reads it.
#include "records/node_record.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bytes[kNodeInfoSize];
    fuzz::take(data, size, bytes);
    const NodeInfo node = decode_node_info(std::span<const std::uint8_t, kNodeInfoSize>(bytes));
    // The casts keep negative numbers comparable: bytes FF FF decoded as -1 become 65535 again,
    // which is what the right side gives. Bytes the input lacks count as zero.
    FUZZ_REQUIRE(static_cast<std::uint16_t>(node.user_record_number) == (bytes[23] | bytes[24] << 8));
    FUZZ_REQUIRE(static_cast<std::uint16_t>(node.logon_minute) == (bytes[52] | bytes[53] << 8));
    return 0;
}
