// Filling a touch request from one entry's rows: the defaults, what is copied
// and with which w, the views a camera row without a first view leaves alone,
// and the helper roll.
#include "game/touch/touch_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "game/touch/touch_tables.h"

namespace {

using namespace Game::Touchmode;

// Hands out a fixed sequence of random values; counts what was asked.
struct ScriptedRandom {
    std::deque<float> values;
    int32_t drawn = 0;
    static float Next(void* user)
    {
        auto* self = static_cast<ScriptedRandom*>(user);
        ++self->drawn;
        if (self->values.empty())
            return 0.0f;
        const float value = self->values.front();
        self->values.pop_front();
        return value;
    }
    HelperRollSource Source(float wetness) { return HelperRollSource{wetness, &Next, this}; }
};

void TouchRequestExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
    EXPECT_EQ(v.w, w) << what;
}

TouchTableView TouchRequestView(float base, float fieldOfView)
{
    return TouchTableView{base, base + 1, base + 2, base + 3, base + 4, base + 5, fieldOfView, base + 6};
}

// One entry's rows with a distinct value in every field.
struct EntryRows {
    TouchEntryDef definition{15, 4, 6, 0.3f, 2.3333335f, 2.0f, 0, 1, 100000, nullptr, 14, 100.0f, nullptr, 0};
    TouchArea area{10.0f, 20.0f, 30.0f, 200.0f, 100.0f, 1.5707964f, 0.5f};
    TouchPoseDef pose{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    TouchCameraDef camera{"cam_a", "cam_b", TouchRequestView(100, 0.5f), TouchRequestView(200, 0.0f)};
    TouchViewDef view{{{0.25f, TouchRequestView(300, -1.0f)}, {0.5f, TouchRequestView(400, 0.9f)}, {0.75f, TouchRequestView(500, 0.0f)}}};
    TouchTargetDef target{1, 0, {40, 50, 60}, {}, kNoGhostListGroup, kNoTouchSound};
    TouchEntryState state{kEntryEnabled, 0, true};

    TouchRequest Build(int32_t index, ScriptedRandom& random, float wetness = 0.0f)
    {
        TouchRequest request;
        BuildTouchRequest(request, index, definition, area, pose, camera, view, target, state,
                          random.Source(wetness));
        return request;
    }
};

TEST(TouchRequest, DefaultsAreThoseOfAnUnfilledRequest)
{
    const TouchRequest request;
    EXPECT_EQ(request.kind, 27);
    EXPECT_EQ(request.entryIndex, -1);
    EXPECT_EQ(request.helperId, 0);
    EXPECT_EQ(request.cameraMotionA, nullptr);
    for (float time : request.times)
        EXPECT_EQ(time, 1.0f);
    for (const TouchView& view : request.views) {
        TouchRequestExpectVector(view.eye, 0, 0, 0, 0, "eye");
        TouchRequestExpectVector(view.target, 0, 0, 0, 1, "target");
        EXPECT_EQ(view.fieldOfView, 0.7330383f);
        EXPECT_EQ(view.roll, 0.0f);
    }
}

TEST(TouchRequest, RowsAreCopiedAsDirections)
{
    EntryRows rows;
    ScriptedRandom random;
    const TouchRequest request = rows.Build(1, random);
    TouchRequestExpectVector(request.areaCentre, 10, 20, 30, 0, "area centre");
    TouchRequestExpectVector(request.targetPoint, 40, 50, 60, 0, "target point");
    TouchRequestExpectVector(request.playerOffset, 1, 2, 3, 0, "player offset");
    TouchRequestExpectVector(request.touchRotation, 4, 5, 6, 0, "touch rotation");
    TouchRequestExpectVector(request.endPosition, 7, 8, 9, 0, "end position");
    TouchRequestExpectVector(request.endRotation, 10, 11, 12, 0, "end rotation");
    EXPECT_EQ(request.times[0], 0.3f);
    EXPECT_EQ(request.times[1], 2.3333335f);
    EXPECT_EQ(request.times[2], 2.0f);
    EXPECT_STREQ(request.cameraMotionA, "cam_a");
    EXPECT_STREQ(request.cameraMotionB, "cam_b");
    EXPECT_EQ(request.zone, 1);
    EXPECT_EQ(request.entryIndex, 1);
    EXPECT_EQ(request.kind, 15);
    EXPECT_EQ(request.helperId, 0);  // group 0
    EXPECT_EQ(random.drawn, 0);

    // Views 1-2 from the camera row, 3-5 from the view row; a field of view
    // of 0 or less keeps the default.
    struct Case {
        float base;
        float fieldOfView;
    };
    const Case views[] = {{100, 0.5f}, {200, 0.7330383f}, {300, 0.7330383f}, {400, 0.9f}, {500, 0.7330383f}};
    for (int32_t n = 0; n < kTouchRequestViews; ++n) {
        const float b = views[n].base;
        SCOPED_TRACE(n);
        TouchRequestExpectVector(request.views[n].eye, b, b + 1, b + 2, 0, "eye");
        TouchRequestExpectVector(request.views[n].target, b + 3, b + 4, b + 5, 0, "target");
        EXPECT_EQ(request.views[n].fieldOfView, views[n].fieldOfView);
        EXPECT_EQ(request.views[n].roll, b + 6);
    }
    EXPECT_EQ(request.eases[0], 0.25f);
    EXPECT_EQ(request.eases[2], 0.75f);
}

TEST(TouchRequest, CameraRowWithoutAFirstViewKeepsEveryViewAtItsDefault)
{
    EntryRows rows;
    rows.camera.view1 = TouchTableView{0, 0, 0, 0, 0, 0, 0.9f, 0.4f};  // field of view and roll do not count
    ScriptedRandom random;
    const TouchRequest request = rows.Build(7, random);
    const TouchRequest defaults;
    for (int32_t n = 0; n < kTouchRequestViews; ++n) {
        SCOPED_TRACE(n);
        TouchRequestExpectVector(request.views[n].eye, 0, 0, 0, 0, "eye");
        TouchRequestExpectVector(request.views[n].target, 0, 0, 0, 1, "target");
        EXPECT_EQ(request.views[n].fieldOfView, defaults.views[n].fieldOfView);
        EXPECT_EQ(request.views[n].roll, 0.0f);
    }
    EXPECT_EQ(request.eases[1], 0.0f);
    // The names and the rest are still written.
    EXPECT_STREQ(request.cameraMotionA, "cam_a");
    EXPECT_EQ(request.entryIndex, 7);
    EXPECT_EQ(request.kind, 15);
}

// Replaces a helper group for one test and puts it back.
class GroupOverride {
public:
    GroupOverride(int32_t index, const HelperGroup& group) : m_group(GetHelperGroup(index)), m_saved(*m_group)
    {
        *m_group = group;
    }
    ~GroupOverride() { *m_group = m_saved; }

private:
    HelperGroup* m_group;
    HelperGroup m_saved;
};

TEST(TouchRequest, HelperRollFollowsChanceCancelsWetnessAndKindList)
{
    // Group 2 becomes one without base chance: only cancels raise it.
    HelperGroup cancelsOnly{2, 0, kChanceScale / 4, {}};
    cancelsOnly.kinds[0] = 5;
    cancelsOnly.kinds[1] = kHelperKindListEnd;
    const GroupOverride override2(2, cancelsOnly);

    struct Case {
        const char* name;
        int32_t group;
        bool allowed;
        int32_t cancels;
        float wetness;
        float r1, r2;
        int32_t helperId;  // 0: none
        int32_t draws;
    };
    const Case cases[] = {
        {"group 1 always spawns", 1, true, 0, 0.0f, 0.9999f, 0.0f, 1, 2},
        {"but not on exactly 1.0", 1, true, 0, 0.0f, 1.0f, 0.0f, 0, 1},
        {"group 0 never rolls", 0, true, 0, 1.0f, 0.0f, 0.0f, 0, 0},
        {"not allowed after a helper appeared", 1, false, 0, 0.0f, 0.0f, 0.0f, 0, 0},
        {"group out of range", 9, true, 0, 0.0f, 0.0f, 0.0f, 0, 0},
        {"wetness raises a group with a base", 3, true, 0, 0.5f, 0.85f, 0.0f, 3, 2},
        {"without wetness it misses", 3, true, 0, 0.0f, 0.85f, 0.0f, 0, 1},
        {"no base: wetness adds nothing", 2, true, 0, 1.0f, 0.0f, 0.0f, 0, 1},
        {"no base: two cancels give one half", 2, true, 2, 0.0f, 0.4f, 0.0f, 2, 2},
        {"an empty kind list never spawns", 5, true, 40, 0.0f, 0.0f, 0.0f, 0, 1},
    };
    for (const Case& c : cases) {
        EntryRows rows;
        rows.definition.helperGroup = c.group;
        rows.state.helperAllowed = c.allowed;
        rows.state.cancelCount = c.cancels;
        ScriptedRandom random{{c.r1, c.r2}};
        const TouchRequest request = rows.Build(0, random, c.wetness);
        EXPECT_EQ(request.helperId, c.helperId) << c.name;
        EXPECT_EQ(random.drawn, c.draws) << c.name;
    }
}

TEST(TouchRequest, SecondDrawPicksTheKindAndItsRecordFillsTheHelper)
{
    struct Case {
        float r2;
        int32_t kind;
    };
    // Group 4 draws from kinds 37-41; a draw of 1.0 still picks the last.
    const Case cases[] = {{0.0f, 37}, {0.39f, 38}, {0.99f, 41}, {1.0f, 41}};
    for (const Case& c : cases) {
        HelperKind& record = *GetHelperKind(c.kind);
        const HelperKind saved = record;
        record = HelperKind{0.8333f, 1.0f, {5, 6, 7}, {0, 0.6981317f, 0}};
        EntryRows rows;
        rows.definition.helperGroup = 4;
        ScriptedRandom random{{0.0f, c.r2}};
        const TouchRequest request = rows.Build(0, random);
        record = saved;
        EXPECT_EQ(request.helperId, 4) << c.r2;
        EXPECT_EQ(request.helperDelay, 0.8333f) << c.r2;
        EXPECT_EQ(request.helperMotionValue, 1.0f) << c.r2;
        TouchRequestExpectVector(request.helperOffset, 5, 6, 7, 1, "offset");
        TouchRequestExpectVector(request.helperRotation, 0, 0.6981317f, 0, 0, "rotation");
    }
}

}  // namespace
