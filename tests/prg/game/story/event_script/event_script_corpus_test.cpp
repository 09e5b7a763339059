// The seeds of the event-script fuzz target are made by the assembler.
#include <gtest/gtest.h>

#include <vector>

#include "support/event_script_assembler.h"
#include "support/seed_corpus.h"

namespace {

using Asm = testsupport::EventScriptAssembler;

std::vector<uint8_t> Branches()
{
    Asm c;
    c.Op(Asm::kIf);
    c.Test(3, {0});
    c.Op(100, {1});
    c.Op(Asm::kIf);
    c.Test(5, {1}).And().Not().Test(6, {0}).Or().Test(7, {1});
    c.Op(100, {2});
    c.Op(Asm::kElse);
    c.Op(100, {3});
    c.Op(Asm::kEndIf);
    c.Op(Asm::kElseIf);
    c.Test(4, {1});
    c.Op(100, {4});
    c.Op(Asm::kElse);
    c.Op(100, {5});
    c.Op(Asm::kEndIf);
    c.Op(Asm::kEnd);
    return c.Bytes();
}

std::vector<uint8_t> Loops()
{
    Asm c;
    c.Op(44, {20, 20, 21});
    c.Op(Asm::kWhile);
    c.Not().Test(9, {0x1400});
    c.Op(44, {20, 20, 22});
    c.Op(Asm::kIf);
    c.Test(9, {1});
    c.Op(Asm::kBreak);
    c.Op(Asm::kEndIf);
    c.Op(Asm::kWait, {3});
    c.Op(Asm::kEndWhile);
    c.Op(Asm::kHalt);
    return c.Bytes();
}

std::vector<uint8_t> Triggers()
{
    Asm c;
    c.Op(28, {-1});
    c.Op(Asm::kSetRepeat);
    c.Op(Asm::kArmTrigger);
    c.Op(34, {1});
    c.Op(Asm::kWait, {30});
    c.Op(40, {3, 1});
    c.Op(Asm::kWaitUntil);
    c.Test(1, {7});
    c.Op(35, {2});
    c.Op(Asm::kRestart);
    return c.Bytes();
}

TEST(EventScriptCorpus, SeedsAreWhatTheAssemblerMakes)
{
    testsupport::CheckOrWriteSeedCorpus("event_script",
                                        {{"branches.bin", Branches()}, {"loops.bin", Loops()}, {"triggers.bin", Triggers()}});
}

}  // namespace
