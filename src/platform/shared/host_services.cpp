// The services of platform.hpp that rest on one raw fact of the host each,
// with the rules that every host shares: the command tail, the switch
// rule, directory searches and deletes, the clock's rounding, the screen.
#include <algorithm>

#include "platform/platform.hpp"
#include "platform/shared/clock_text.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/host.hpp"
#include "platform/shared/noted_caller.hpp"

namespace talvikc::platform {
namespace {

std::string_view tail;
std::size_t tail_skipped = 0;  // leading blanks dropped from the joined pieces
bool tail_formed = false;

bool stop_at_first(std::string_view, void* found)
{
    *static_cast<bool*>(found) = true;
    return false;
}

// The name of the file the host last waited for, kept until the log takes
// it: the host's own name may live no longer than its call.
char waited_name[260];
std::size_t waited_length = 0;

bool delete_each(std::string_view found, void* deleted)
{
    host::delete_host_file(found);
    ++*static_cast<int*>(deleted);
    return true;
}

}  // namespace

std::string_view command_tail()
{
    TALVIKC_NOTE_CALLER();
    if (!tail_formed) {
        // The pieces joined by one blank each, as a user typed them.
        const std::span<char> room = host::command_tail_room();
        CommandTailBuilder builder(room.data(), room.size());
        const int pieces = host::command_line_pieces();
        for (int i = 0; i < pieces; ++i) {
            if (i > 0) builder.push(' ');
            builder.push(host::command_line_piece(i));
        }
        if (builder.overflow()) fail(Failure::BadFileName);
        tail = builder.text();
        tail_skipped = builder.skipped();
        tail_formed = true;
    }
    return tail;
}

SwitchSearch switch_search() { return host::switch_rule(); }

std::string_view typed_part(std::string_view part)
{
    // The tail is the pieces joined by one blank each, less its leading
    // blanks, with the same bytes in the same places but for the case.
    if (part.data() < tail.data() || part.data() + part.size() > tail.data() + tail.size()) return part;
    std::size_t at = tail_skipped + static_cast<std::size_t>(part.data() - tail.data());
    const int pieces = host::command_line_pieces();
    for (int i = 0; i < pieces; ++i) {
        const std::string_view piece = host::command_line_piece(i);
        if (at + part.size() <= piece.size()) return {piece.data() + at, part.size()};
        if (at <= piece.size()) break;  // it runs over a join
        at -= piece.size() + 1;
    }
    return part;
}

void take_note(TextPieces text) { host::write_note(text); }

std::string_view not_found_reason(std::string_view name) { return host::not_found_reason(name); }

std::string_view executable_template() { return host::executable_template(); }

std::string_view current_directory() { return host::current_directory(); }

OtherNames other_names(std::string_view name) { return host::other_names(name); }

void waited_for_file(std::string_view name)
{
    waited_length = std::min(name.size(), sizeof waited_name);
    std::copy_n(name.data(), waited_length, waited_name);
}

std::string_view take_file_waited_for()
{
    const std::string_view waited(waited_name, waited_length);
    waited_length = 0;
    return waited;
}

bool file_exists(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    bool found = false;
    return host::find_host_files(name, stop_at_first, &found) && found;
}

void delete_file(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    // delete_file follows a search that found the file: one that finds
    // it no more lost it to another program meanwhile.
    int deleted = 0;
    if (!host::find_host_files(name, delete_each, &deleted)) {
        if (kTakesNotes) fail_noting(Failure::PathNotFound, {as_typed(name), ": its directory went before the delete"});
        fail(Failure::PathNotFound);
    }
    if (deleted == 0) {
        if (kTakesNotes) fail_noting(Failure::FileNotFound, {as_typed(name), ": it went before the delete"});
        fail(Failure::FileNotFound);
    }
}

ClockReading read_clock()
{
    TALVIKC_NOTE_CALLER();
    return make_clock_reading(host::read_clock_fields());
}

void clear_screen()
{
    TALVIKC_NOTE_CALLER();
    host::clear_host_screen();
    console_at_line_start();
}

}  // namespace talvikc::platform
