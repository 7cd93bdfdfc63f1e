// A failed invariant in a fuzz target stops the fuzzer like a crash does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#define FUZZ_REQUIRE(condition) \
    do {                        \
        if (!(condition)) __builtin_trap(); \
    } while (0)

namespace talvikc::fuzz {

// The first `size` bytes of the input, with zeros for what it lacks, as
// the program's reads give them.
template <std::size_t N>
void take(const std::uint8_t*& data, std::size_t& size, std::uint8_t (&out)[N])
{
    const std::size_t n = size < N ? size : N;
    std::memset(out, 0, N);
    if (n) std::memcpy(out, data, n);
    data += n;
    size -= n;
}

}  // namespace talvikc::fuzz
