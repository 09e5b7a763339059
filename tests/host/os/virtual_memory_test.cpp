#include "host/os/virtual_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

struct Span {
    uintptr_t begin;
    uintptr_t end;
};

// The mappings the kernel marks as advised for large pages ("hg").
std::vector<Span> AdvisedMappings()
{
    std::vector<Span> advised;
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    Span current{0, 0};
    while (std::getline(maps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            if ((line + " ").find(" hg ") != std::string::npos)
                advised.push_back(current);
            continue;
        }
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space && line.find(':') > space)
            current = Span{std::stoull(line.substr(0, dash), nullptr, 16),
                           std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16)};
    }
    return advised;
}

bool LargePagesExist()
{
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}

// Only the whole large pages inside a range are advised: never a byte
// before its start or past its end, nothing at all in a range that holds none.
TEST(VirtualMemory, LargePageAdviceStaysInsideTheRange)
{
    if (!LargePagesExist())
        GTEST_SKIP() << "no large pages here";
    constexpr uint64_t kPage = host::os::kLargePageSize;
    constexpr uint64_t kSize = 8 * kPage;
    auto* base = static_cast<unsigned char*>(host::os::ReserveMemory(kSize));
    ASSERT_NE(base, nullptr);
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    const uintptr_t firstPage = (start + kPage - 1) & ~uintptr_t{kPage - 1};

    struct Case {
        const char* name;
        uintptr_t from;
        uintptr_t to;
        uintptr_t advisedFrom;  // equal bounds: nothing advised
        uintptr_t advisedTo;
    };
    const Case cases[] = {
        {"unaligned ends", firstPage + 1, firstPage + 3 * kPage - 1, firstPage + kPage, firstPage + 2 * kPage},
        {"aligned ends", firstPage + 3 * kPage, firstPage + 5 * kPage, firstPage + 3 * kPage, firstPage + 5 * kPage},
        {"no whole page", firstPage + 5 * kPage + 4096, firstPage + 6 * kPage - 4096, 0, 0},
    };
    for (const Case& c : cases) {
        host::os::AdviseLargePages(reinterpret_cast<void*>(c.from), c.to - c.from);
        uint64_t covered = 0;
        for (const Span& span : AdvisedMappings()) {
            const uintptr_t lo = span.begin > c.from ? span.begin : c.from;
            const uintptr_t hi = span.end < c.to ? span.end : c.to;
            if (span.end <= start || span.begin >= start + kSize || lo >= hi)
                continue;
            EXPECT_GE(lo, c.advisedFrom) << c.name;
            EXPECT_LE(hi, c.advisedTo) << c.name;
            covered += hi - lo;
        }
        EXPECT_EQ(covered, c.advisedTo - c.advisedFrom) << c.name;
    }
    host::os::AdviseLargePages(nullptr, kSize);  // ignored
    host::os::ReleaseMemory(base, kSize);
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
