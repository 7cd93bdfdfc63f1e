// Console output with the 80-column rule, over the host's bytes.
#include "platform/shared/console.hpp"

#include "platform/shared/console_text.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform {
namespace {

// Shared by every print here. Output that goes to the host directly leaves this count as it was.
ConsoleColumns console_columns;

void console_print(TextPieces text)
{
    // The pieces are measured together, so a break comes before the whole text and not between two
    // pieces. At column 70, 10 bytes still fit and the count wraps to 0; 11 bytes start a new
    // line.
    std::size_t length = 0;
    for (const TextPiece& piece : text) length += piece.text.size();
    if (console_columns.needs_new_line(length)) console_line_end();
    for (const TextPiece& piece : text) host::write_console(piece.text);
    console_columns.advance(length);
}

}  // namespace

void console_line_end()
{
    host::write_console(host::kConsoleLineEnd);
    console_columns.line_ended();
}

// Resets the count and writes nothing.
void console_at_line_start() { console_columns.line_ended(); }

void console_fatal_line(Failure failure, std::string_view location)
{
    // Written whatever the column, and the pieces after it skip the 80-column rule; the closing
    // console_line_end sets the count back to 0.
    host::write_console(host::kConsoleLineEnd);
    host::write_console(failure_text(failure));
    host::write_console(kFatalMiddle);
    host::write_console(location);
    console_line_end();
}

// The bell moves no cursor, so the column is not advanced.
void beep() { host::write_console("\a"); }


void print_line(TextPieces text)
{
    console_print(text);
    console_line_end();
}

void print_line(const char* text)
{
    console_print({std::string_view(text)});
    console_line_end();
}

void print_line() { console_line_end(); }

void print_outside_line(std::string_view before, std::string_view outside, TextOrigin origin, std::string_view after)
{
    // Counts the bytes of `outside` as given, before the host writes them.
    const std::size_t length = before.size() + outside.size() + after.size();
    if (console_columns.needs_new_line(length)) console_line_end();
    host::write_console(before);
    host::write_console_outside(outside, origin);
    host::write_console(after);
    console_columns.advance(length);
    console_line_end();
}

void print_number_line(std::int32_t value)
{
    // Kept in a named local because view() points into it and is deleted for temporaries.
    const NumberText number = format_number(value);
    console_print({number.view()});
    console_line_end();
}

}  // namespace talvikc::platform
