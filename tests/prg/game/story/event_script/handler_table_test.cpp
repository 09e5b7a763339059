// The handler table once every row group is installed: each opcode of the
// instruction set has its handler.
#include "game/story/event_script/handler_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace es = Game::Story::EventScript;

TEST(HandlerTableTest, EveryOpcodeHasAHandler)
{
    std::vector<uint32_t> empty;
    for (uint32_t opcode = 0; opcode < static_cast<uint32_t>(es::kOpcodeCount); ++opcode)
        if (es::FindOpcodeHandler(opcode) == nullptr)
            empty.push_back(opcode);
    EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);
    EXPECT_EQ(es::FindOpcodeHandler(static_cast<uint32_t>(es::kOpcodeCount)), nullptr);
}

}  // namespace
