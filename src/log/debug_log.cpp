// The diagnostic log. Its file number is held from open_debug_log until
// end_run closes it; 0 means that no log is kept in this run.
#include "log/debug_log.hpp"

#include "platform/platform.hpp"

namespace talvikc {
namespace {

constexpr std::string_view kLogName = "TALVIKC.LOG";  // in the current directory

int log_number = 0;

void write_line(TextPieces message)
{
    // Date and time from one reading, so that a line written across
    // midnight never joins the old date to the new day's time.
    const platform::ClockReading now = platform::read_clock();
    using platform::LineEnd;
    platform::write_text(log_number, {now.date_text.data(), now.date_text.size()}, LineEnd::No);
    platform::write_text(log_number, " ", LineEnd::No);
    platform::write_text(log_number, {now.time_text.data(), now.time_text.size()}, LineEnd::No);
    for (const TextPiece& piece : message) platform::write_text(log_number, piece.text, LineEnd::No);
    platform::write_text(log_number, {}, LineEnd::Yes);
}

// A line, after one that says which file the run waited for meanwhile,
// where it waited for one: a wait of a second must not go unexplained.
void write_stamped(TextPieces message)
{
    const std::string_view waited = platform::take_file_waited_for();
    if (!waited.empty()) write_line({log_texts::kWaitedFor, waited, log_texts::kHeldByAnother});
    write_line(message);
}

}  // namespace

void open_debug_log(std::string_view command_tail)
{
    if (platform::file_exists(kLogName)) platform::delete_file(kLogName);
    log_number = platform::free_file_number();
    platform::open_file(kLogName, log_number, platform::FileKind::TextOutput);
    static constexpr auto kVersionLine = join_texts(kVersion, ", Compiled - ", kVersionDate);
    platform::write_text(log_number, kVersionLine.view(), platform::LineEnd::Yes);
    write_stamped({log_texts::kBeganExecution, command_tail});
}

void log_line(TextPieces message)
{
    if (log_number != 0) write_stamped(message);
}

void log_line(const char* message)
{
    if (log_number != 0) write_stamped({std::string_view(message)});
}

void log_named_file(TextPiece before, std::string_view path, TextPiece name, TextPiece after)
{
    if (log_number != 0) write_stamped({before, path, name, after});
}

void close_debug_log()
{
    if (log_number == 0) return;
    platform::close_file(log_number);
    log_number = 0;
}

}  // namespace talvikc
