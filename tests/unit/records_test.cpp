// The binary records: where the hand-off record lies in an executable,
// what the node file gives, and how the second last-caller record is
// filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "logoff/last_caller_entry.hpp"
#include "records/handoff_record.hpp"
#include "records/last_caller_record.hpp"
#include "records/node_record.hpp"
#include "records/user_record.hpp"
#include "text/decimal_text.hpp"

namespace talvikc {
namespace {

std::array<std::uint8_t, 6> header(std::uint16_t last_page_bytes, std::uint16_t page_count)
{
    return {'M', 'Z', static_cast<std::uint8_t>(last_page_bytes), static_cast<std::uint8_t>(last_page_bytes >> 8),
            static_cast<std::uint8_t>(page_count), static_cast<std::uint8_t>(page_count >> 8)};
}

TEST(HandoffPosition, SitsImageSizePlus1024)
{
    struct Case {
        std::uint16_t last_page_bytes, page_count;
        std::int32_t position;  // 1-based; 0: no usable header
    };
    const Case cases[] = {
        {480, 105, 54752}, {1, 1, 1025}, {511, 3, 2559},
        {0, 2, 2048},       // full last page: image 1,024 bytes, same distance behind it
        {0, 32767, 32767 * 512 + 1024},
        {511, 32767, 32768 * 512 + 511},
        {512, 1, 0}, {0xFFFF, 1, 0},  // a last page longer than a page
        {100, 0, 0}, {0, 0, 0},       // no pages
        {1, 32768, 0}, {1, 0xFFFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handoff_position_for(header(c.last_page_bytes, c.page_count)), c.position)
            << c.last_page_bytes << "/" << c.page_count;
}

TEST(HandoffPosition, SignatureIsNotExamined)
{
    auto bytes = header(480, 105);
    bytes[0] = 'X';
    bytes[1] = 0;
    EXPECT_EQ(handoff_position_for(bytes), 54752);
}

TEST(HandoffPosition, FileMayEndAnywhereBeforeTheRecordsEnd)
{
    EXPECT_TRUE(executable_fits_record(54752, 53728));      // not written yet
    EXPECT_TRUE(executable_fits_record(54752, 54753));      // ends inside the record
    EXPECT_TRUE(executable_fits_record(54752, 54755));      // record written
    EXPECT_FALSE(executable_fits_record(54752, 54756));     // something behind it
    EXPECT_FALSE(executable_fits_record(54752, 0x7FFFFFFF));
}

TEST(HandoffRecord, LittleEndianSignedFields)
{
    const std::array<std::uint8_t, 4> bytes = {0x01, 0x00, 0x58, 0x02};
    const HandoffRecord record = decode_handoff_record(bytes);
    EXPECT_EQ(record.user_record_number, 1);
    EXPECT_EQ(record.logon_minute, 600);
    EXPECT_EQ(encode_handoff_record(record), bytes);
    const HandoffRecord negative{-2, -32768};
    const auto round_trip = decode_handoff_record(encode_handoff_record(negative));
    EXPECT_EQ(round_trip.user_record_number, -2);
    EXPECT_EQ(round_trip.logon_minute, -32768);
}

TEST(NodeInfo, RecordNumberAt23AndLogonMinuteAt52)
{
    std::array<std::uint8_t, kNodeInfoSize> bytes;
    bytes.fill(0xAA);
    bytes[23] = 0xFF, bytes[24] = 0x7F, bytes[52] = 0x58, bytes[53] = 0x02;
    const NodeInfo node = decode_node_info(bytes);
    EXPECT_EQ(node.user_record_number, 32767);
    EXPECT_EQ(node.logon_minute, 600);
    bytes[23] = 0x00, bytes[24] = 0x80;
    EXPECT_EQ(decode_node_info(bytes).user_record_number, -32768);
}

// A node file names a caller only when it holds both fields whole.
TEST(NodeInfo, NamesACallerOnlyWithBothFieldsWhole)
{
    const NodeInfo john{17, 600};
    EXPECT_TRUE(names_caller(john, 145));
    EXPECT_TRUE(names_caller(john, 54));    // ends right after the minute
    EXPECT_FALSE(names_caller(john, 53));   // ends inside the minute
    EXPECT_FALSE(names_caller(john, 24));
    EXPECT_FALSE(names_caller({0, 600}, 145));
    EXPECT_FALSE(names_caller({17, 1440}, 145));
    EXPECT_FALSE(names_caller({17, -1}, 145));
}

// A USERS record is no caller's when a NUL stands among the bytes of its
// name and city that the file holds, or when the file ends inside them.
TEST(UserRecordRefusal, NulsAndCutsInsideNameAndCity)
{
    struct Case {
        const char* what;
        std::size_t nul_at;  // kUserRecordReadSize: none
        std::uint32_t held;
        UserRecordRefusal refusal;
    };
    constexpr std::size_t kNone = kUserRecordReadSize;
    const Case cases[] = {
        {"whole", kNone, 399, UserRecordRefusal::None},
        {"NULs behind the city only", 49, 399, UserRecordRefusal::None},
        {"a NUL as the name's first byte", 0, 399, UserRecordRefusal::NulInName},
        {"a NUL as the name's last byte", 24, 399, UserRecordRefusal::NulInName},
        {"a NUL as the city's first byte", 25, 399, UserRecordRefusal::NulInCity},
        {"a NUL as the city's last byte", 48, 399, UserRecordRefusal::NulInCity},
        {"ends right after the city", kNone, 49, UserRecordRefusal::None},
        {"ends inside the city", kNone, 48, UserRecordRefusal::EndsInsideNameOrCity},
        {"one byte", kNone, 1, UserRecordRefusal::EndsInsideNameOrCity},
        // The zeros that a short read leaves are not the file's NULs.
        {"a NUL the file does not hold", 30, 20, UserRecordRefusal::EndsInsideNameOrCity},
        {"a NUL before the file ends", 10, 20, UserRecordRefusal::NulInName},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, kUserRecordReadSize> bytes;
        bytes.fill('A');
        if (c.nul_at != kNone) bytes[c.nul_at] = 0;
        std::fill(bytes.begin() + c.held, bytes.end(), 0);
        EXPECT_EQ(user_record_refusal(bytes, c.held), c.refusal) << c.what;
    }
}

// LASTCALL.FD's first record must be FrontDoor's: its counted texts'
// lengths fit their fields, where the file holds the length bytes.
TEST(LastCallerRefusal, LengthBytesOfTheFirstRecord)
{
    struct Case {
        std::uint8_t name_length, location_length;
        std::uint32_t held;
        LastCallerRefusal refusal;
    };
    const Case cases[] = {
        {30, 40, 84, LastCallerRefusal::None},
        {0, 0, 84, LastCallerRefusal::None},
        {31, 0, 84, LastCallerRefusal::SystemNameTooLong},
        {0xFF, 0xFF, 84, LastCallerRefusal::SystemNameTooLong},
        {30, 41, 84, LastCallerRefusal::LocationTooLong},
        {30, 41, 31, LastCallerRefusal::None},  // the file ends before the location's length
        {30, 41, 32, LastCallerRefusal::LocationTooLong},
        {31, 0, 0, LastCallerRefusal::None},    // an empty file
        {31, 0, 1, LastCallerRefusal::SystemNameTooLong},
    };
    for (const Case& c : cases) {
        LastCallerBytes first{};
        first[kSystemNameLengthOffset] = c.name_length;
        first[kLocationLengthOffset] = c.location_length;
        EXPECT_EQ(first_record_refusal(first, c.held), c.refusal)
            << int(c.name_length) << "/" << int(c.location_length) << " held " << c.held;
    }
}

TEST(DecimalText, SignAndDigits)
{
    for (const auto& [value, text] : {std::pair{0, "0"}, std::pair{17, "17"}, std::pair{-12, "-12"},
                                      std::pair{32767, "32767"}, std::pair{INT32_MIN, "-2147483648"},
                                      std::pair{INT32_MAX, "2147483647"}}) {
        const DecimalText decimal = decimal_text(value);
        EXPECT_EQ(decimal.view(), text);
    }
    const DecimalText largest = decimal_digits(4294967295u);
    EXPECT_EQ(largest.view(), "4294967295");
}

UserRecord user_of(const std::string& name, const std::string& city, std::uint8_t security_level, std::int16_t times_on)
{
    UserRecord user;
    user.name.fill(' ');
    user.city.fill(' ');
    std::copy(name.begin(), name.end(), user.name.begin());
    std::copy(city.begin(), city.end(), user.city.begin());
    user.security_level = security_level;
    user.times_on = times_on;
    return user;
}

// The bytes of a caller's entry with the update's three fields filled.
LastCallerBytes entry_bytes(const UserRecord& user, std::size_t name_length, std::size_t city_length,
                            std::int16_t minutes_online, std::int32_t time, std::uint16_t point)
{
    LastCallerRecord entry = last_caller_entry(user, name_length, city_length);
    entry.node = static_cast<std::uint16_t>(minutes_online);
    entry.time = time;
    entry.point = point;
    return encode_last_caller_record(entry);
}

std::string text_at(const LastCallerBytes& record, std::size_t offset, std::size_t width)
{
    return std::string(record.begin() + offset, record.begin() + offset + width);
}

TEST(LastCallerRecord, LengthPrefixedTextsPaddedWithBlanks)
{
    const LastCallerBytes record =
        entry_bytes(user_of("John Smith", "Dallas, TX", 200, -12), 10, 10, 20, 739238400, 0xEEEE);
    EXPECT_EQ(record[0], 10);
    EXPECT_EQ(text_at(record, 1, 30), "John Smith" + std::string(20, ' '));
    EXPECT_EQ(record[31], 10);
    EXPECT_EQ(text_at(record, 32, 40), "Dallas, TX" + std::string(30, ' '));
    EXPECT_EQ(text_at(record, 72, 4), std::string("\xC8\x00\xF4\xFF", 4));  // 200 as 16 bits, -12
    EXPECT_EQ(text_at(record, 76, 2), std::string("\x14\x00", 2));
    EXPECT_EQ(record[78], 0xEE);  // the point, as it was
    EXPECT_EQ(record[79], 0xEE);
    EXPECT_EQ(text_at(record, 80, 4), std::string("\x00\xE2\x0F\x2C", 4));  // 739,238,400
}

TEST(LastCallerRecord, EmptyTextsAndRecordsBeyondTheEnd)
{
    LastCallerBytes record = entry_bytes(user_of("", "", 0, 0), 0, 0, -1420, -1, 0);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(text_at(record, 1, 30), std::string(30, ' '));
    EXPECT_EQ(record[31], 0);
    EXPECT_EQ(text_at(record, 32, 40), std::string(40, ' '));
    EXPECT_EQ(text_at(record, 76, 2), std::string("\x74\xFA", 2));
    EXPECT_EQ(text_at(record, 80, 4), std::string(4, '\xFF'));

    // A USERS record of NUL bytes: NUL texts, padded with blanks.
    record = entry_bytes(UserRecord{}, 25, 24, 0, 0, 0);
    EXPECT_EQ(record[0], 25);
    EXPECT_EQ(text_at(record, 1, 30), std::string(25, '\0') + std::string(5, ' '));
    EXPECT_EQ(record[31], 24);
    EXPECT_EQ(text_at(record, 32, 40), std::string(24, '\0') + std::string(16, ' '));
    EXPECT_EQ(text_at(record, 72, 4), std::string(4, '\0'));
}

TEST(LastCallerRecord, EveryByteHasItsField)
{
    // Any 84 bytes decode and encode to themselves: a record read and
    // written back loses nothing of FrontDoor's.
    LastCallerBytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    EXPECT_EQ(encode_last_caller_record(decode_last_caller_record(bytes)), bytes);

    const LastCallerRecord fields = decode_last_caller_record(
        entry_bytes(user_of("John Smith", "Dallas, TX", 200, -12), 10, 10, -1420, -187424896, 0x1234));
    EXPECT_EQ(fields.system_name_length, 10);
    EXPECT_EQ(std::string(fields.system_name.data(), 10), "John Smith");
    EXPECT_EQ(fields.location_length, 10);
    EXPECT_EQ(std::string(fields.location.data(), 10), "Dallas, TX");
    EXPECT_EQ(fields.zone, 200);
    EXPECT_EQ(fields.net, 65524);  // times on -12, as the mailer reads the word
    EXPECT_EQ(static_cast<std::int16_t>(fields.node), -1420);
    EXPECT_EQ(fields.point, 0x1234);
    EXPECT_EQ(fields.time, -187424896);
}

}  // namespace
}  // namespace talvikc
