// The seeds of the event-script fuzz target are made by the assembler.
#include <gtest/gtest.h>

#include <vector>

#include "support/game/event_script_assembler.h"
#include "support/seed_corpus.h"

namespace {

using CorpusAsm = testsupport::EventScriptAssembler;

std::vector<uint8_t> Branches()
{
    CorpusAsm c;
    c.Op(CorpusAsm::kIf);
    c.Test(3, {0});
    c.Op(100, {1});
    c.Op(CorpusAsm::kIf);
    c.Test(5, {1}).And().Not().Test(6, {0}).Or().Test(7, {1});
    c.Op(100, {2});
    c.Op(CorpusAsm::kElse);
    c.Op(100, {3});
    c.Op(CorpusAsm::kEndIf);
    c.Op(CorpusAsm::kElseIf);
    c.Test(4, {1});
    c.Op(100, {4});
    c.Op(CorpusAsm::kElse);
    c.Op(100, {5});
    c.Op(CorpusAsm::kEndIf);
    c.Op(CorpusAsm::kEnd);
    return c.Bytes();
}

std::vector<uint8_t> Loops()
{
    CorpusAsm c;
    c.Op(44, {20, 20, 21});
    c.Op(CorpusAsm::kWhile);
    c.Not().Test(9, {0x1400});
    c.Op(44, {20, 20, 22});
    c.Op(CorpusAsm::kIf);
    c.Test(9, {1});
    c.Op(CorpusAsm::kBreak);
    c.Op(CorpusAsm::kEndIf);
    c.Op(CorpusAsm::kWait, {3});
    c.Op(CorpusAsm::kEndWhile);
    c.Op(CorpusAsm::kHalt);
    return c.Bytes();
}

std::vector<uint8_t> Triggers()
{
    CorpusAsm c;
    c.Op(28, {-1});
    c.Op(CorpusAsm::kSetRepeat);
    c.Op(CorpusAsm::kArmTrigger);
    c.Op(34, {1});
    c.Op(CorpusAsm::kWait, {30});
    c.Op(40, {3, 1});
    c.Op(CorpusAsm::kWaitUntil);
    c.Test(1, {7});
    c.Op(35, {2});
    c.Op(CorpusAsm::kRestart);
    return c.Bytes();
}

TEST(EventScriptCorpus, SeedsAreWhatTheAssemblerMakes)
{
    testsupport::CheckOrWriteSeedCorpus("event_script",
                                        {{"branches.bin", Branches()}, {"loops.bin", Loops()}, {"triggers.bin", Triggers()}});
}

}  // namespace
