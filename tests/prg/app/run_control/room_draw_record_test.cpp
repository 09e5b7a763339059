// The models drawn per frame in each room: the tally of one frame's lists
// (distinct models of the ranges a pass drew) and the lines the run's
// figures give for each room, which the template mission's test reads.
#include "app/run_control/room_draw_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_control/frame_work_record.h"
#include "graphics/frame/drawn_model_tally.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "qmgl/model/model_object.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

// Every model has two first-range parts on different slots and one
// second-range part, so a model recurs in a range.
const Graphics::CustomPrimitive kRoomParts[] = {{0, 0, 0, nullptr}, {5, 0, 0, nullptr}, {0, 0, 1, nullptr}};
Graphics::CustomPrimitiveSet RoomParts(const qmgl::CModelObject*, uint8_t, uint8_t)
{
    return {kRoomParts, 3};
}

std::string Written(const Game::RoomDrawRecord& record)
{
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (out == nullptr)
        return {};
    record.Write(out);
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    return std::string(bytes.begin(), bytes.end());
}

TEST(RoomDrawRecord, EachRoomGivesTheDistinctModelsItsFramesDrew)
{
    Graphics::SetPrimitiveSetSource(&RoomParts);
    testsupport::RecordingAllocator block;
    testsupport::RecordingAllocator items;
    qmgl::CModelObject models[2];
    Graphics::CustomSceneCoordinator list(nullptr, nullptr);
    ASSERT_EQ(list.Begin(&block, 2, 16, 4), 1);
    list.Reset(&items);
    for (qmgl::CModelObject& model : models)
        ASSERT_TRUE(list.AddAtDepth(&model, 0.5f, 0, Graphics::kSplitRanges, {}));
    list.Sort(nullptr, false, false);

    Graphics::DrawnModelTally tally;
    tally.Note(Graphics::kDrawnCharacterGBuffer, list, true, false);
    tally.Note(Graphics::kDrawnCharacterGBuffer, list, true, false);  // a list drawn twice
    tally.Note(Graphics::kDrawnGhosts, list, false, true);
    tally.Note(Graphics::kDrawnForward, list, false, true);
    tally.Note(Graphics::kDrawnTranslucency, list, true, true);
    tally.Note(Graphics::kDrawnZPrePass, list, false, true);
    tally.NoteModel(Graphics::kDrawnRejectedShadowCasters, &models[1]);
    tally.NoteModel(Graphics::kDrawnRejectedShadowCasters, &models[1]);  // refused by two lights
    tally.NoteRainDrops(150);
    tally.NoteRainDrops(50);  // two rain steps in a frame add up
    EXPECT_EQ(tally.Count(Graphics::kDrawnCharacterGBuffer), 2u) << "each model once, whatever its parts";
    EXPECT_EQ(tally.Count(Graphics::kDrawnGhosts), 2u);
    EXPECT_EQ(tally.Count(Graphics::kDrawnShadowCasters), 0u);
    EXPECT_EQ(tally.GetRainDrops(), 200u);

    Game::RoomDrawRecord record;
    record.Add(0, tally);
    Graphics::DrawnModelTally empty;
    record.Add(1, empty);
    record.Add(0, empty);
    EXPECT_EQ(Written(record),
              "stats: room 0: frames 2; models per frame: character g-buffer mean 1.00, fewest 0, most 2; "
              "stage g-buffer mean 0.00, fewest 0, most 0; shadow casters mean 0.00, fewest 0, most 0; "
              "ghosts mean 1.00, fewest 0, most 2; forward mean 1.00, fewest 0, most 2; "
              "translucency mean 1.00, fewest 0, most 2; z pre-pass mean 1.00, fewest 0, most 2; "
              "rejected shadow casters mean 0.50, fewest 0, most 1; "
              "drops per frame: rain mean 100.00, fewest 0, most 200\n"
              "stats: room 0: draws per frame:\n"
              "stats: room 1: frames 1; models per frame: character g-buffer mean 0.00, fewest 0, most 0; "
              "stage g-buffer mean 0.00, fewest 0, most 0; shadow casters mean 0.00, fewest 0, most 0; "
              "ghosts mean 0.00, fewest 0, most 0; forward mean 0.00, fewest 0, most 0; "
              "translucency mean 0.00, fewest 0, most 0; z pre-pass mean 0.00, fewest 0, most 0; "
              "rejected shadow casters mean 0.00, fewest 0, most 0; "
              "drops per frame: rain mean 0.00, fewest 0, most 0\n"
              "stats: room 1: draws per frame:\n");
    tally.Clear();
    EXPECT_EQ(tally.Count(Graphics::kDrawnCharacterGBuffer), 0u);
    EXPECT_EQ(tally.GetRainDrops(), 0u);
    Graphics::SetPrimitiveSetSource(nullptr);
}

// The device's draws by pass in each room: only the passes that drew there,
// a pass first listed late counting the room's earlier frames as none.
TEST(RoomDrawRecord, EachRoomGivesThePassesThatDrewInIt)
{
    Game::FrameWorkRecord work;
    Game::RoomDrawRecord record;
    Graphics::DrawnModelTally none;
    host::gpu::WorkCounters counts;
    counts.passes = {{u"", 1, 0}, {u"Main", 4, 0}};
    auto frame = [&](int32_t room) {
        record.Add(room, none);
        work.Add(counts);
        record.AddPassDraws(room, work);
    };
    frame(0);
    counts.passes = {{u"", 2, 0}, {u"Main", 8, 0}, {u"Effect", 3, 0}};
    frame(1);
    counts.passes = {{u"", 3, 0}, {u"Main", 12, 0}, {u"Effect", 3, 0}};
    frame(0);
    const std::string written = Written(record);
    EXPECT_NE(written.find("stats: room 0: draws per frame: (none) mean 1.00, fewest 1, most 1; "
                           "Main mean 4.00, fewest 4, most 4\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("stats: room 1: draws per frame: (none) mean 1.00, fewest 1, most 1; "
                           "Main mean 4.00, fewest 4, most 4; Effect mean 3.00, fewest 3, most 3\n"),
              std::string::npos)
        << written;
}

}  // namespace
