// Builders for the BBS files of the end-to-end scenarios.
#include "support/fixtures.hpp"


namespace talvikc::e2e {

Bytes le16(std::uint16_t value)
{
    // Low byte first: 600 is 0258h and gives 58h 02h.
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

Bytes le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

std::uint16_t read_le16(const Bytes& bytes, std::size_t offset)
{
    // Without the unsigned char casts a byte of 80h or more could be sign-extended and spoil the
    // high half; at() throws when the bytes end too early.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

std::uint32_t read_le32(const Bytes& bytes, std::size_t offset)
{
    return read_le16(bytes, offset) | static_cast<std::uint32_t>(read_le16(bytes, offset + 2)) << 16;
}

namespace {
// Bytes that no field of the program writes by chance: a repeating ramp.
Bytes pattern(std::size_t size, unsigned seed)
{
    Bytes out(size, '\0');
    // Values run from 1 to 251, so the ramp holds no NUL.
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + seed) % 251 + 1);
    return out;
}

}  // namespace

Bytes padded(const std::string& text, std::size_t width)
{
    Bytes out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// The record starts 1023 bytes past the image's end: at 1123 for the 100 bytes of standard_exe().
Bytes with_record(const Bytes& image, const Bytes& record) { return image + Bytes(1023, '\0') + record; }

std::size_t mz_image_size(std::uint16_t last_page_bytes, std::uint16_t page_count)
{
    // Zero means a full last page: (0, 2) gives 1024 bytes, (100, 1) gives 100.
    if (last_page_bytes == 0) return std::size_t{page_count} * 512;
    // No pages with 1 to 511 last-page bytes wraps round to a huge size, which mz_image cuts to 6.
    return (std::size_t{page_count} - 1) * 512 + last_page_bytes;
}

Bytes mz_image(std::uint16_t last_page_bytes, std::uint16_t page_count)
{
    std::size_t size = mz_image_size(last_page_bytes, page_count);
    // The largest size two 16-bit fields can give without wrapping is about 32 MB, so the upper
    // bound catches only wrapped ones.
    if (size < 6 || size > 64 * 1024 * 1024) size = 6;  // ill-formed: the header alone
    Bytes out = pattern(size, 3);
    out.replace(0, 6, "MZ" + le16(last_page_bytes) + le16(page_count));
    return out;
}

Bytes standard_exe() { return mz_image(100, 1); }

Bytes node_file(std::int16_t user_record_number, std::int16_t logon_minute, std::size_t size)
{
    Bytes out = pattern(145, 11);
    out.replace(23, 2, le16(static_cast<std::uint16_t>(user_record_number)));
    out.replace(52, 2, le16(static_cast<std::uint16_t>(logon_minute)));
    // Resizing comes last, so a small `size` can cut the fields just written (the minute needs 54
    // bytes) and one above 145 adds NULs.
    out.resize(size);
    return out;
}

Bytes user_record(const UserFields& user)
{
    // Bytes outside the four fields, 49 to 106 and 110 on, keep the pattern.
    Bytes out = pattern(400, 29);
    out.replace(0, 25, padded(user.name, 25));
    out.replace(25, 24, padded(user.city, 24));
    out[107] = static_cast<char>(user.security_level);
    out.replace(108, 2, le16(static_cast<std::uint16_t>(user.times_on)));
    return out;
}

Bytes lastcall_file(std::size_t size)
{
    // The first record's counted texts have lengths that fit their fields,
    // as FrontDoor writes them (the pattern gives the location's length
    // 14); every other byte is pattern.
    Bytes out = pattern(size, 47);
    // The pattern would put 48 here, more than the 30 a name may have.
    if (!out.empty()) out[0] = 12;
    return out;
}

Bytes handoff_bytes(std::int16_t user_record_number, std::int16_t logon_minute)
{
    return le16(static_cast<std::uint16_t>(user_record_number)) +
           le16(static_cast<std::uint16_t>(logon_minute));
}

Bytes record_in(const Bytes& exe, std::size_t offset)
{
    // An exe too short for the record reads the same as one holding handoff_bytes(0, 0).
    return exe.size() >= offset + 4 ? exe.substr(offset, 4) : Bytes(4, '\0');
}

Bytes exe_holding(std::int16_t user_record_number, std::int16_t logon_minute)
{
    return with_record(standard_exe(), handoff_bytes(user_record_number, logon_minute));
}




std::string missing_file(const std::string& label, const std::string& path)
{
    return "\a" + label + " (" + path + ") doesn't exist!\n\n" + kUsageBlock;
}

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines log_to_banner(const std::string& tail, const std::string& users, const std::string& lastcall)
{
    // `users` is joined directly to "USERS", so a directory must bring its own separator;
    // `lastcall` is the whole name.
    return {" - Began execution with command line -> " + tail,
            " - Checking for " + users + "USERS",
            " - Checking for " + lastcall,
            " - Declaring TYPE'ed variables",
            " - Dimensioning all variables"};
}




}  // namespace talvikc::e2e
