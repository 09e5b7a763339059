// The one handler table: every opcode of the instruction set has a row.
#include <gtest/gtest.h>

#include <string>

#include "game/story/event_script/handler_table.h"

namespace {

namespace es = Game::Story::EventScript;

TEST(HandlerTableTest, EveryOpcodeHasAHandler)
{
    std::string missing;
    for (uint32_t op = 0; op < static_cast<uint32_t>(es::kOpcodeCount); ++op)
        if (es::FindOpcodeHandler(op) == nullptr)
            missing += " " + std::to_string(op);
    EXPECT_TRUE(missing.empty()) << "opcodes without a handler:" << missing;
    EXPECT_EQ(es::FindOpcodeHandler(static_cast<uint32_t>(es::kOpcodeCount)), nullptr);
}

}  // namespace
