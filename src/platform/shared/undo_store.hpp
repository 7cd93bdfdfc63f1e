// The undo store of the file layer: the bytes of a file that the last read
// took or the write in progress covers, as they were, so that a write
// which fails halfway leaves no torn record behind: the failure report
// puts them back. A write of what was just read (a record read, changed
// and written back) needs no read of its own. Records are far smaller
// than the store; of a longer write the first bytes are kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace talvikc::platform {

class UndoStore {
public:
    static constexpr std::uint32_t kCapacity = 256;

    // A read of `bytes.size()` bytes at `offset` of file `number` gave
    // `got` of them.
    void keep_read(int number, std::uint32_t offset, std::span<const std::uint8_t> bytes, std::uint32_t got)
    {
        hold(number, offset, static_cast<std::uint32_t>(bytes.size()));
        size_ = std::min(got, asked_);
        std::copy_n(bytes.data(), size_, bytes_);
    }

    // Whether the old bytes of a write of `size` bytes at `offset` are held:
    // the write puts back what the last read took.
    bool holds(int number, std::uint32_t offset, std::uint32_t size) const
    {
        return number_ == number && offset_ == offset && asked_ == std::min(size, kCapacity);
    }

    // Room for the old bytes of a write of `size` bytes at `offset`, to be
    // read there; `note_held(got)` then says how many the file had.
    std::span<std::uint8_t> room_for(int number, std::uint32_t offset, std::uint32_t size)
    {
        hold(number, offset, size);
        size_ = 0;
        return {bytes_, asked_};
    }
    void note_held(std::uint32_t got) { size_ = std::min(got, asked_); }

    // Of the bytes asked for, how many the file had: fewer when it ends
    // inside them.
    std::uint32_t requested() const { return asked_; }
    std::uint32_t held() const { return size_; }

    // The write is under way, or done: its bytes are the old ones no longer.
    void begin_write() { writing_ = true; }
    void end_write()
    {
        writing_ = false;
        number_ = 0;
    }

    // The file is closed.
    void forget(int number)
    {
        if (number == number_) number_ = 0;
    }

    // What a failure must put back into file `number`, at offset().
    std::span<const std::uint8_t> put_back(int number) const
    {
        if (!writing_ || number != number_) return {};
        return {bytes_, size_};
    }
    std::uint32_t offset() const { return offset_; }

private:
    void hold(int number, std::uint32_t offset, std::uint32_t asked)
    {
        number_ = number;
        offset_ = offset;
        asked_ = std::min(asked, kCapacity);
    }

    std::uint8_t bytes_[kCapacity];
    std::uint32_t offset_;
    std::uint32_t asked_;  // bytes asked for, at most kCapacity
    std::uint32_t size_;   // bytes the file had of them
    int number_;           // the file number they belong to; 0: none
    bool writing_;
};

}  // namespace talvikc::platform
