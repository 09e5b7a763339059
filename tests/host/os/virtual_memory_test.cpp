#include "host/os/virtual_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Resident set of this process in KiB, from the kernel's status file.
int64_t ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

TEST(VirtualMemory, UntouchedPagesOfALargeRangeCostNothing)
{
    constexpr uint64_t kSize = uint64_t{2} << 30;  // as large as the biggest arena region
    constexpr uint64_t kStep = uint64_t{64} << 20;
    const int64_t before = ResidentKiB();
    ASSERT_GE(before, 0);

    auto* base = static_cast<unsigned char*>(host::os::ReserveMemory(kSize));
    ASSERT_NE(base, nullptr);
    for (uint64_t offset = 0; offset < kSize; offset += kStep) {
        EXPECT_EQ(base[offset], 0) << offset;  // zero-filled
        base[offset] = 1;
    }
    base[kSize - 1] = 2;  // the last byte belongs to the range
    // 33 touched pages; everything else must still be unbacked. The bound is
    // loose because the sanitizers and the test framework allocate too.
    EXPECT_LT(ResidentKiB() - before, 64 * 1024);
    host::os::ReleaseMemory(base, kSize);
}

TEST(VirtualMemory, ImpossibleRangesAreRefused)
{
    EXPECT_EQ(host::os::ReserveMemory(0), nullptr);
    EXPECT_EQ(host::os::ReserveMemory(uint64_t{1} << 62), nullptr);
    host::os::ReleaseMemory(nullptr, 4096);  // ignored
}

}  // namespace
