// Name and city normalisation of the caller's USERS record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "logoff/name_case.hpp"
#include "records/user_record.hpp"

namespace talvikc {
namespace {

template <std::size_t N>
void store(std::array<char, N>& field, const std::string& text)
{
    field.fill(' ');
    std::copy(text.begin(), text.end(), field.begin());
}

template <std::size_t N>
std::string shown(const std::array<char, N>& field, std::size_t length)
{
    EXPECT_TRUE(std::all_of(field.begin() + length, field.end(), [](char c) { return c == ' '; }))
        << "the rest of the field is not blank";
    return std::string(field.data(), length);
}

struct TextCase {
    std::string stored, normalised;
};

// Stores each case's text into the field, normalises it and compares.
template <std::size_t N, std::size_t M>
void expect_normalised(const TextCase (&cases)[M], std::array<char, N> UserRecord::*field,
                       std::size_t (*normalise)(UserRecord&))
{
    for (const TextCase& c : cases) {
        UserRecord record;
        store(record.*field, c.stored);
        const std::size_t length = normalise(record);
        EXPECT_EQ(shown(record.*field, length), c.normalised) << c.stored;
    }
}

TEST(NormaliseName, MixedCaseWordsSeparatedByBlanksOnly)
{
    const TextCase cases[] = {
        {"JOHN  Q. PUBLIC", "John  Q. Public"},
        {"  mary ann", "Mary Ann"},
        {"McDONALD", "Mcdonald"},
        {"O'BRIEN-SMITH", "O'brien-smith"},
        {"JOHN SMITH JR.", "John Smith Jr."},
        {"", ""},
        {std::string(25, 'X'), "X" + std::string(24, 'x')},
        {"DALLAS TX", "Dallas Tx"},             // no suffix rule for names
        {"\tTAB", "\ttab"},                      // a tab is no blank
        {"\xC4RGER \xE4", "\xC4rger \xE4"},      // only ASCII letters change
        {" a b", "A B"},
        {"ZED ZAPPA", "Zed Zappa"},              // A and Z, the ends of the letters
        {"azAZ@[`{", "Azaz@[`{"},                // the bytes next to the letters stay
    };
    expect_normalised(cases, &UserRecord::name, normalise_name);
}

TEST(NormaliseCity, TwoLetterSuffixAfterABlankOrComma)
{
    const TextCase cases[] = {
        {"DALLAS, TX", "Dallas, TX"},
        {"NEW YORK NY", "New York NY"},
        {"DALLAS,TX", "Dallas,TX"},
        {"ST. LOUIS", "St. Louis"},
        {"TORONTO ON CANADA", "Toronto On Canada"},
        {"LA", "La"},
        {"A", "A"},
        {"", ""},
        {"   ", ""},
        {" X Y", "X Y"},   // third character from the end is a blank: suffix upper-cased
        {",AB", ",AB"},
        {"ABC", "Abc"},
    };
    expect_normalised(cases, &UserRecord::city, normalise_city);
}

TEST(NormaliseFields, NulTextsOfARecordBeyondTheEndStayAsTheyAre)
{
    UserRecord record;  // value-initialised: all NUL, as a read past the end gives
    EXPECT_EQ(normalise_name(record), 25u);
    EXPECT_EQ(normalise_city(record), 24u);
    EXPECT_EQ(std::string(record.name.data(), 25), std::string(25, '\0'));
    EXPECT_EQ(std::string(record.city.data(), 24), std::string(24, '\0'));
}

TEST(CapitaliseWords, OnlyAfterABlank)
{
    std::string text = "a  b-c d'e .f";
    capitalise_words(text);
    EXPECT_EQ(text, "A  B-c D'e .f");
}

TEST(DecodeUserRecord, FieldsAtTheirOffsets)
{
    std::array<std::uint8_t, kUserRecordReadSize> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
    bytes[107] = 255;
    bytes[108] = 0x00;
    bytes[109] = 0x80;
    const UserRecord record = decode_user_record(bytes);
    EXPECT_EQ(std::string(record.name.data(), 25), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(std::string(record.city.data(), 24), "ZABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(record.security_level, 255);
    EXPECT_EQ(record.times_on, -32768);
}

}  // namespace
}  // namespace talvikc
