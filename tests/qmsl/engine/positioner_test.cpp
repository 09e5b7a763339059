#include "qmsl/engine/positioner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qmsl {
namespace {

using Math::Vector4;

constexpr float kPi = 3.14159265f;

// The listener as the engine sets it up: front (0, 0, -1), top (0, 1, 0),
// speaker angles 45 and 135 degrees unless a test says otherwise.
ListenerRecord EngineListener()
{
    ListenerRecord listener;
    InitListenerRecord(&listener);
    listener.front = Vector4{0, 0, -1, 0};
    listener.top = Vector4{0, 1, 0, 0};
    UpdateListener(&listener);
    return listener;
}

EmitterRecord EmitterAt(float x, float y, float z)
{
    EmitterRecord emitter;
    InitEmitterRecord(&emitter);
    emitter.position = Vector4{x, y, z, 1};
    return emitter;
}

TEST(Positioner, GoldenCases)
{
    const ListenerRecord listener = EngineListener();
    // Ten units straight ahead.
    EmitterRecord ahead = EmitterAt(0, 0, -10);
    Compute3D(&ahead, listener);
    EXPECT_FLOAT_EQ(ahead.distance, 10.0f);
    EXPECT_FLOAT_EQ(ahead.panX, 0.0f);
    EXPECT_FLOAT_EQ(ahead.panY, -1.0f);
    EXPECT_FLOAT_EQ(ahead.gain, 0.1f);
    EXPECT_FLOAT_EQ(ahead.doppler, 1.0f);
    EXPECT_EQ(ahead.lowPassCutoff, 0u);

    // At the listener: no pan, full volume.
    EmitterRecord here = EmitterAt(0, 0, 0);
    here.volume = 0.7f;
    Compute3D(&here, listener);
    EXPECT_EQ(here.panX, 0.0f);
    EXPECT_EQ(here.panY, 0.0f);
    EXPECT_FLOAT_EQ(here.gain, 0.7f);

    // Half a unit to the right inside the minimum distance: m = 0.5.
    EmitterRecord right = EmitterAt(0.5f, 0, 0);
    Compute3D(&right, listener);
    EXPECT_FLOAT_EQ(right.panX, 0.5f);
    EXPECT_NEAR(right.panY, 0.0f, 1e-6f);

    // Rolloff 0: no attenuation anywhere.
    ListenerRecord flat = listener;
    flat.rolloffFactor = 0.0f;
    EmitterRecord far = EmitterAt(0, 0, -500);
    Compute3D(&far, flat);
    EXPECT_FLOAT_EQ(far.gain, 1.0f);

    // Low-pass factor 1 at scaled distance 12.
    EmitterRecord filtered = EmitterAt(0, 0, -12);
    filtered.lowPassFactor = 1.0f;
    Compute3D(&filtered, listener);
    EXPECT_EQ(filtered.lowPassCutoff, 3200u);
}

TEST(Positioner, EverySectorOfThePanMap)
{
    ListenerRecord listener = EngineListener();
    ASSERT_TRUE(SetSpeakerAngles(&listener, kPi / 4, 3 * kPi / 4));
    // Angles measured from ahead towards the right; emitters far away, so m = 1.
    struct Case {
        const char* name;
        float angle;
        float x;
        float y;
    } cases[] = {
        {"ahead", 0.0f, 0.0f, -1.0f},
        {"front-right boundary", kPi / 4, 1.0f, -1.0f},
        {"front sector middle right", kPi / 8, 0.5f, -1.0f},
        {"right front quarter", 3 * kPi / 8, 1.0f, -0.5f},
        {"right", kPi / 2, 1.0f, 0.0f},
        {"right rear quarter", 5 * kPi / 8, 1.0f, 0.5f},
        {"rear-right boundary", 3 * kPi / 4, 1.0f, 1.0f},
        {"rear sector right", 7 * kPi / 8, 0.5f, 1.0f},
        {"behind", kPi, 0.0f, 1.0f},
        {"rear sector left", -7 * kPi / 8, -0.5f, 1.0f},
        {"rear-left boundary", -3 * kPi / 4, -1.0f, 1.0f},
        {"left rear quarter", -5 * kPi / 8, -1.0f, 0.5f},
        {"left", -kPi / 2, -1.0f, 0.0f},
        {"left front quarter", -3 * kPi / 8, -1.0f, -0.5f},
        {"front-left boundary", -kPi / 4, -1.0f, -1.0f},
        {"front sector middle left", -kPi / 8, -0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        EmitterRecord emitter =
            EmitterAt(100.0f * std::sin(c.angle), 0.0f, -100.0f * std::cos(c.angle));
        Compute3D(&emitter, listener);
        EXPECT_NEAR(emitter.panX, c.x, 2e-5f) << c.name;
        EXPECT_NEAR(emitter.panY, c.y, 2e-5f) << c.name;
    }
    // Above the listener the horizontal share is small: little pan.
    EmitterRecord above = EmitterAt(0.0f, 100.0f, -1.0f);
    Compute3D(&above, listener);
    EXPECT_NEAR(above.panY, -0.01f, 1e-4f);
    // Pan disabled leaves the pan fields as they were.
    EmitterRecord fixed = EmitterAt(10.0f, 0.0f, 0.0f);
    fixed.panEnabled = false;
    fixed.panX = 0.25f;
    Compute3D(&fixed, listener);
    EXPECT_EQ(fixed.panX, 0.25f);
}

TEST(Positioner, RolloffLimitsAndScale)
{
    ListenerRecord listener = EngineListener();
    EmitterRecord e = EmitterAt(0, 0, -20);
    e.minDistance = 2.0f;
    e.maxDistance = 10.0f;
    Compute3D(&e, listener);
    // Attenuation stops at the maximum distance: 2 / ((10 - 2) + 2).
    EXPECT_FLOAT_EQ(e.gain, 0.2f);
    listener.rolloffFactor = 0.5f;
    Compute3D(&e, listener);
    EXPECT_FLOAT_EQ(e.gain, 2.0f / (8.0f * 0.5f + 2.0f));
    // The distance scale multiplies distances and limits alike ...
    listener.rolloffFactor = 1.0f;
    listener.distanceScale = 2.0f;
    EmitterRecord s = EmitterAt(0, 0, -5);
    Compute3D(&s, listener);
    EXPECT_FLOAT_EQ(s.gain, 2.0f / ((10.0f - 2.0f) + 2.0f));
    // ... unless the emitter's limits are already in listener units.
    s.listenerUnits = true;
    Compute3D(&s, listener);
    EXPECT_FLOAT_EQ(s.gain, 1.0f / ((10.0f - 1.0f) + 1.0f));
    // The distance low-pass is flat near the listener and floors at 10 Hz.
    EmitterRecord near = EmitterAt(0, 0, -1);
    near.lowPassFactor = 1.0f;
    Compute3D(&near, listener);
    EXPECT_EQ(near.lowPassCutoff, 8000u);
    EmitterRecord distant = EmitterAt(0, 0, -1e6f);
    distant.lowPassFactor = 5.0f;
    Compute3D(&distant, listener);
    EXPECT_EQ(distant.lowPassCutoff, 10u);
}

TEST(Positioner, DopplerUsesTheSpeedOfSoundOverTheScale)
{
    ListenerRecord listener = EngineListener();
    const float c = kSpeedOfSound;
    EmitterRecord e = EmitterAt(0, 0, -100);
    // Moving towards the listener at 34.35: den = v.u + c with u pointing
    // from the listener to the emitter.
    e.velocity = Vector4{0, 0, 34.35f, 0};
    Compute3D(&e, listener);
    const float length = std::sqrt(100.0f * 100.0f + 1.0f);
    const float u = -100.0f / length;
    EXPECT_FLOAT_EQ(e.doppler, c / (34.35f * u + c));
    EXPECT_GT(e.doppler, 1.0f);
    // A halved distance scale doubles the speed of sound.
    listener.speedOfSound = kSpeedOfSound / 0.5f;
    Compute3D(&e, listener);
    EXPECT_FLOAT_EQ(e.doppler, 2 * c / (34.35f * u + 2 * c));
    // Approaching at the speed of sound: silent, ratio 1.
    listener.speedOfSound = kSpeedOfSound;
    e.velocity = Vector4{0, 0, c / -u, 0};
    Compute3D(&e, listener);
    EXPECT_EQ(e.gain, 0.0f);
    EXPECT_EQ(e.doppler, 1.0f);
    // Doppler factor 0 switches it off.
    listener.dopplerFactor = 0.0f;
    e.velocity = Vector4{0, 0, 100, 0};
    Compute3D(&e, listener);
    EXPECT_EQ(e.doppler, 1.0f);
}

TEST(Positioner, NonFiniteDistanceIsSilent)
{
    const ListenerRecord listener = EngineListener();
    EmitterRecord e = EmitterAt(std::numeric_limits<float>::infinity(), 0, 0);
    e.panX = 0.3f;
    Compute3D(&e, listener);
    EXPECT_EQ(e.distance, std::numeric_limits<float>::max());
    EXPECT_EQ(e.gain, 0.0f);
    EXPECT_EQ(e.doppler, 1.0f);
    EXPECT_EQ(e.panX, 0.0f);
    EXPECT_EQ(e.lowPassCutoff, 0u);
}

TEST(Positioner, SpeakerAnglesAreChecked)
{
    ListenerRecord listener;
    InitListenerRecord(&listener);
    EXPECT_FALSE(SetSpeakerAngles(&listener, kPi / 2, 2.0f));
    EXPECT_FALSE(SetSpeakerAngles(&listener, 0.0f, 2.0f));
    EXPECT_FALSE(SetSpeakerAngles(&listener, 0.5f, kPi));
    EXPECT_FLOAT_EQ(listener.frontRight, 0.5235988f);
    ASSERT_TRUE(SetSpeakerAngles(&listener, kPi / 6, 1.9198622f));
    EXPECT_FLOAT_EQ(listener.frontLeft, -kPi / 6);
    EXPECT_FLOAT_EQ(listener.rearRight, 1.9198622f);
    const float ca = std::cos(kPi / 6), cb = std::cos(1.9198622f);
    EXPECT_FLOAT_EQ(listener.speakerCoefficient, (ca + cb) / (ca - cb));
}

TEST(Positioner, EarOffsetMovesThePanCentre)
{
    ListenerRecord listener = EngineListener();
    listener.earOffset = Vector4{0, 0, -5, 0};  // five units ahead, world axes
    UpdateListener(&listener);
    EXPECT_FLOAT_EQ(listener.earOffsetLocal.z, -5.0f);
    // An emitter at the ear position pans nowhere but is still 5 away.
    EmitterRecord e = EmitterAt(0, 0, -5);
    Compute3D(&e, listener);
    EXPECT_EQ(e.panX, 0.0f);
    EXPECT_EQ(e.panY, 0.0f);
    EXPECT_FLOAT_EQ(e.distance, 5.0f);
}

}  // namespace
}  // namespace qmsl
