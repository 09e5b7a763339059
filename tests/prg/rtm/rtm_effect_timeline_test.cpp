#include "rtm/rtm_effect_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/effect_kinds.h"
#include "effect/control/tool_effect_control_object.h"
#include "qmgl/core/math/math_constants.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_event_player.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/memory/arenas.h"

namespace {

struct Started {
    int32_t kind = -1;
    Effect::ToolAttachEffectParam attached;
    Effect::ToolEffectParam tool;
};

std::vector<Started> g_started;
Effect::Creator g_logging = nullptr;

// Keeps a copy of the start record (it lives only during the call), then
// lets the rig's logging object be made.
Effect::ControlObject* CopyingCreator(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind)
{
    Started started;
    started.kind = kind;
    if (kind >= Effect::kToolAttachEffectControlObject)
        started.attached = *static_cast<const Effect::ToolAttachEffectParam*>(attach);
    else
        started.tool = *static_cast<const Effect::ToolEffectParam*>(attach);
    g_started.push_back(started);
    return g_logging(effectIndex, handle, attach, kind);
}

class RtmEffectTimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int32_t kind = Effect::kToolEffectControlObject; kind <= Effect::kToolAttachCameraEffectControlObject;
             ++kind)
            g_logging = m_rig.Manager().SetCreator(kind, &CopyingCreator);
        g_started.clear();
    }
    void SetUpTrack(const testsupport::RtmEffectTrackSpec& spec)
    {
        m_track = testsupport::BuildRtmEffectTrack(spec);
        timeline.Setup(Rtm::RtmBlock{m_track.data(), m_track.size()});
        timeline.SetOrigin(&origin);
    }
    int32_t Destroyed() const
    {
        int32_t n = 0;
        for (const testsupport::EffectCall& call : m_rig.Calls())
            n += call.kind == testsupport::EffectCall::kDestroy ? 1 : 0;
        return n;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_rig{true, {"fx_SB_HM", "fx_SB", "fx"}};
    Rtm::RtmEventPlayer player{System::get_game_allocator()};
    Math::Matrix44 origin = Math::IdentityMatrix();
    std::vector<uint8_t> m_track;
    Rtm::RtmEffectTimeline timeline{nullptr, &player};
};

TEST_F(RtmEffectTimelineTest, ARangeStartingAndEndingInOneUpdateIsStartedNotDestroyed)
{
    testsupport::RtmEffectTrackSpec spec;
    spec.name = "fx";
    spec.ranges = {{10.0f, 0.5f}};
    SetUpTrack(spec);
    timeline.Update(9.5f, 1.5f);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_NE(timeline.GetHandle(), -1);
    timeline.Update(11.0f, 1.0f);
    EXPECT_EQ(Destroyed(), 0);
    timeline.Release();
    EXPECT_EQ(Destroyed(), 1);
    EXPECT_EQ(timeline.GetHandle(), -1);
}

TEST_F(RtmEffectTimelineTest, TheNameAndPlacementChooseTheKind)
{
    struct Case {
        const char* name;
        int16_t objectId;
        int16_t placement;
        int32_t kind;  // -1: nothing started
        int32_t flag;
    } const cases[] = {
        {"fx_SB_HM", -1, 0, Effect::kToolHeightmapEffectControlObject, 1},
        {"fx_SB", -1, 0, Effect::kToolEffectControlObject, 1},
        {"fx_SB_HM", -1, 1, Effect::kToolAttachCameraEffectControlObject, 0},
        {"fx", -1, 0, Effect::kToolEffectControlObject, 0},
        // The player has no object 3: nothing to start on.
        {"fx_SB_HM", 3, 0, -1, 0},
    };
    for (const Case& c : cases) {
        g_started.clear();
        testsupport::RtmEffectTrackSpec spec;
        spec.name = c.name;
        spec.objectId = c.objectId;
        spec.placement = c.placement;
        spec.ranges = {{1.0f, 5.0f}};
        SetUpTrack(spec);
        timeline.Update(0.5f, 1.0f);
        if (c.kind < 0) {
            EXPECT_TRUE(g_started.empty()) << c.name;
            EXPECT_EQ(timeline.GetHandle(), -1);
            continue;
        }
        ASSERT_EQ(g_started.size(), 1u) << c.name;
        EXPECT_EQ(g_started[0].kind, c.kind) << c.name;
        const Effect::ToolEffectParam& tool =
            c.kind >= Effect::kToolAttachEffectControlObject ? g_started[0].attached.tool : g_started[0].tool;
        EXPECT_EQ(tool.secondQueue, c.flag) << c.name;
        timeline.Reset();
    }
}

TEST_F(RtmEffectTimelineTest, TheDescriptionIsPlacedThroughTheOrigin)
{
    testsupport::RtmEffectTrackSpec spec;
    spec.name = "fx";
    spec.position = {1.0f, 2.0f, 3.0f, 9.0f};
    const float h = std::sqrt(0.5f);
    spec.rotation = {h, 0.0f, 0.0f, h};  // 90 degrees about x
    spec.scale = {0.0f, 0.0f, 0.0f, 0.0f};
    spec.colour = {0.5f, 0.0f, 1.0f, -2.0f};
    spec.parameters = {4, 6};
    spec.ranges = {{1.0f, 5.0f}};
    // The origin turns 90 degrees about y and moves by (10, 20, 30).
    origin.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    origin.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    origin.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    origin.r[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    SetUpTrack(spec);
    const Math::Vector4 scale = timeline.GetDescription().scale;
    EXPECT_EQ(scale.x + scale.y + scale.z + scale.w, 4.0f) << "a zero scale becomes (1, 1, 1, 1)";
    timeline.Update(0.5f, 1.0f);
    ASSERT_EQ(g_started.size(), 1u);
    const Effect::ToolEffectParam& tool = g_started[0].tool;
    EXPECT_EQ(tool.preRoll, 4);
    EXPECT_EQ(tool.fadeLength, 6);
    EXPECT_FLOAT_EQ(tool.position[0], 13.0f);  // 1 x (0, 0, -1) + 2 x (0, 1, 0) + 3 x (1, 0, 0) + row 3
    EXPECT_FLOAT_EQ(tool.position[1], 22.0f);
    EXPECT_FLOAT_EQ(tool.position[2], 29.0f);
    EXPECT_EQ(tool.colour[0], 127);
    EXPECT_EQ(tool.colour[1], -1);
    EXPECT_EQ(tool.colour[2], 255);
    EXPECT_EQ(tool.colour[3], -1);
    // The product's lanes with a = the description's, b = the origin's:
    // x = ax bw + aw bx + az by - ay bz, ..., w = aw bw - a.b.
    const float a[4] = {h, 0.0f, 0.0f, h};
    const float b[4] = {0.0f, h, 0.0f, h};
    const float expected[4] = {a[0] * b[3] + a[3] * b[0] + a[2] * b[1] - a[1] * b[2],
                               a[1] * b[3] + a[3] * b[1] + a[0] * b[2] - a[2] * b[0],
                               a[2] * b[3] + a[3] * b[2] + a[1] * b[0] - a[0] * b[1],
                               a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2])};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(tool.rotation[i], expected[i], 1e-5f) << i;
}

TEST_F(RtmEffectTimelineTest, AShortDescriptionLeavesTheTrackEmpty)
{
    testsupport::RtmEffectTrackSpec spec;
    spec.name = std::string(64, 'n');  // no NUL in the field
    spec.ranges = {{1.0f, 5.0f}, {7.0f, 1.0f}};
    SetUpTrack(spec);
    EXPECT_EQ(timeline.GetDescription().name.size(), 64u);
    EXPECT_EQ(timeline.GetRanges().size(), 2u);
    spec.descriptionBytes = 143;
    SetUpTrack(spec);
    EXPECT_TRUE(timeline.GetDescription().name.empty());
    EXPECT_TRUE(timeline.GetRanges().empty());
}

}  // namespace
