// Search-target markers: what they copy of a record, when a rectangle test
// counts them outside, and the wrapped-angle test.
#include "game/search_target_marker.h"

#include <gtest/gtest.h>

#include "game/story/search/search_object.h"

namespace {

using Math::Vector4;

class TestMarker final : public Game::SearchTargetMarker {
public:
    using SearchTargetMarker::SearchTargetMarker;
    void UpdateView(const qmgl::CCamera*) override {}
};

Game::SearchTarget MakeMarkerRecord()
{
    Game::SearchTarget record;
    record.raiseChanged = 1;
    record.key = Character::CharacterKey{40, 4, 7};
    record.hintId = -1;
    record.kind = Game::SearchObject::kTargetItem;
    record.positions[0] = Vector4{1, 2, 3, 1};
    record.positions[2] = Vector4{7, 8, 9, 1};
    record.distance = 12.0f;
    record.angle = 0.5f;
    record.extra = 1;
    return record;
}

TEST(SearchTargetMarker, ItCopiesTheRecordAndRefreshesTheFreshMark)
{
    Game::SearchTarget record = MakeMarkerRecord();
    TestMarker marker(record);
    EXPECT_TRUE(Game::IsSameSearchKey(marker.GetKey(), record.key));
    EXPECT_TRUE(Game::IsSameSearchKey(marker.GetTargetHandle(), record.key));
    EXPECT_EQ(marker.GetHintId(), -1);
    EXPECT_EQ(marker.points[2].z, 9.0f);
    EXPECT_EQ(marker.type, 1);
    EXPECT_EQ(marker.reset, 1) << "a new marker is fresh";

    record.raiseChanged = 0;
    record.distance = 30.0f;
    record.extra = 2;
    marker.Refresh(record);
    EXPECT_EQ(marker.reset, 0);
    EXPECT_EQ(marker.distance, 30.0f);
    EXPECT_EQ(marker.type, 2);
}

TEST(SearchTargetMarker, OutsideTheRectUnlessOneProjectedPointIsStrictlyInside)
{
    TestMarker marker(MakeMarkerRecord());
    struct Case {
        const char* name;
        Vector4 screen[3];
        uint8_t behind;
        bool check;
        bool outside;
    } const cases[] = {
        {"all outside", {{0.7f, 0, 0, 0}, {0, 0.7f, 0, 0}, {-0.9f, 0, 0, 0}}, 0, true, true},
        {"the second inside", {{0.7f, 0, 0, 0}, {0.1f, -0.1f, 0, 0}, {-0.9f, 0, 0, 0}}, 0, true, false},
        {"on the edge counts outside", {{0.6f, 0, 0, 0}, {0, 0.6f, 0, 0}, {-0.6f, 0, 0, 0}}, 0, true, true},
        {"behind the camera", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1, true, true},
        {"check off", {{0.7f, 0, 0, 0}, {0.7f, 0, 0, 0}, {0.7f, 0, 0, 0}}, 0, false, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            marker.screen[i] = c.screen[i];
        marker.behind = c.behind;
        EXPECT_EQ(marker.IsOutsideRect(0.6f, 0.6f, c.check), c.outside) << c.name;
        EXPECT_EQ(marker.IsShown(0.6f, 0.6f, c.check), c.outside) << c.name;
    }
}

TEST(SearchTargetMarker, TheAngleWrapsAcrossTheBackOfTheView)
{
    TestMarker marker(MakeMarkerRecord());
    EXPECT_TRUE(marker.HasAngleWrapped()) << "fresh";
    marker.reset = 0;
    struct Case {
        float previous, current;
        bool wrapped;
    } const cases[] = {{2.0f, -2.0f, true}, {-2.0f, 2.0f, true}, {1.0f, -2.0f, false}, {2.0f, 1.0f, false}};
    for (const Case& c : cases) {
        marker.previousOffset.x = c.previous;
        marker.offset.x = c.current;
        EXPECT_EQ(marker.HasAngleWrapped(), c.wrapped) << c.previous << " to " << c.current;
        EXPECT_EQ(marker.HasAngleJump(), c.wrapped);
    }
}

}  // namespace
