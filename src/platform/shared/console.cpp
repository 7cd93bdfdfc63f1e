// Console output with the 80-column rule, shared by both implementations.
#include "platform/shared/console.hpp"

#include "platform/shared/console_text.hpp"

namespace talvikc::platform {
namespace {

ConsoleColumns console_columns;

void console_print(TextPieces text)
{
    std::size_t length = 0;
    for (const TextPiece& piece : text) length += piece.text.size();
    if (console_columns.needs_new_line(length)) console_line_end();
    for (const TextPiece& piece : text) console_write(piece.text);
    console_columns.advance(length);
}

}  // namespace

void console_line_end()
{
    console_write(kConsoleLineEnd);
    console_columns.line_ended();
}

void console_at_line_start() { console_columns.line_ended(); }

void console_fatal_line(Failure failure, std::string_view location)
{
    console_write(kConsoleLineEnd);
    console_write(failure_text(failure));
    console_write(kFatalMiddle);
    console_write(location);
    console_line_end();
}

void beep() { console_write("\a"); }

void print_text(TextPieces text) { console_print(text); }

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

void print_number_line(std::int32_t value)
{
    const NumberText number = format_number(value);
    console_print({number.view()});
    console_line_end();
}

}  // namespace talvikc::platform
