// Little-endian integers at fixed offsets of the binary records of every
// file TALVIKC reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace talvikc {

// Reads the two bytes at offset and offset + 1, which must both lie inside the span: 34 12 gives
// 0x1234.
constexpr std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

constexpr std::int16_t get_i16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The same 16 bits read as two's complement: FF FF gives -1.
    return static_cast<std::int16_t>(get_u16(bytes, offset));
}

constexpr std::int32_t get_i32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    const std::uint32_t high = get_u16(bytes, offset + 2);
    return static_cast<std::int32_t>(get_u16(bytes, offset) | high << 16);
}

constexpr void put_u16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void put_i16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value)
{
    put_u16(bytes, offset, static_cast<std::uint16_t>(value));
}

constexpr void put_i32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value)
{
    // Split as unsigned, low half first: -2 is stored as FE FF FF FF.
    const auto raw = static_cast<std::uint32_t>(value);
    put_u16(bytes, offset, static_cast<std::uint16_t>(raw));
    put_u16(bytes, offset + 2, static_cast<std::uint16_t>(raw >> 16));
}

}  // namespace talvikc
