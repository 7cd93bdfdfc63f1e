// The undo store of the file layer: which old bytes it holds for the write
// in progress, and what a failure puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/shared/undo_store.hpp"

namespace talvikc::platform {
namespace {

std::vector<std::uint8_t> as_vector(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A record read, changed and written back: the read's bytes are the old
// ones, with no read of their own, and a failure puts back only what the
// file held of them.
TEST(UndoStore, AReadRecordWrittenBackNeedsNoReadOfItsOwn)
{
    UndoStore undo{};
    std::array<std::uint8_t, 84> read{};
    std::fill(read.begin(), read.begin() + 50, 0x41);  // the file held 50 of the 84
    undo.keep_read(3, 84, read, 50);
    EXPECT_TRUE(undo.holds(3, 84, 84));
    EXPECT_FALSE(undo.holds(2, 84, 84)) << "another file";
    EXPECT_FALSE(undo.holds(3, 0, 84)) << "another place";
    EXPECT_FALSE(undo.holds(3, 84, 4)) << "another size";
    EXPECT_EQ(undo.held(), 50u);
    EXPECT_EQ(undo.requested(), 84u);
    EXPECT_TRUE(undo.put_back(3).empty()) << "nothing to put back before the write begins";
    undo.begin_write();
    EXPECT_EQ(as_vector(undo.put_back(3)), std::vector<std::uint8_t>(50, 0x41));
    EXPECT_EQ(undo.offset(), 84u);
    EXPECT_TRUE(undo.put_back(2).empty()) << "another file's failure puts nothing back here";
    undo.end_write();
    EXPECT_TRUE(undo.put_back(3).empty()) << "a finished write leaves nothing to put back";
    EXPECT_FALSE(undo.holds(3, 84, 84)) << "the bytes are no longer the file's";
}

// A write of bytes not read before: room for them, read by the caller; of a
// write longer than the store, its first bytes.
TEST(UndoStore, RoomForTheOldBytesOfAWrite)
{
    UndoStore undo{};
    std::span<std::uint8_t> room = undo.room_for(1, 1123, 4);
    ASSERT_EQ(room.size(), 4u);
    room[0] = 7;
    undo.note_held(1);  // the file ends one byte into the write
    EXPECT_EQ(undo.held(), 1u);
    EXPECT_EQ(undo.requested(), 4u);
    undo.begin_write();
    EXPECT_EQ(as_vector(undo.put_back(1)), std::vector<std::uint8_t>{7});

    room = undo.room_for(1, 0, 1000);
    EXPECT_EQ(room.size(), UndoStore::kCapacity);
    undo.note_held(1000);
    EXPECT_EQ(undo.held(), UndoStore::kCapacity) << "no more than the store holds";
    EXPECT_TRUE(undo.holds(1, 0, 1000));
}

// A file closed before a failure: its bytes are not put back into another
// file that gets its number.
TEST(UndoStore, ForgetsAClosedFile)
{
    UndoStore undo{};
    std::array<std::uint8_t, 4> read{1, 2, 3, 4};
    undo.keep_read(2, 0, read, 4);
    undo.forget(5);
    EXPECT_TRUE(undo.holds(2, 0, 4)) << "another file's close";
    undo.forget(2);
    EXPECT_FALSE(undo.holds(2, 0, 4));
}

}  // namespace
}  // namespace talvikc::platform
