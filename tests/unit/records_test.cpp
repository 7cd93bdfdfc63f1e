// The binary records: where the hand-off record lies in an executable,
// what the node file gives, and how the second last-caller record is
// filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "records/handoff_record.hpp"
#include "records/last_caller_record.hpp"
#include "records/node_record.hpp"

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

Caller caller_of(const std::string& name, const std::string& city, std::uint8_t byte, std::int16_t word)
{
    Caller caller;
    caller.record.name.fill(' ');
    caller.record.city.fill(' ');
    std::copy(name.begin(), name.end(), caller.record.name.begin());
    std::copy(city.begin(), city.end(), caller.record.city.begin());
    caller.record.carried_byte = byte;
    caller.record.carried_word = word;
    caller.name_length = static_cast<std::uint8_t>(name.size());
    caller.city_length = static_cast<std::uint8_t>(city.size());
    return caller;
}

std::string text_at(const LastCallerRecord& record, std::size_t offset, std::size_t width)
{
    return std::string(record.begin() + offset, record.begin() + offset + width);
}

TEST(LastCallerRecord, LengthPrefixedTextsPaddedWithBlanks)
{
    LastCallerRecord record;
    record.fill(0xEE);
    fill_last_caller_record(record, caller_of("John Smith", "Dallas, TX", 200, -12), 20, 739238400);
    EXPECT_EQ(record[0], 10);
    EXPECT_EQ(text_at(record, 1, 30), "John Smith" + std::string(20, ' '));
    EXPECT_EQ(record[31], 10);
    EXPECT_EQ(text_at(record, 32, 40), "Dallas, TX" + std::string(30, ' '));
    EXPECT_EQ(text_at(record, 72, 4), std::string("\xC8\x00\xF4\xFF", 4));  // 200 as 16 bits, -12
    EXPECT_EQ(text_at(record, 76, 2), std::string("\x14\x00", 2));
    EXPECT_EQ(record[78], 0xEE);  // FrontDoor's own bytes stay
    EXPECT_EQ(record[79], 0xEE);
    EXPECT_EQ(text_at(record, 80, 4), std::string("\x00\xE2\x0F\x2C", 4));  // 739,238,400
}

TEST(LastCallerRecord, EmptyTextsAndRecordsBeyondTheEnd)
{
    LastCallerRecord record{};
    fill_last_caller_record(record, caller_of("", "", 0, 0), -1420, -1);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(text_at(record, 1, 30), std::string(30, ' '));
    EXPECT_EQ(record[31], 0);
    EXPECT_EQ(text_at(record, 32, 40), std::string(40, ' '));
    EXPECT_EQ(text_at(record, 76, 2), std::string("\x74\xFA", 2));
    EXPECT_EQ(text_at(record, 80, 4), std::string(4, '\xFF'));

    // A USERS record read wholly past the end of the file: NUL texts.
    Caller nul;
    nul.name_length = 25;
    nul.city_length = 24;
    fill_last_caller_record(record, nul, 0, 0);
    EXPECT_EQ(record[0], 25);
    EXPECT_EQ(text_at(record, 1, 30), std::string(25, '\0') + std::string(5, ' '));
    EXPECT_EQ(record[31], 24);
    EXPECT_EQ(text_at(record, 32, 40), std::string(24, '\0') + std::string(16, ' '));
    EXPECT_EQ(text_at(record, 72, 4), std::string(4, '\0'));
}

TEST(LastCallerRecord, DecodesWhatTheFillWrote)
{
    LastCallerRecord record;
    record.fill(0xEE);
    fill_last_caller_record(record, caller_of("John Smith", "Dallas, TX", 200, -12), -1420, -187424896);
    const LastCallerFields fields = decode_last_caller_record(record);
    EXPECT_EQ(fields.name_length, 10);
    EXPECT_EQ(std::string(fields.name.data(), 10), "John Smith");
    EXPECT_EQ(fields.city_length, 10);
    EXPECT_EQ(std::string(fields.city.data(), 10), "Dallas, TX");
    EXPECT_EQ(fields.carried_byte, 200);
    EXPECT_EQ(fields.carried_word, -12);
    EXPECT_EQ(fields.minutes_online, -1420);
    EXPECT_EQ(fields.frontdoor_bytes[0], 0xEE);
    EXPECT_EQ(fields.system_time, -187424896);
}

}  // namespace
}  // namespace talvikc
