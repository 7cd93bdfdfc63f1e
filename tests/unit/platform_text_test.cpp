// Host-independent rules of the platform layer: forming the command tail,
// number and location texts, the 80-column rule, the clock texts and the
// line of a note.
#include <gtest/gtest.h>

#include <string>

#include "platform/shared/clock_text.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "platform/shared/console_text.hpp"
#include "platform/shared/held_output.hpp"
#include "platform/shared/outside_text.hpp"

namespace talvikc::platform {
namespace {

std::string tail_of(std::string_view raw, std::size_t capacity = 64, bool* overflow = nullptr)
{
    std::string buffer(capacity, '#');
    CommandTailBuilder builder(buffer.data(), capacity);
    builder.push(raw);
    if (overflow) *overflow = builder.overflow();
    return std::string(builder.text());
}

TEST(CommandTail, FormsTheTailAsDosHandsItOver)
{
    struct Case {
        std::string_view raw, tail;
    };
    const Case cases[] = {
        {"  c:\\pcb\\users c:\\fd\\lastcall.fd /in", "C:\\PCB\\USERS C:\\FD\\LASTCALL.FD /IN"},
        {"users lastcall.fd  ", "USERS LASTCALL.FD  "},  // trailing blanks stay
        {"\tusers", "\tUSERS"},                         // a tab is no blank
        {"users\rlastcall", "USERS"},                   // cut at CR
        {std::string_view("users\0x", 7), "USERS"},     // cut at NUL
        {"\xe4\xf6 \xc4z", "\xe4\xf6 \xc4Z"},           // only a-z change
        {"az`{AZ@[", "AZ`{AZ@["},                   // the ends of a-z and the bytes beside them
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tail_of(c.raw), c.tail) << c.raw;
}

TEST(CommandTail, ReportsOverflowOnlyForTextThatIsKept)
{
    bool overflow = false;
    EXPECT_EQ(tail_of("abcd", 4, &overflow), "ABCD");
    EXPECT_FALSE(overflow);
    tail_of("abcde", 4, &overflow);
    EXPECT_TRUE(overflow);
    tail_of("    abcd", 4, &overflow);  // leading blanks are not kept
    EXPECT_FALSE(overflow);
    tail_of("abcd\rmore text", 4, &overflow);  // nor is what follows a CR
    EXPECT_FALSE(overflow);
}

TEST(NumberText, SignOrBlankDigitsBlank)
{
    struct Case {
        std::int32_t value;
        std::string_view text;
    };
    const Case cases[] = {{0, " 0 "},           {7, " 7 "},
                          {255, " 255 "},       {-12, "-12 "},
                          {32767, " 32767 "},   {-32768, "-32768 "},
                          {INT32_MAX, " 2147483647 "}, {INT32_MIN, "-2147483648 "}};
    for (const Case& c : cases) {
        const NumberText number = format_number(c.value);
        EXPECT_EQ(number.view(), c.text) << c.value;
    }
}

TEST(ConsoleColumns, TextThatDoesNotFitStartsANewLine)
{
    ConsoleColumns columns;
    EXPECT_FALSE(columns.needs_new_line(200));  // an empty line takes anything
    columns.advance(70);
    EXPECT_FALSE(columns.needs_new_line(10));
    EXPECT_TRUE(columns.needs_new_line(11));
    columns.advance(10);  // exactly full: the cursor wraps to a new line
    EXPECT_EQ(columns.column(), 0u);
    columns.advance(170);
    EXPECT_EQ(columns.column(), 10u);
    columns.line_ended();
    EXPECT_EQ(columns.column(), 0u);
}

TEST(Location, UpperCaseHexOfBothHalves)
{
    const auto text = format_location(0x1A2B, 0x00F0);
    EXPECT_EQ(std::string(text.data(), text.size()), "1A2B:00F0");
}

TEST(ClockText, RoundsToTheNearestSecondWithoutTouchingTheDate)
{
    struct Case {
        host::ClockFields fields;
        std::string_view date, time;
    };
    const Case cases[] = {
        {{1993, 6, 5, 20, 30, 0, 0}, "06-05-1993", "20:30:00"},
        {{1993, 6, 5, 20, 30, 0, 49}, "06-05-1993", "20:30:00"},
        {{1993, 6, 5, 20, 30, 0, 50}, "06-05-1993", "20:30:01"},
        {{2026, 12, 22, 9, 59, 59, 50}, "12-22-2026", "10:00:00"},
        {{2026, 12, 31, 23, 59, 59, 50}, "12-31-2026", "24:00:00"},
        {{2000, 1, 1, 0, 0, 0, 99}, "01-01-2000", "00:00:01"},
        {{2016, 12, 31, 23, 59, 60, 0}, "12-31-2016", "23:59:59"},   // a leap second reads as the one before
        {{2016, 12, 31, 23, 59, 60, 70}, "12-31-2016", "24:00:00"},
    };
    for (const Case& c : cases) {
        const ClockReading reading = make_clock_reading(c.fields);
        EXPECT_EQ(std::string_view(reading.date_text.data(), 10), c.date);
        EXPECT_EQ(std::string_view(reading.time_text.data(), 8), c.time);
    }
}

// A note's line: the program's name, the text, and the line end, which a
// text too long for the room never pushes out (the next note would run on
// in the same line).
TEST(NoteLine, KeepsItsLineEndWhenTheTextIsCut)
{
    struct Case {
        std::size_t room;
        std::string_view text, line_end, line;
    };
    const Case cases[] = {
        {64, "USERS: No such file", "\n", "talvikc: USERS: No such file\n"},
        {64, "USERS: No such file", "\r\n", "talvikc: USERS: No such file\r\n"},
        {20, "/srv/bbs/a/long/path/USERS: No such file", "\n", "talvikc: /srv/bbs/a\n"},
        {20, "/srv/bbs/a/long/path/USERS: No such file", "\r\n", "talvikc: /srv/bbs/\r\n"},
        {11, "USERS", "\r\n", "talvikc: \r\n"},
        {4, "USERS", "\n", "tal\n"},
    };
    for (const Case& c : cases) {
        std::string room(c.room, '#');
        const std::string_view line = note_line({room.data(), room.size()}, "talvikc", {c.text}, c.line_end, true);
        EXPECT_EQ(line, c.line) << c.room << " bytes of room";
    }
}

// A note quotes names of outside origin: what a terminal would act on is
// escaped as coreutils quote it, and nothing else. Where the terminal may
// read C1 controls (a Unix host), those too, as bytes and as UTF-8; on
// Windows the same bytes are letters of the OEM code page.
TEST(NoteLine, EscapesWhatATerminalWouldObey)
{
    struct Case {
        std::string_view text;
        bool c1;
        std::string_view line;
    };
    const Case cases[] = {
        {"\x1b]0;title\a: x", true, "talvikc: \\033]0;title\\007: x\n"},
        {"USERS\tX\r\x7f", true, "talvikc: USERS\\011X\\015\\177\n"},
        {"\x9b" "31m", true, "talvikc: \\23331m\n"},
        {"\xc2\x9b" "31m", true, "talvikc: \\302\\23331m\n"},
        {"K\xc3\xb6ln \xe2\x94\x80 \xc2\xa0", true, "talvikc: K\xc3\xb6ln \xe2\x94\x80 \xc2\xa0\n"},
        {"\xff\xfe \xe9", true, "talvikc: \xff\xfe \xe9\n"},
        {"K\x94ln \x9b\x1b", false, "talvikc: K\x94ln \x9b\\033\n"},
    };
    for (const Case& c : cases) {
        std::string room(256, '#');
        EXPECT_EQ(note_line({room.data(), room.size()}, "talvikc", {c.text}, "\n", c.c1), c.line) << c.text;
    }
}

// The terminal's charset from the locale's name, and a caller's byte in it.
TEST(OutsideText, CharsetOfTheLocaleAndItsCharacters)
{
    EXPECT_EQ(charset_of_locale("en_US.UTF-8"), Charset::Utf8);
    EXPECT_EQ(charset_of_locale("de_DE.utf8@euro"), Charset::Utf8);
    EXPECT_EQ(charset_of_locale("de_DE.ISO-8859-1"), Charset::Latin1);
    EXPECT_EQ(charset_of_locale("C"), Charset::Ascii);
    EXPECT_EQ(charset_of_locale("POSIX"), Charset::Ascii);
    EXPECT_EQ(charset_of_locale("ja_JP.eucJP"), Charset::Ascii);
    const auto shown = [](std::uint8_t byte, Charset charset) {
        char out[3];
        return std::string(out, encode_character(kCp437Glyphs[byte], charset, out));
    };
    EXPECT_EQ(shown(0x94, Charset::Utf8), "\xc3\xb6");        // o with diaeresis
    EXPECT_EQ(shown(0x94, Charset::Latin1), "\xf6");
    EXPECT_EQ(shown(0x94, Charset::Ascii), "?");
    EXPECT_EQ(shown(0x1B, Charset::Utf8), "\xe2\x86\x90");   // the left arrow DOS draws for ESC
    EXPECT_EQ(shown(0x1B, Charset::Latin1), "?");
    EXPECT_EQ(shown(0x00, Charset::Ascii), " ");
    EXPECT_EQ(shown('A', Charset::Ascii), "A");
}

}  // namespace
}  // namespace talvikc::platform
