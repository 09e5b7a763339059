// The seeds of the story data fuzz target are made by the story data writer.
#include <gtest/gtest.h>

#include <vector>

#include "support/seed_corpus.h"
#include "support/game/spd_writer.h"

namespace {

std::vector<uint8_t> WholeMission()
{
    testsupport::SpdWriter w;
    w.Header()
        .Events(2, 1000, {{1, 0, 2, 0}, {3, 0, 1, 0, 0, 0}, {0x15, 0, 2, 0, 30, 0, 0, 0}})
        .Positions({{1, {10, 0, 20}, {0, 1.5f, 0}, 3}})
        .PositionLists({{{1, {0, 0, 0}, {}, 0}, {2, {5, 0, 5}, {}, 0}}, {}})
        .Boxes({{4, 5, {0, 0, 0}, {100, 10, 100}, {0, 0.5f, 0}}})
        .Cylinders({{6, 7, {0, 0, 0}, 50, 20, 0, 3.14159f}})
        .Groups({{1, 2, 3}, {4}})
        .Names("NTVE", {"start", "loop", "end"})
        .Names("NXBA", {"room"});
    return w.Take();
}

TEST(StoryDataCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SpdWriter eventsOnly;
    eventsOnly.Events(3, 1000, {{1}, {2, 2}, {3, 3, 3}, {4}, {5, 5, 5, 5, 5}});
    testsupport::SpdWriter broken;
    broken.Header().Positions({{1, {}, {}, 0}}).Groups({{1, 2}});
    broken.PatchWord(2, 0, 0x80000000u);
    testsupport::CheckOrWriteSeedCorpus("story_data", {{"mission.spd", WholeMission()},
                                                       {"events_only.spd", eventsOnly.Take()},
                                                       {"broken_group.spd", broken.Take()}});
}

}  // namespace
