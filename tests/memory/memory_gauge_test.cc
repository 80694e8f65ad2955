/*
 * Checks FreeMemory() against figures the kernel publishes under /proc. The parameterized test
 * reads the current usage, sets a soft limit a known distance above it and expects about that
 * distance back; the other two tests compare the result with the system's available memory and
 * with a limit already exceeded. Usage has to be read before the limit goes on, because the limit
 * is computed from it.
 */
#include "console/memory/memory_gauge.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

namespace console {
namespace {

std::uint64_t StatusKilobytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon keeps a name from matching a longer one that begins with it.
    if (line.starts_with(name + ":")) {
      return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
  }
  return 0;
}

// Sets a soft limit for the life of the object, back to the old one after.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
    getrlimit(resource_, &old_);
    rlimit limit = old_;
    // The hard limit stays as it was, so the destructor can raise the soft one again without
    // privileges.
    limit.rlim_cur = soft;
    ok_ = setrlimit(resource_, &limit) == 0;
  }
  ~ScopedLimit() { setrlimit(resource_, &old_); }
  bool ok() const { return ok_; }

 private:
  int resource_;
  rlimit old_{};
  bool ok_ = false;
};

constexpr std::uint64_t kRoom = 64u << 20;
constexpr std::uint64_t kSlack = 8u << 20;

struct LimitCase {
  const char* name;
  int resource;
  const char* usage;  // the /proc/self/status line the limit counts against
};

class FreeMemoryLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(FreeMemoryLimitTest, IsTheRoomLeftUnderTheLimit) {
  const std::uint64_t used = StatusKilobytes(GetParam().usage);
  ASSERT_GT(used, 0u);
  std::uint32_t free = 0;
  {
    ScopedLimit limit(GetParam().resource, used + kRoom);
    ASSERT_TRUE(limit.ok());
    free = FreeMemory();
  }
  EXPECT_LE(free, kRoom);
  // The slack covers memory taken between the two readings: anything from 56 to 64 MiB passes.
  EXPECT_GE(free, kRoom - kSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeMemoryLimitTest,
    testing::Values(LimitCase{"AddressSpace", RLIMIT_AS, "VmSize"},
                    LimitCase{"Data", RLIMIT_DATA, "VmData"}),
    [](const auto& test) { return test.param.name; });

TEST(FreeMemoryTest, NoMoreThanTheSystemHasAvailable) {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  std::uint64_t available = 0;
  while (std::getline(meminfo, line)) {
    if (line.starts_with("MemAvailable:")) {
      available = std::stoull(line.substr(13)) * 1024;
    }
  }
  ASSERT_GT(available, 0u);
  const std::uint64_t free = FreeMemory();
  EXPECT_GT(free, 0u);
  // Other processes move the figure between the two readings.
  EXPECT_LE(free, std::min<std::uint64_t>(available + kRoom, 4294967295u));
}

TEST(FreeMemoryTest, ExhaustedLimitLeavesNothing) {
  const std::uint64_t used = StatusKilobytes("VmData");
  // A limit below present usage is accepted; it only refuses further growth.
  ScopedLimit limit(RLIMIT_DATA, used / 2);
  ASSERT_TRUE(limit.ok());
  EXPECT_EQ(FreeMemory(), 0u);
}

}  // namespace
}  // namespace console
