#include "movie/movie_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MovieSequence, OrderHoldsAcrossTheWrap)
{
    struct Case {
        uint32_t drawn;
        uint32_t sequence;
        bool reached;
    };
    const Case cases[] = {
        {5u, 5u, true},
        {6u, 5u, true},
        {4u, 5u, false},
        {0u, UINT32_MAX, true},  // drawn wrapped past the sequence
        {2u, UINT32_MAX - 1u, true},
        {UINT32_MAX, 0u, false},  // the sequence is after the wrap
        {UINT32_MAX, UINT32_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        EXPECT_EQ(MovieSequenceReached(c.drawn, c.sequence), c.reached) << c.sequence;
    }
}

}  // namespace
