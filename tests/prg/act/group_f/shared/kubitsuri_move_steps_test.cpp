// The hanged ghosts' shared movement steps: the circle offset's turn and
// the fall height over ground and over none.
#include "act/group_f/shared/kubitsuri_move_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/height_above_ground.h"
#include "support/act/kubitsuri_move_rig.h"

namespace kubitsuri_move_steps_test {

namespace M = CharacterAct::GroupF::KubitsuriKMode;
namespace Steps = CharacterAct::GroupF::Kubitsuri;

constexpr int32_t kKubitsuriKType = 52;

class KubitsuriMoveStepsTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_K_MoveBehavior::Root, kKubitsuriKType> {};

TEST_F(KubitsuriMoveStepsTest, CircleOffsetTurnsTheHorizontalOffsetExactly)
{
    MakeScene(M::FLYING, true, Math::Vector4{300.0f, 80.0f, 800.0f, 1.0f});
    Steps::MoveFrame f;
    ASSERT_TRUE(Steps::BeginFrame(&f, bb()));
    for (double degrees : {20.0, -20.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * 3.14159265358979 / 180.0;
        const Math::Vector4 o = Steps::CircleOffset(f, static_cast<float>(a));
        EXPECT_NEAR(o.x, 300.0 * std::cos(a) + 800.0 * std::sin(a), 1e-5 * 1000.0);
        EXPECT_NEAR(o.z, 800.0 * std::cos(a) - 300.0 * std::sin(a), 1e-5 * 1000.0);
        EXPECT_EQ(o.y, 80.0f) << "the height kept";
        EXPECT_EQ(o.w, 0.0f) << "the fourth component kept";
        // The turn keeps the horizontal length and turns by the angle.
        const double turned = std::atan2(o.x, o.z) - std::atan2(300.0, 800.0);
        EXPECT_NEAR(turned, a, 1e-5);
    }
}

TEST_F(KubitsuriMoveStepsTest, HeightAboveGroundIsTenThousandMoreOverNoGround)
{
    MakeScene(M::FLYING);
    EXPECT_FLOAT_EQ(CharacterAct::HeightAboveGround(Math::Vector4{0.0f, 250.0f, 0.0f, 1.0f}), 250.0f);
    EXPECT_FLOAT_EQ(CharacterAct::HeightAboveGround(Math::Vector4{kFloorEdge + 500.0f, 250.0f, 0.0f, 1.0f}),
                    10250.0f);
}

}  // namespace kubitsuri_move_steps_test
