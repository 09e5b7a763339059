#include "qmx/data/block_header.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(BlockHeader, ValidityAndVariantFromTheVersionBytes)
{
    struct Case {
        uint8_t byte8, byte10, byte11;
        bool valid;
        int32_t variant;
    };
    const Case cases[] = {
        {0, 1, 0, true, 2},  {0, 1, 1, true, 1},  {0, 1, 2, true, 3},  {0, 1, 0xFF, true, 3},
        {1, 1, 0, false, 2}, {0, 0, 0, false, 0}, {0, 2, 1, false, 0},
    };
    for (const Case& c : cases) {
        uint8_t header[12] = {};
        header[8] = c.byte8;
        header[10] = c.byte10;
        header[11] = c.byte11;
        EXPECT_EQ(qmx::data::IsValidBlock(header, sizeof(header)), c.valid)
            << int{c.byte8} << " " << int{c.byte10} << " " << int{c.byte11};
        EXPECT_EQ(qmx::data::GetBlockVariant(header, sizeof(header)), c.variant)
            << int{c.byte8} << " " << int{c.byte10} << " " << int{c.byte11};
        // Too short to hold byte 11: neither test reads it.
        EXPECT_FALSE(qmx::data::IsValidBlock(header, 11));
        EXPECT_EQ(qmx::data::GetBlockVariant(header, 11), 0);
    }
    EXPECT_FALSE(qmx::data::IsValidBlock(nullptr, 100));
}

}  // namespace
