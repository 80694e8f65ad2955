// The load's memory guard: it must stop the load before the free memory
// for texts falls below 255 bytes, although it asks the system only now
// and then.
#include "mover/text_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mover {
namespace {

// A system whose free memory shrinks by what the load stores: stores texts
// of one length until the guard refuses, and gives the bytes stored.
std::uint64_t BytesStoredBeforeRefusal(std::uint64_t free_at_start,
                                       std::size_t length) {
  std::uint64_t stored = 0;
  TextMemoryGuard guard([&] {
    return static_cast<std::uint32_t>(
        stored < free_at_start ? free_at_start - stored : 0);
  });
  while (guard.RoomForAnotherEntry() && stored < free_at_start) {
    guard.NoteStored(length);
    stored += length;
  }
  return stored;
}

TEST(TextMemoryGuard, StopsTheLoadBeforeTheLast255Bytes) {
  struct Case {
    std::uint64_t free_at_start;
    std::size_t length;
  };
  for (const Case& c : {Case{254, 10}, Case{255, 10}, Case{10'000, 100},
                        Case{5'000'000, 60}, Case{300'000'000, 255}}) {
    const std::uint64_t stored =
        BytesStoredBeforeRefusal(c.free_at_start, c.length);
    // The last text stored left at least 255 bytes free before it.
    if (stored > 0) {
      EXPECT_GE(c.free_at_start - (stored - c.length), 255u) << c.free_at_start;
    }
    // And the guard did not refuse long before the limit.
    EXPECT_LT(c.free_at_start - stored, 255u + c.length) << c.free_at_start;
  }
}

TEST(TextMemoryGuard, NoticesMemoryTakenByOthersNearTheLimit) {
  std::uint32_t free_bytes = 3'000'000;
  TextMemoryGuard guard([&free_bytes] { return free_bytes; });
  ASSERT_TRUE(guard.RoomForAnotherEntry());
  guard.NoteStored(10);
  // Near the limit every entry asks again.
  free_bytes = 200;
  for (int i = 0; i < 100'000 && guard.RoomForAnotherEntry(); ++i) {
    guard.NoteStored(10);
  }
  EXPECT_FALSE(guard.RoomForAnotherEntry());
}

}  // namespace
}  // namespace mover
