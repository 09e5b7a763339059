// The emitter set the template's effects carry (a spawn shape, a life, life
// modifiers, a texture animation, a forces mover with a wind field of the
// set), loaded from a byte-built effect file through the effect system and
// run: every feature passes the checks of the load and does to the
// particles what its record says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/model/camera.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/expression/expression_usage.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/featured_emitter_set.h"
#include "support/recording_allocator.h"

namespace {

using testsupport::FeaturedEmitterSetSpec;
using testsupport::ParticleField;
using SetLayout = testsupport::FeaturedEmitterSetLayout;
using TrailLayout = testsupport::FeaturedTrailLayout;

constexpr float kFeaturedStep = 1.0f / 60.0f;

FeaturedEmitterSetSpec EveryFeature()
{
    FeaturedEmitterSetSpec spec;
    spec.rate = 60.0f;
    spec.shapeKind = qmgl::kShapeBox;
    spec.shapeParameters = {4.0f, 0.5f, 2.0f};
    spec.life = 1.0f;
    spec.fade = true;
    spec.growth = 0.5f;
    spec.animationCells = 4;
    spec.animationRate = 8.0f;
    spec.velocity = {0.0f, 1.0f, 0.0f, 0.0f};
    spec.gravity = {0.0f, -0.5f, 0.0f, 0.0f};
    spec.drag = 0.25f;
    spec.wind = {0.75f, 0.0f, 0.0f, 0.0f};
    return spec;
}

class FeaturedEmitterSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counts of a fraction an update round by the shared random stream:
        // each test draws from a stream of its own, whatever ran before.
        m_randomBefore = qmgl::GetEffectRandomState();
        qmgl::SetEffectRandomSeed(kTestRandomSeed);
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
        qmgl::CEffectSystemDesc desc;
        desc.particleWorkPoolSize = 1u << 20;
        system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        if (handle != nullptr)
            handle->ReleaseReference();
        if (system != nullptr)
            qmgl::CSafeResource::Release(system);
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
        qmgl::SetEffectRandomSeed(m_randomBefore);
    }
    static constexpr uint32_t kTestRandomSeed = 12345;
    uint32_t m_randomBefore = 0;

    // The handle of a file of one instance holding the block; null when the
    // load refused it.
    qmgl::CEffectHandle* Load(const std::vector<uint8_t>& block)
    {
        testsupport::EffectFileSpec spec;
        spec.instances.resize(1);
        spec.instances[0].objects.resize(1);
        spec.instances[0].objects[0].block = block;
        const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
    }
    qmgl::ParticleEmitter* Emitter(uint32_t index = 0)
    {
        auto* set = dynamic_cast<qmgl::CEffectEmitterSet*>(handle->GetInstance(0)->GetObject(0));
        return set != nullptr ? set->GetEmitter(index) : nullptr;
    }
    std::vector<const uint8_t*> Particles(uint32_t emitter = 0) { return testsupport::LiveParticles(Emitter(emitter)); }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            handle->GetInstance(0)->Update(kFeaturedStep);
    }

    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::ParticleTypeTableScope table;
    testsupport::RecordingAllocator allocator;
    qmgl::CEffectSystem* system = nullptr;
    qmgl::CEffectHandle* handle = nullptr;
};

// Each feature alone, and all of them together, pass the load's checks.
TEST_F(FeaturedEmitterSetTest, EveryFeatureLoads)
{
    struct Case {
        const char* name;
        void (*set)(FeaturedEmitterSetSpec&);
    };
    const Case cases[] = {
        {"plain", [](FeaturedEmitterSetSpec&) {}},
        {"box shape", [](FeaturedEmitterSetSpec& s) { s.shapeKind = qmgl::kShapeBox, s.shapeParameters = {1, 1, 1}; }},
        {"sphere shape",
         [](FeaturedEmitterSetSpec& s) { s.shapeKind = qmgl::kShapeSphereSector, s.shapeParameters = {0, 1, 0, 6.2831853f, 0, 3.1415926f}; }},
        {"life", [](FeaturedEmitterSetSpec& s) { s.life = 2.0f; }},
        {"fade", [](FeaturedEmitterSetSpec& s) { s.life = 2.0f, s.fade = true; }},
        {"growth", [](FeaturedEmitterSetSpec& s) { s.life = 2.0f, s.growth = 1.0f; }},
        {"animation", [](FeaturedEmitterSetSpec& s) { s.animationCells = 4, s.animationRate = 10.0f; }},
        {"animation over life",
         [](FeaturedEmitterSetSpec& s) { s.life = 1.0f, s.animationCells = 4, s.animationOverLife = true; }},
        {"smoothed strands",
         [](FeaturedEmitterSetSpec& s) { s.strandsPerBirth = 1.0f, s.strandVelocity = {1, 1, 0, 0}, s.trailSmoothing = 0.5f; }},
        {"velocity", [](FeaturedEmitterSetSpec& s) { s.velocity = {0, 1, 0, 0}; }},
        {"gravity", [](FeaturedEmitterSetSpec& s) { s.gravity = {0, -1, 0, 0}; }},
        {"drag", [](FeaturedEmitterSetSpec& s) { s.drag = 0.5f; }},
        {"wind", [](FeaturedEmitterSetSpec& s) { s.wind = {1, 0, 0, 0}; }},
        {"gusts", [](FeaturedEmitterSetSpec& s) { s.wind = {1, 0, 0, 0}, s.gusts = true; }},
        {"life spread", [](FeaturedEmitterSetSpec& s) { s.life = 2.0f, s.lifeSpread = 0.5f; }},
        {"shaped life", [](FeaturedEmitterSetSpec& s) { s.life = 2.0f, s.lifeSpread = 0.5f, s.shapedLife = true; }},
        {"varied drag", [](FeaturedEmitterSetSpec& s) { s.drag = 0.5f, s.variedDrag = true; }},
        {"velocity spread", [](FeaturedEmitterSetSpec& s) { s.velocitySpread = 1.0f; }},
        {"swirl", [](FeaturedEmitterSetSpec& s) { s.velocity = {1, 0, 0, 0}, s.swirl = 2.0f; }},
        {"strands", [](FeaturedEmitterSetSpec& s) { s.strandsPerBirth = 1.0f, s.strandVelocity = {1, 1, 0, 0}; }},
        {"strands from particles",
         [](FeaturedEmitterSetSpec& s) {
             s.strandsPerBirth = 0.2f, s.strandsFromParticles = true, s.ownerBurstsPerSecond = 4.0f;
             s.strandVelocity = {1, 1, 0, 0};
         }},
        {"everything", [](FeaturedEmitterSetSpec& s) { s = EveryFeature(); }},
    };
    for (const Case& c : cases) {
        FeaturedEmitterSetSpec spec;
        c.set(spec);
        handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
        ASSERT_NE(handle, nullptr) << c.name;
        Run(30);
        EXPECT_GT(handle->CountParticles(), 0u) << c.name;
        handle->ReleaseReference();
        handle = nullptr;
    }
}

// Born inside the box, each particle lives its second and has, at its age,
// the alpha of the fade curve, the grown size, a cell of the animation and
// the velocity the forces have given it.
TEST_F(FeaturedEmitterSetTest, ParticlesFollowTheirRecords)
{
    const FeaturedEmitterSetSpec spec = EveryFeature();
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    Run(1);
    // The first births lie in the box (x in +-2, y in +-0.25, z in +-1).
    const std::vector<const uint8_t*> first = Particles();
    ASSERT_FALSE(first.empty());
    bool spread = false;
    for (const uint8_t* p : first) {
        const float x = ParticleField<float>(p, SetLayout::kPosition), y = ParticleField<float>(p, SetLayout::kPosition + 4),
                    z = ParticleField<float>(p, SetLayout::kPosition + 8);
        EXPECT_LE(std::fabs(x), 2.0f + 0.1f);
        EXPECT_LE(std::fabs(y), 0.25f + 0.1f);
        EXPECT_LE(std::fabs(z), 1.0f + 0.1f);
        spread = spread || std::fabs(x) > 0.05f || std::fabs(z) > 0.05f;
    }
    Run(179);
    // Sixty births a second that live one second: about sixty alive.
    const std::vector<const uint8_t*> live = Particles();
    EXPECT_GE(live.size(), 50u);
    EXPECT_LE(live.size(), 70u);
    for (const uint8_t* p : live) {
        const float age = ParticleField<float>(p, SetLayout::kAge);
        ASSERT_LT(age, spec.life + kFeaturedStep);
        const float t = age / spec.life;
        const float fade = std::min(1.0f, std::max(0.0f, 5.0f * t)) - std::min(1.0f, std::max(0.0f, 2.5f * t - 1.5f));
        EXPECT_NEAR(ParticleField<uint8_t>(p, SetLayout::kAlpha), fade * 255.0f, 2.0f) << age;
        EXPECT_NEAR(ParticleField<float>(p, SetLayout::kWidth), 1.0f + spec.growth * t, 0.02f) << age;
        const float u0 = ParticleField<float>(p, SetLayout::kUv);
        EXPECT_NEAR(u0 * 4.0f, std::round(u0 * 4.0f), 1e-4f) << age;
        // Wind pushes along x against the drag; gravity takes the rise.
        const float vx = ParticleField<float>(p, SetLayout::kVelocity), vy = ParticleField<float>(p, SetLayout::kVelocity + 4);
        if (age > 0.5f) {
            EXPECT_GT(vx, 0.1f) << age;
            EXPECT_LT(vy, 1.0f - 0.2f) << age;
        }
    }
    EXPECT_TRUE(spread);
}

// The strands leave each birth, fall under gravity and keep a ring of the
// points they passed, spaced along their path and fading with age; a
// smoothed trail's points lie on the same path.
TEST_F(FeaturedEmitterSetTest, StrandsDrawTrailsOfThePointsTheyPassed)
{
    for (const float smoothing : {0.0f, 0.5f}) {
        FeaturedEmitterSetSpec spec;
        spec.strandsPerBirth = 1.0f;
        spec.strandVelocity = {2.0f, 1.0f, 0.0f, 0.0f};
        spec.gravity = {0.0f, -4.0f, 0.0f, 0.0f};
        spec.trailPoints = 8;
        spec.trailInterval = 0.05f;
        spec.strandLife = 0.5f;
        spec.trailSmoothing = smoothing;
        handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(Emitter(1)->typeIndex, 5);
        Run(60);
        const std::vector<const uint8_t*> strands = Particles(1);
        // Thirty births a second, each a strand that lives half a second.
        EXPECT_GE(strands.size(), 10u) << smoothing;
        EXPECT_LE(strands.size(), 20u) << smoothing;
        bool longTrail = false;
        for (const uint8_t* p : strands) {
            const float age = ParticleField<float>(p, TrailLayout::kAge);
            ASSERT_LT(age, spec.strandLife + kFeaturedStep);
            // Flown along x at 2 a second.
            EXPECT_NEAR(ParticleField<float>(p, TrailLayout::kPosition), 2.0f * age, 0.05f) << age;
            const uint32_t head = ParticleField<uint8_t>(p, TrailLayout::kHead),
                           tail = ParticleField<uint8_t>(p, TrailLayout::kTail);
            ASSERT_LT(head, spec.trailPoints);
            ASSERT_LT(tail, spec.trailPoints);
            const uint32_t count = (tail + spec.trailPoints - head) % spec.trailPoints + 1;
            if (age <= 0.3f)
                continue;
            EXPECT_GE(count, 5u) << age;
            // Each point where the strand was its age ago; the tail behind
            // the head, and faded more.
            for (uint32_t k = 0, i = head; k < count; ++k, i = (i + 1) % spec.trailPoints) {
                const uint8_t* point = p + TrailLayout::kRing + TrailLayout::kPointBytes * i;
                EXPECT_NEAR(ParticleField<float>(point, 0), 2.0f * (age - ParticleField<float>(point, 16)), 0.06f)
                    << "smoothing " << smoothing << ", age " << age << ", point " << k;
            }
            const uint8_t* headPoint = p + TrailLayout::kRing + TrailLayout::kPointBytes * head;
            const uint8_t* tailPoint = p + TrailLayout::kRing + TrailLayout::kPointBytes * tail;
            EXPECT_GT(ParticleField<float>(headPoint, 0), ParticleField<float>(tailPoint, 0) + 0.2f) << age;
            EXPECT_GT(ParticleField<float>(headPoint, 20), ParticleField<float>(tailPoint, 20)) << age;
            longTrail = true;
        }
        EXPECT_TRUE(longTrail) << smoothing;
        handle->ReleaseReference();
        handle = nullptr;
    }
}

// Queued for a frame, the sprites record a quad each and every strand a
// line of its own through its points beside them.
TEST_F(FeaturedEmitterSetTest, AFrameRecordsTheSpritesAndTheStrandsTrails)
{
    FeaturedEmitterSetSpec spec = EveryFeature();
    spec.strandsPerBirth = 0.5f;
    spec.strandVelocity = {1.0f, 1.0f, 0.0f, 0.0f};
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    Run(90);
    const size_t sprites = Particles(0).size(), strands = Particles(1).size();
    ASSERT_GT(sprites, 0u);
    ASSERT_GT(strands, 0u);

    qmgl::CEffectRenderQueue* queue = system->CreateRenderQueue(4096, 256, 2, &allocator, 0, nullptr);
    ASSERT_NE(queue, nullptr);
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 10, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 1000.0f, 1.0f, 1.0f);
    ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
    queue->QueueHandle(handle);
    queue->EndFrame(system->GetDrawContext());
    ASSERT_GE(queue->GetLastCompletedSlot(), 0);
    const qmgl::S_EFFECT_QUEUE_SLOT& slot = queue->GetSlot(static_cast<uint32_t>(queue->GetLastCompletedSlot()));
    EXPECT_EQ(queue->GetStatistics().droppedKeys, 0u);
    // Faded-out sprites may be culled; the rest draw, and the trails with them.
    EXPECT_GT(slot.itemCount, strands);
    EXPECT_LE(slot.itemCount, sprites + strands);
    EXPECT_GT(slot.recorder.BatchCount(), 0u);
    size_t points = 0;
    for (const uint8_t* p : Particles(1)) {
        points += static_cast<size_t>((ParticleField<uint8_t>(p, TrailLayout::kTail) + spec.trailPoints - ParticleField<uint8_t>(p, TrailLayout::kHead)) % spec.trailPoints + 1);
    }
    // A quad a sprite; a line through a strand's points and its head.
    EXPECT_EQ(slot.vertexCount, 4 * (slot.itemCount - strands) + points + strands);
    qmgl::CSafeResource::Release(queue);
}

// Lives drawn from a range, velocities from a ball, and a wind that swells
// and falls back as the field's clock loops.
TEST_F(FeaturedEmitterSetTest, LivesVelocitiesAndTheWindVary)
{
    FeaturedEmitterSetSpec spec;
    spec.rate = 60.0f;
    spec.life = 1.0f;
    spec.lifeSpread = 0.5f;
    spec.velocitySpread = 2.0f;
    spec.wind = {1.0f, 0.0f, 0.0f, 0.0f};
    spec.gusts = true;
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    auto* set = dynamic_cast<qmgl::CEffectEmitterSet*>(handle->GetInstance(0)->GetObject(0));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Block()->counts[qmgl::kListForceFields], 1u);
    const auto* wind = static_cast<const uint8_t*>(qmgl::GetEmitterSetComponent(set->Block(), qmgl::kListForceFields, 0));
    ASSERT_NE(wind, nullptr);
    float lowest = 10.0f, highest = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        Run(1);
        const float x = ParticleField<float>(wind, 32);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_NEAR(lowest, 1.0f, 0.05f);
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    float shortest = 10.0f, longest = 0.0f, fastest = 0.0f;
    bool up = false, down = false;
    for (const uint8_t* p : Particles()) {
        const float life = ParticleField<float>(p, SetLayout::kLife);
        shortest = std::min(shortest, life);
        longest = std::max(longest, life);
        EXPECT_LT(ParticleField<float>(p, SetLayout::kAge), life + kFeaturedStep);
        // Only the wind, along x, acts on them: y and z keep their draw.
        const float vy = ParticleField<float>(p, SetLayout::kVelocity + 4),
                    vz = ParticleField<float>(p, SetLayout::kVelocity + 8);
        fastest = std::max(fastest, std::sqrt(vy * vy + vz * vz));
        up = up || vy > 0.2f;
        down = down || vy < -0.2f;
    }
    EXPECT_GE(shortest, 0.5f);
    EXPECT_LE(longest, 1.5f);
    EXPECT_GT(longest - shortest, 0.3f);
    EXPECT_LE(fastest, 2.0f + 0.2f);
    EXPECT_TRUE(up && down) << "velocities in every direction";
}

// The programs of the shaped life and the varied drag pass the load's
// verifier and run at each birth: the lives stay within the spread and the
// drags within a fifth of theirs, each drawn apart, and the evaluator marks
// the operations they are built of.
TEST_F(FeaturedEmitterSetTest, ProgramsShapeTheLivesAndVaryTheDrags)
{
    FeaturedEmitterSetSpec spec;
    spec.rate = 60.0f;
    spec.life = 1.0f;
    spec.lifeSpread = 0.5f;
    spec.shapedLife = true;
    spec.drag = 0.5f;
    spec.variedDrag = true;
    qmgl::ResetExpressionOperationsRun();
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    Run(40);
    float shortest = 10.0f, longest = 0.0f, least = 10.0f, most = 0.0f;
    size_t count = 0;
    for (const uint8_t* p : Particles()) {
        const float life = ParticleField<float>(p, SetLayout::kLife);
        const float drag = ParticleField<float>(p, SetLayout::kDrag);
        ASSERT_TRUE(std::isfinite(life) && std::isfinite(drag));
        shortest = std::min(shortest, life);
        longest = std::max(longest, life);
        least = std::min(least, drag);
        most = std::max(most, drag);
        ++count;
    }
    ASSERT_GT(count, 20u);
    EXPECT_GE(shortest, 0.5f);
    EXPECT_LE(longest, 1.5f);
    EXPECT_GT(longest - shortest, 0.1f);
    EXPECT_GE(least, 0.4f);
    EXPECT_LE(most, 0.6f);
    EXPECT_GT(most - least, 0.005f) << "each particle draws its own drag";
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_GE(run.bySet[0], 40u);  // scalar
    EXPECT_GE(run.bySet[1], 23u);  // vector
    EXPECT_GE(run.bySet[2], 14u);  // matrix
    EXPECT_EQ(run.bySet[3], 4u);   // every angle form
    EXPECT_GE(run.bySet[4], 3u);   // stores
}

// The swirl turns the velocity about the y axis at its rate, from x towards
// z (v x (0, k, 0) = (-vz k, 0, vx k)), keeping its speed but for the small
// growth of explicit steps.
TEST_F(FeaturedEmitterSetTest, TheSwirlTurnsTheVelocityAboutTheVertical)
{
    FeaturedEmitterSetSpec spec;
    spec.life = 2.0f;
    spec.velocity = {1.0f, 0.0f, 0.0f, 0.0f};
    spec.swirl = 3.1415927f;  // half a turn a second
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    Run(60);
    bool checked = false;
    for (const uint8_t* p : Particles()) {
        const float age = ParticleField<float>(p, SetLayout::kAge);
        const float vx = ParticleField<float>(p, SetLayout::kVelocity),
                    vz = ParticleField<float>(p, SetLayout::kVelocity + 8);
        if (age < 0.2f)
            continue;
        const float turned = 3.1415927f * age;
        const float off = std::remainder(std::atan2(vz, vx) - turned, 6.2831853f);
        EXPECT_NEAR(off, 0.0f, 0.1f) << age;
        const float speed = std::sqrt(vx * vx + vz * vz);
        EXPECT_GE(speed, 1.0f) << age;
        EXPECT_LE(speed, 1.0f + 0.1f * age) << age;
        checked = true;
    }
    EXPECT_TRUE(checked);
}

// Strands from a spawn-on-particle block: every live particle bursts them
// each update from where it is, and the owner at its origin at the block's
// rate.
TEST_F(FeaturedEmitterSetTest, ParticlesShedStrandsWhereTheyAre)
{
    FeaturedEmitterSetSpec spec;
    spec.rate = 2.0f;
    spec.life = 10.0f;
    spec.velocity = {0.0f, 3.0f, 0.0f, 0.0f};
    spec.strandsPerBirth = 0.2f;
    spec.strandsFromParticles = true;
    spec.ownerBurstsPerSecond = 10.0f;
    spec.strandVelocity = {1.0f, 0.0f, 0.0f, 0.0f};
    spec.strandLife = 0.25f;
    handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
    ASSERT_NE(handle, nullptr);
    Run(120);
    const std::vector<const uint8_t*> carriers = Particles(0), strands = Particles(1);
    ASSERT_EQ(carriers.size(), 4u);  // two a second for two seconds
    // A fifth of a strand an update from each of the four, two a second at
    // the origin, each a quarter of a second: about twelve alive.
    EXPECT_GE(strands.size(), 5u);
    EXPECT_LE(strands.size(), 22u);
    // Born at the origin or on a carrier's path: a height a carrier passed,
    // less than a quarter second's climb behind the carrier now.
    for (const uint8_t* strand : strands) {
        const float y = ParticleField<float>(strand, TrailLayout::kPosition + 4);
        bool onPath = std::fabs(y) < 0.05f;
        for (const uint8_t* carrier : carriers) {
            const float top = ParticleField<float>(carrier, SetLayout::kPosition + 4);
            onPath = onPath || (y <= top + 0.05f && y >= top - 3.0f * 0.25f - 0.15f);
        }
        EXPECT_TRUE(onPath) << y;
    }
}

// Births lie in their generator's shape, as its parameters and the cached
// values written beside them place them: a box, a ball, a ring of a disc
// (at height 0) and the surface of a cone about the y axis.
TEST_F(FeaturedEmitterSetTest, BirthsLieInTheirShapes)
{
    constexpr float kTurn = 6.2831853f, kHalfTurn = 3.1415927f, kCone = 0.5f;
    struct Case {
        const char* name;
        int32_t kind;
        std::vector<float> parameters;
        bool (*inside)(float x, float y, float z);
        bool (*spread)(float x, float y, float z);  // a birth off the centre plane
    };
    const Case cases[] = {
        {"box", qmgl::kShapeBox, {2.0f, 1.0f, 4.0f},
         [](float x, float y, float z) { return std::fabs(x) <= 1.0f && std::fabs(y) <= 0.5f && std::fabs(z) <= 2.0f; },
         [](float, float y, float) { return std::fabs(y) > 0.1f; }},
        {"ball", qmgl::kShapeSphereSector, {0.0f, 1.5f, 0.0f, kTurn, 0.0f, kHalfTurn},
         [](float x, float y, float z) { return x * x + y * y + z * z <= 1.5f * 1.5f + 1e-3f; },
         [](float, float y, float) { return std::fabs(y) > 0.1f; }},
        {"disc ring", qmgl::kShapeDiscSector, {0.5f, 1.0f, 0.0f, kTurn},
         [](float x, float y, float z) {
             const float r2 = x * x + z * z;
             return y == 0.0f && r2 >= 0.25f - 1e-3f && r2 <= 1.0f + 1e-3f;
         },
         [](float x, float, float) { return std::fabs(x) > 0.1f; }},
        {"cone", qmgl::kShapeConeSurface, {0.0f, 2.0f, 0.0f, kTurn, kCone},
         [](float x, float y, float z) {
             const float rho = std::sqrt(x * x + z * z), d = std::sqrt(rho * rho + y * y);
             return d <= 2.0f + 1e-3f && (d < 1e-3f || std::fabs(std::atan2(rho, y) - kCone) < 1e-3f);
         },
         [](float, float y, float) { return y > 0.1f; }},
        {"cylinder surface", qmgl::kShapeCylinderSurface, {0.5f, -kHalfTurn, kHalfTurn, 2.0f},
         [](float x, float y, float z) { return std::fabs(x * x + z * z - 0.25f) < 1e-3f && std::fabs(y) <= 1.0f; },
         [](float, float y, float) { return std::fabs(y) > 0.1f; }},
        {"arc", qmgl::kShapeArc, {0.75f, -kHalfTurn, kHalfTurn},
         [](float x, float y, float z) { return y == 0.0f && std::fabs(x * x + z * z - 0.5625f) < 1e-3f; },
         [](float x, float, float) { return std::fabs(x) > 0.1f; }},
    };
    for (const Case& c : cases) {
        FeaturedEmitterSetSpec spec;
        spec.rate = 600.0f;
        spec.shapeKind = c.kind;
        spec.shapeParameters = c.parameters;
        handle = Load(testsupport::BuildFeaturedEmitterSetBlock(spec));
        ASSERT_NE(handle, nullptr) << c.name;
        Run(2);
        const std::vector<const uint8_t*> births = Particles();
        ASSERT_GE(births.size(), 10u) << c.name;
        bool spread = false;
        for (const uint8_t* p : births) {
            const float x = ParticleField<float>(p, SetLayout::kPosition), y = ParticleField<float>(p, SetLayout::kPosition + 4),
                        z = ParticleField<float>(p, SetLayout::kPosition + 8);
            EXPECT_TRUE(c.inside(x, y, z)) << c.name << " " << x << " " << y << " " << z;
            spread = spread || c.spread(x, y, z);
        }
        EXPECT_TRUE(spread) << c.name;
        handle->ReleaseReference();
        handle = nullptr;
    }
}

}  // namespace
