// Output for the hosts whose every write is a system call (POSIX, Win32):
// the console's bytes held in memory until the buffer fills or the layer
// shows them (before a note, a key wait, the end), and one note's line
// joined in one buffer, so that each reaches its stream in one write.
// Header-only, for the OS layers; DOS writes its console directly.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/shared/outside_text.hpp"
#include "text/text_pieces.hpp"

namespace talvikc::platform {

// Writes up to `size` bytes of `bytes` to the stream; gives how many it
// took, 0 when the stream refuses them (nobody reads it: nothing left to
// tell, and no failure).
using OutputSink = std::size_t (*)(const char* bytes, std::size_t size);

// The sink is a template argument, so that the object is all zeros and
// takes no room in the program file; it is made at compile time, so that
// nothing of it runs before the program starts.
template <OutputSink sink>
class HeldOutput {
public:

    void add(std::string_view bytes)
    {
        while (!bytes.empty()) {
            if (pending_ == sizeof held_) flush();
            const std::size_t n = std::min(bytes.size(), sizeof held_ - pending_);
            std::copy_n(bytes.data(), n, held_ + pending_);
            pending_ += n;
            bytes.remove_prefix(n);
        }
    }

    void flush()
    {
        for (std::size_t done = 0, n = 0; done < pending_; done += n)
            if ((n = sink(held_ + done, pending_ - done)) == 0) break;
        pending_ = 0;
    }

private:
    char held_[4096] = {};
    std::size_t pending_ = 0;
};

// `program`, ": ", the text and `line_end` in `room`, cut to fit with the
// line end kept: one note's line. A note quotes names and words of outside
// origin, which may hold any byte: the bytes that a terminal would act on
// (see must_escape; `c1` where it may read C1 controls) are escaped as
// \ooo, so that the line is shown and never obeyed.
inline std::string_view note_line(std::span<char> room, std::string_view program, TextPieces text,
                                  std::string_view line_end, bool c1)
{
    std::size_t length = 0;
    const auto add = [&](std::string_view piece, std::size_t keep) {
        const std::size_t n = std::min(piece.size(), room.size() - keep - length);
        std::copy_n(piece.data(), n, room.data() + length);
        length += n;
    };
    add(program, line_end.size());
    add(": ", line_end.size());
    for (const TextPiece& piece : text)
        put_escaped(piece.text, c1, [&](std::string_view bytes) { add(bytes, line_end.size()); });
    add(line_end, 0);
    return {room.data(), length};
}

}  // namespace talvikc::platform
