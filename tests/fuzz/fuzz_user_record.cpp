// A USERS record through normalisation to the caller summary's texts.
#include "logoff/name_case.hpp"
#include "platform/shared/console_text.hpp"
#include "records/user_record.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

namespace {
// Checks one normalised field of N characters against the bytes it came from. `length` is what the
// normaliser returned: characters before it are text, and the rest must be blanks.
template <std::size_t N>
void check_field(const std::array<char, N>& field, std::size_t length, const std::uint8_t* stored)
{
    // This comes first because the checks below index the array up to `length - 1`.
    FUZZ_REQUIRE(length <= N);
    for (std::size_t i = length; i < N; ++i) FUZZ_REQUIRE(field[i] == ' ');
    if (length > 0) FUZZ_REQUIRE(field[0] != ' ' && field[length - 1] != ' ');
    for (std::size_t i = 0; i < length; ++i) {
        // Only a blank begins a new word, so in O'BRIEN the B after the apostrophe is not held to
        // this rule.
        const bool word_start = i == 0 || field[i - 1] == ' ';
        if (word_start) FUZZ_REQUIRE(!(field[i] >= 'a' && field[i] <= 'z'));
    }
    // Nothing but letters changes: the same bytes, up to case, in order.
    std::size_t start = 0;
    while (start < N && stored[start] == ' ') ++start;
    // Setting bit 0x20 folds case: 'J' (0x4A) and 'j' (0x6A) both give 0x6A.
    for (std::size_t i = 0; i < length; ++i)
        FUZZ_REQUIRE((static_cast<std::uint8_t>(field[i]) | 0x20) == (stored[start + i] | 0x20));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bytes[kUserRecordReadSize];
    fuzz::take(data, size, bytes);
    UserRecord record = decode_user_record(std::span<const std::uint8_t, kUserRecordReadSize>(bytes));
    const std::size_t name_length = normalise_name(record);
    const std::size_t city_length = normalise_city(record);
    // `bytes` still holds the record as read, so it serves as the reference for the normalised
    // fields.
    check_field(record.name, name_length, bytes + kUserNameOffset);
    check_field(record.city, city_length, bytes + kUserCityOffset);

    // The two number lines of the summary.
    const platform::NumberText byte_number = platform::format_number(record.security_level);
    const std::string_view byte_text = byte_number.view();
    FUZZ_REQUIRE(byte_text.front() == ' ' && byte_text.back() == ' ' && byte_text.size() <= 5);
    const platform::NumberText word_number = platform::format_number(record.times_on);
    const std::string_view word_text = word_number.view();
    // The widest case is -32768: a sign, five digits and a closing blank, seven characters.
    FUZZ_REQUIRE((word_text.front() == '-') == (record.times_on < 0) && word_text.size() <= 7);
    return 0;
}
