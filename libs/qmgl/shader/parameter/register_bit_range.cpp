#include "qmgl/shader/parameter/register_bit_range.h"

#include <cassert>
#include <cstring>

namespace qmgl {
namespace {

// The two masks of a run: `low` in the position's word, `high` in the next.
struct Run {
    uint32_t word;
    uint64_t low;
    uint64_t high;
};

// False for a run the bitmap cannot hold.
bool RunOf(uint32_t wordCount, uint32_t position, uint32_t n, Run* run)
{
    if (n == 0 || n > kBitRangeMaxRun) {
        assert(n <= kBitRangeMaxRun && "a register run of 64 or more");
        return false;
    }
    const uint32_t word = (position & 0xFFFFu) / 1024;
    const uint32_t bit = (position / 16) & 63;
    const uint64_t bits = (uint64_t{1} << n) - 1;
    run->word = word;
    run->low = bits << bit;
    run->high = bit + n > 64 ? (uint64_t{1} << (bit + n - 64)) - 1 : 0;
    // A run that would touch a word past the bitmap is refused whole.
    if (word >= wordCount || (run->high != 0 && word + 1 >= wordCount)) {
        assert(false && "a register run past the bitmap");
        return false;
    }
    return true;
}

}  // namespace

bool BitRangeTest(const uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n)
{
    Run run;
    if (!RunOf(wordCount, position, n, &run))
        return false;
    if ((words[run.word] & run.low) != 0)
        return true;
    return run.high != 0 && (words[run.word + 1] & run.high) != 0;
}

void BitRangeSet(uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n)
{
    Run run;
    if (!RunOf(wordCount, position, n, &run))
        return;
    words[run.word] |= run.low;
    if (run.high != 0)
        words[run.word + 1] |= run.high;
}

void BitRangeClear(uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n)
{
    Run run;
    if (!RunOf(wordCount, position, n, &run))
        return;
    words[run.word] &= ~run.low;
    if (run.high != 0)
        words[run.word + 1] &= ~run.high;
}

Math::Matrix44* ClearMatrices4(Math::Matrix44* matrices)
{
    static_assert(sizeof(Math::Matrix44) == 64);
    std::memset(static_cast<void*>(matrices), 0, 4 * sizeof(Math::Matrix44));
    return matrices;
}

}  // namespace qmgl
