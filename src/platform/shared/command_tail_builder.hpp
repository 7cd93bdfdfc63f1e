// Forms the command tail from the bytes the host hands over, one at a time:
// leading blanks dropped, a-z upper-cased, everything from the first
// carriage return or NUL on ignored. Used by both implementations, which
// differ only in where the bytes come from (the PSP, or argv joined).
#pragma once

#include <cstddef>
#include <string_view>

#include "text/ascii_case.hpp"

namespace talvikc::platform {

class CommandTailBuilder {
public:
    CommandTailBuilder(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void push(char c)
    {
        if (cut_) return;
        if (c == '\r' || c == '\0') {
            cut_ = true;
            return;
        }
        if (length_ == 0 && c == ' ') {
            ++skipped_;
            return;
        }
        c = to_upper(c);
        if (length_ == capacity_) {
            overflow_ = true;
            return;
        }
        buffer_[length_++] = c;
    }

    void push(std::string_view text)
    {
        for (char c : text) push(c);
    }

    // True once the host sent more tail than the buffer holds.
    bool overflow() const { return overflow_; }
    std::string_view text() const { return {buffer_, length_}; }
    // How many leading blanks were dropped: byte i of the text is byte
    // skipped() + i of what was pushed.
    std::size_t skipped() const { return skipped_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    std::size_t skipped_ = 0;
    bool cut_ = false;
    bool overflow_ = false;
};

}  // namespace talvikc::platform
