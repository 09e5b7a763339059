// The circles on hint points: where they register, which can be chosen,
// and the per-frame follow-up.
#include "game/finder/target_circle/solid_target_circle.h"

#include <gtest/gtest.h>

#include "game/hint_subject/hint_point.h"
#include "target_circle_rig.h"

namespace {

using Game::HintSubject::HintPoint;
using Game::Player::SolidTargetCircle;
using Math::Vector4;

class SolidTargetCircleTest : public targetcircletest::TargetCircleRig {
protected:
    static HintPoint Live()
    {
        HintPoint hint;
        hint.id = 7;
        hint.enabled = hint.targetable = hint.selectable = 1;
        hint.subPointCount = 1;
        hint.subPoints[0].position = Vector4{3000.0f, 0.0f, 0.0f, 1.0f};
        return hint;
    }
};

TEST_F(SolidTargetCircleTest, RegistersOnTheHintOrItsSubPoint)
{
    HintPoint hint = Live();
    {
        SolidTargetCircle whole(&hint, nullptr);
        SolidTargetCircle part(&hint, &hint.subPoints[0]);
        EXPECT_EQ(hint.circle, &whole);
        EXPECT_EQ(hint.subPoints[0].circle, &part);
        EXPECT_TRUE(whole.IsSelectable());
        EXPECT_FALSE(part.IsSelectable()) << "a sub-point is never the candidate";
        whole.SetExcluded(true);
        EXPECT_FALSE(whole.IsSelectable());
        whole.SetExcluded(false);
        hint.selectable = 0;
        EXPECT_FALSE(whole.IsSelectable());
    }
    EXPECT_EQ(hint.circle, nullptr);
    EXPECT_EQ(hint.subPoints[0].circle, nullptr);

    // The hint goes first: the manager sets 0 and detaches.
    SolidTargetCircle orphan(&hint, nullptr);
    orphan.SetLockLevel(0);
    orphan.Detach();
    hint.circle = nullptr;
    orphan.SetLockLevel(1);
    orphan.Update(m_world, &m_view, 1000.0f);
    EXPECT_EQ(orphan.GetLockLevel(), 0);
    EXPECT_FALSE(orphan.IsSelectable());
}

TEST_F(SolidTargetCircleTest, FollowsAnActiveHintWithinRangeAndSight)
{
    const struct {
        const char* what;
        int32_t level;
        int32_t id;
        uint8_t enabled;
        bool subPoint;
        float range;
        bool wall;
        int32_t expected;
    } cases[] = {
        {"new", 1, 7, 1, false, 600.0f, false, 3},
        {"tracked", 3, 7, 1, false, 1500.0f, false, 3},
        {"tracked beyond range", 3, 7, 1, false, 600.0f, false, 0},
        {"tracked behind a wall", 3, 7, 1, false, 1500.0f, true, 0},
        {"new behind a wall", 1, 7, 1, false, 600.0f, true, 3},
        {"disabled", 1, 7, 0, false, 1500.0f, false, 0},
        {"scripted id", 1, HintPoint::kScriptedIdBase, 1, false, 1500.0f, false, 0},
        {"sub-point off screen", 1, 7, 1, true, 5000.0f, false, 0},
    };
    qmgl::CCollisionObject* wall = AddBox(Vector4{0, 0, 500, 1}, Vector4{50, 50, 5, 0}, 0);
    ASSERT_NE(wall, nullptr);
    for (const auto& c : cases) {
        wall->categoryBits = c.wall ? targetcircletest::kSightBlockingWall : targetcircletest::kSeeThroughBody;
        HintPoint hint = Live();
        hint.id = c.id;
        hint.enabled = c.enabled;
        SolidTargetCircle circle(&hint, c.subPoint ? &hint.subPoints[0] : nullptr);
        circle.SetLockLevel(c.level);
        circle.Update(m_world, &m_view, c.range);
        EXPECT_EQ(circle.GetLockLevel(), c.expected) << c.what;
        if (c.expected != 0) {
            EXPECT_EQ(circle.GetWorldPosition().z, 0.0f) << c.what;
        }
    }
}

}  // namespace
