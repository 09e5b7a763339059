// The template's effects as the game plays them: each package written by
// the template's writer, read by the game's effect data resource with the
// engine's effect system in place, each effect cloned as the control
// objects clone, start and update it. The effects a route shows carry
// the features of their emitter sets through that path: particles spread
// over their shape that die at their life, fade and grow and flip through
// their cells; the hair's strands draw trails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_system.h"
#include "effect/frame/effect_frame_tally.h"
#include "effect/control/default_attach_control_object.h"
#include "effect/control/tool_effect_control_object.h"
#include "effect/particle/particle_hooks.h"
#include "effect/particle/particle_hooks_state.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/expression/expression_usage.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_hook_dispatch.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/force_field.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "support/arena_scope.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/effect/fake_model_attachment.h"
#include "support/effect/featured_emitter_set.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

namespace files = testsupport::template_files;
using SetLayout = testsupport::FeaturedEmitterSetLayout;
using TrailLayout = testsupport::FeaturedTrailLayout;
using testsupport::LiveParticles;
using testsupport::ParticleField;

constexpr float kEffectSetStep = 1.0f / 60.0f;
// The effects' random stream is the process's: each test starts it here, so
// that what it sees does not hang on the draws of the tests before it.
constexpr uint32_t kEffectSetSeed = 20240611u;

class TemplateEffectSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::CEffectSystemDesc desc;
        desc.particleWorkPoolSize = 1u << 20;
        m_system = qmgl::CEffectSystem::Create(m_rig.device, &desc, &m_allocator);
        ASSERT_NE(m_system, nullptr);
        Effect::SetEffectSystem(m_system);
        qmgl::SetEffectRandomSeed(kEffectSetSeed);
    }
    void TearDown() override
    {
        for (qmgl::CEffectHandle* handle : m_handles)
            Effect::ReleaseEffectHandle(handle);
        m_packages.clear();
        Effect::SetEffectSystem(nullptr);
        if (m_system != nullptr)
            m_system->ReleaseReference();
    }

    // The package the template writes for `names`, read by the game (its
    // effect model made on `device`, when given).
    Effect::EffectDataResource& Read(const std::vector<std::string>& names, qmgl::CGraphicsDevice* device = nullptr)
    {
        m_images.push_back(files::EffectPackageFile(names));
        m_packages.emplace_back("RES:/effect/fx.gepk", nullptr);
        m_packages.back().ParseImage(m_images.back().data(), m_images.back().size(), device);
        return m_packages.back();
    }
    // The named effect of the package, cloned and run for `seconds`.
    qmgl::CEffectHandle* Play(const std::vector<std::string>& names, const std::string& name, float seconds,
                              qmgl::CGraphicsDevice* device = nullptr)
    {
        Effect::EffectDataResource& package = Read(names, device);
        const int32_t index = package.FindEffect(name.c_str());
        EXPECT_GE(index, 0) << name;
        qmgl::CEffectHandle* handle = Effect::CreateEffectHandle(package.GetEffect(index));
        EXPECT_NE(handle, nullptr) << name;
        if (handle == nullptr)
            return nullptr;
        m_handles.push_back(handle);
        Effect::StartEffectHandle(handle);
        for (float t = 0.0f; t < seconds; t += kEffectSetStep)
            Effect::UpdateEffectHandle(handle, kEffectSetStep);
        return handle;
    }
    static qmgl::ParticleEmitter* EmitterOf(qmgl::CEffectHandle* handle, uint32_t index)
    {
        auto* set = dynamic_cast<qmgl::CEffectEmitterSet*>(handle->GetInstance(0)->GetObject(0));
        return set != nullptr && index < set->GetEmitterCount() ? set->GetEmitter(index) : nullptr;
    }
    // Emitter `index` of the named effect played for `seconds`, when it is
    // of `type`; else null, and the test fails.
    qmgl::ParticleEmitter* PlayedEmitter(const std::vector<std::string>& names, const std::string& name,
                                         float seconds, uint32_t index, int32_t type,
                                         qmgl::CGraphicsDevice* device = nullptr)
    {
        qmgl::CEffectHandle* handle = Play(names, name, seconds, device);
        qmgl::ParticleEmitter* emitter = handle != nullptr ? EmitterOf(handle, index) : nullptr;
        const bool found = emitter != nullptr && emitter->typeIndex == type;
        EXPECT_TRUE(found) << name << " has no emitter " << index << " of type " << type;
        return found ? emitter : nullptr;
    }

    // The node the wind force of the emitter's forces mover samples: the
    // set's air (null without one).
    static const uint8_t* AirOf(const qmgl::ParticleEmitter* emitter)
    {
        const auto* forces = static_cast<const uint8_t*>(qmgl::GetParticleUpdateFields(emitter).motion);
        for (uint32_t i = 0; forces != nullptr && i < ParticleField<uint32_t>(forces, 16); ++i) {
            const uint8_t* c = forces + 20 + 4 * i + ParticleField<int32_t>(forces, 20 + 4 * i);
            if (const uint8_t* sampler = qmgl::ForceContributorSampler(c))
                return qmgl::FieldSamplerNode(sampler);
        }
        return nullptr;
    }

    // Child `i` of a composite field node.
    static const uint8_t* ChildOf(const uint8_t* node, uint32_t i)
    {
        const uint32_t at = qmgl::kFieldChildrenAt + 4 * i;
        return node + at + ParticleField<int32_t>(node, at);
    }

    // What an emitter's submission (column 4) hands its sink through `view`.
    struct Submitted {
        uint32_t items = 0;    // draw items with their keys
        uint32_t records = 0;  // effect records
    };
    static Submitted Submit(qmgl::ParticleEmitter* emitter, const qmgl::EffectViewRecord& view)
    {
        struct CountingSink final : qmgl::ParticleDrawSink {
            Submitted counts;
            void Add(void*, float, uint32_t) override { ++counts.items; }
            void AddEffectRecord(const void*) override { ++counts.records; }
        } sink;
        reinterpret_cast<qmgl::particle_columns::SubmitParticles>(qmgl::FindParticleTypeOperation(emitter, 4))(
            emitter, &sink, &view);
        return sink.counts;
    }
    // A view that sees the effect's neighbourhood about its origin.
    static qmgl::EffectViewRecord ViewOfTheEffect()
    {
        qmgl::EffectViewRecord view{};
        for (int i = 0; i < 3; ++i)
            view.viewProjection[i * 5] = 0.1f;
        view.viewProjection[15] = 1.0f;
        view.farDistance = 100.0f;
        return view;
    }
    // The `--stats` tally of the one handle queued.
    static Effect::EffectFrameTally TallyOf(const qmgl::CEffectHandle& handle)
    {
        Effect::SetEffectFrameTallyOn(true);
        Effect::TakeEffectFrameTally();
        Effect::TallyQueuedEffect(handle);
        const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
        Effect::SetEffectFrameTallyOn(false);
        return tally;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EngineContextScope m_context;
    devicetest::DeviceRig m_rig;
    testsupport::EffectSystemServicesScope m_services;
    testsupport::RecordingAllocator m_allocator;
    qmgl::CEffectSystem* m_system = nullptr;
    std::vector<std::vector<uint8_t>> m_images;
    std::deque<Effect::EffectDataResource> m_packages;  // in place: a resource is not moved
    std::vector<qmgl::CEffectHandle*> m_handles;
};

// Every effect of every package the template writes builds and runs through
// the game's reader; the plain ones and the featured ones alike make
// particles.
TEST_F(TemplateEffectSetsTest, EveryPackagedEffectBuildsAndMakesParticles)
{
    namespace tc = testsupport::template_cutscene;
    const std::vector<std::vector<std::string>> packages = {files::EffectNamesOf(files::kCommonEffects),
                                                            files::EffectNamesOf(files::kStageEffects),
                                                            files::EffectNamesOf(files::kGhostEffects),
                                                            files::EffectNamesOf(files::kKillerEffects),
                                                            {tc::kEffectName, tc::kPlacedEffectName}};
    EXPECT_NE(std::find(packages[3].begin(), packages[3].end(), "335_G_KIL_A_torch_a01"), packages[3].end())
        << "KILLER's torch";
    for (const std::vector<std::string>& names : packages) {
        Effect::EffectDataResource& package = Read(names);
        ASSERT_EQ(package.GetEffectCount(), static_cast<int32_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            qmgl::CEffectHandle* handle = Effect::CreateEffectHandle(package.GetEffect(static_cast<int32_t>(i)));
            ASSERT_NE(handle, nullptr) << names[i];
            m_handles.push_back(handle);
            Effect::StartEffectHandle(handle);
            for (int frame = 0; frame < 10; ++frame)
                Effect::UpdateEffectHandle(handle, kEffectSetStep);
            EXPECT_GT(handle->CountParticles(), 0u) << names[i];
        }
    }
}

// The stage's dust: twenty motes a second in the room's box, each living
// two to four seconds, fading in and out, growing, flipping through four
// cells and drifting on the draught.
TEST_F(TemplateEffectSetsTest, TheStageDustDriftsInItsBoxAndDiesAtItsLife)
{
    qmgl::CEffectHandle* handle =
        Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 5.0f);
    ASSERT_NE(handle, nullptr);
    const qmgl::ParticleEmitter* emitter = EmitterOf(handle, 0);
    ASSERT_NE(emitter, nullptr);
    const std::vector<const uint8_t*> motes = LiveParticles(emitter);
    EXPECT_GE(motes.size(), 40u) << "two to four seconds' worth";
    EXPECT_LE(motes.size(), 80u) << "the older ones died";
    bool drifted = false, flipped = false;
    for (const uint8_t* p : motes) {
        const float age = ParticleField<float>(p, SetLayout::kAge), life = ParticleField<float>(p, SetLayout::kLife);
        ASSERT_GE(life, 2.0f);
        ASSERT_LE(life, 4.0f);
        ASSERT_LT(age, life + kEffectSetStep);
        EXPECT_LE(std::fabs(ParticleField<float>(p, SetLayout::kPosition)), 3.0f) << "the box's four units and a drift";
        EXPECT_NEAR(ParticleField<float>(p, SetLayout::kWidth), 1.0f + 0.5f * age / life, 0.02f) << age;
        drifted = drifted || ParticleField<float>(p, SetLayout::kVelocity) > 0.05f;
        flipped = flipped || ParticleField<float>(p, SetLayout::kUv) > 0.2f;
    }
    EXPECT_TRUE(drifted) << "the wind field moves them";
    EXPECT_TRUE(flipped) << "the flip-book moved on";

    // The fade-out is watched frame by frame for a second: about twenty
    // motes reach their last twentieth of life in it, so one frame's
    // snapshot holding none of them is no failure, and every one seen there
    // must be faded.
    uint32_t old = 0;
    for (float t = 0.0f; t < 1.0f; t += kEffectSetStep) {
        Effect::UpdateEffectHandle(handle, kEffectSetStep);
        for (const uint8_t* p : LiveParticles(emitter)) {
            const float age = ParticleField<float>(p, SetLayout::kAge);
            if (age <= 0.95f * ParticleField<float>(p, SetLayout::kLife))
                continue;
            ++old;
            EXPECT_LT(ParticleField<uint8_t>(p, SetLayout::kAlpha), 64) << "the old ones fade out, age " << age;
        }
    }
    EXPECT_GT(old, 0u) << "motes reached the end of their life";
}

// The cutscene's wisp draws each mote's drag by its program, read and
// verified with the package: every drag within a fifth of the wisp's 0.5,
// the motes' drags apart, and the program's matrix and angle operations run.
TEST_F(TemplateEffectSetsTest, TheWispsMotesDrawTheirOwnDrags)
{
    namespace tc = testsupport::template_cutscene;
    qmgl::ResetExpressionOperationsRun();
    const qmgl::ParticleEmitter* motes =
        PlayedEmitter({tc::kEffectName, tc::kPlacedEffectName}, tc::kEffectName, 1.0f, 0, 0);
    ASSERT_NE(motes, nullptr);
    const std::vector<const uint8_t*> live = LiveParticles(motes);
    ASSERT_GE(live.size(), 10u);
    float least = 10.0f, most = 0.0f;
    for (const uint8_t* p : live) {
        const float drag = ParticleField<float>(p, SetLayout::kDrag);
        ASSERT_TRUE(std::isfinite(drag));
        least = std::min(least, drag);
        most = std::max(most, drag);
    }
    EXPECT_GE(least, 0.4f);
    EXPECT_LE(most, 0.6f);
    EXPECT_GT(most - least, 0.005f) << "each mote draws its own drag";
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_GE(run.bySet[2], 14u) << "matrix operations";
    EXPECT_EQ(run.bySet[3], 4u) << "angle operations";
}

// The hair ball's strands fly off and fall, each with a trail of points.
TEST_F(TemplateEffectSetsTest, TheHairBallShedsStrandsThatDrawTrails)
{
    qmgl::CEffectHandle* handle =
        Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_G_KAG_A_hairball_a00", 2.0f);
    ASSERT_NE(handle, nullptr);
    const qmgl::ParticleEmitter* strands = EmitterOf(handle, 1);
    ASSERT_NE(strands, nullptr);
    EXPECT_EQ(strands->typeIndex, 5);
    const std::vector<const uint8_t*> live = LiveParticles(strands);
    ASSERT_FALSE(live.empty());
    bool trailed = false;
    for (const uint8_t* p : live) {
        const uint32_t head = ParticleField<uint8_t>(p, TrailLayout::kHead), tail = ParticleField<uint8_t>(p, TrailLayout::kTail);
        trailed = trailed || head != tail;
        if (ParticleField<float>(p, TrailLayout::kAge) > 0.1f) {
            EXPECT_LT(ParticleField<float>(p, TrailLayout::VelocityAt(8) + 4), 0.5f) << "gravity takes the rise";
        }
    }
    EXPECT_TRUE(trailed);
}

// The door's dust clumps are emitter-particles: each, while it lives, flies
// out and sheds motes into its sprite child emitter along its path, and the
// motes die at their own life, not with the clump.
TEST_F(TemplateEffectSetsTest, TheDoorDustsClumpsShedMotesAlongTheirPath)
{
    using Clump = testsupport::FeaturedClumpLayout;
    qmgl::CEffectHandle* handle =
        Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_H_door_dust_a00", 1.0f);
    ASSERT_NE(handle, nullptr);
    qmgl::ParticleEmitter* clumps = EmitterOf(handle, 0);
    ASSERT_NE(clumps, nullptr);
    ASSERT_EQ(clumps->typeIndex, 3);
    ASSERT_EQ(qmgl::CompositeGroupCount(clumps, qmgl::kCompositeGroupC), 1u);
    const auto* motes = static_cast<const qmgl::ParticleEmitter*>(
        qmgl::CompositeGroupRecord(clumps, qmgl::kCompositeGroupC, 0));
    ASSERT_NE(motes, nullptr);
    const std::vector<const uint8_t*> live = LiveParticles(clumps);
    ASSERT_FALSE(live.empty()) << "eight a second, living 0.6 s";
    bool moved = false;
    for (const uint8_t* p : live) {
        EXPECT_NEAR(ParticleField<float>(p, Clump::kLife), 0.6f, 1e-6f);
        EXPECT_LT(ParticleField<float>(p, Clump::kAge), 0.6f + kEffectSetStep);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, Clump::kRate), 30.0f);
        moved = moved || (ParticleField<float>(p, Clump::kVelocity + 8) > 0.3f &&
                          ParticleField<float>(p, Clump::kMatrix + 56) > 0.1f);
    }
    EXPECT_TRUE(moved) << "the clumps roll out along +z, past the strip they are born on";
    const std::vector<const uint8_t*> shed = LiveParticles(motes);
    EXPECT_GE(shed.size(), live.size()) << "thirty motes a second from each clump";
    float farthest = 0.0f;
    bool aged = false;
    for (const uint8_t* p : shed) {
        EXPECT_LT(ParticleField<float>(p, SetLayout::kAge), 0.4f + kEffectSetStep);
        aged = aged || ParticleField<float>(p, SetLayout::kAge) > 0.1f;
        farthest = std::max(farthest, ParticleField<float>(p, SetLayout::kPosition + 8));
    }
    EXPECT_TRUE(aged) << "the motes age by their own update, as their parent runs it";
    EXPECT_GT(farthest, 0.05f) << "motes are shed along the clumps' paths, not all at the door";
}

// The flash light's lamp glints are type-8 heads that lay their points into
// a ribbon (type 9): every point hangs from a live head (its ribbon record,
// which gives the strip its width) and holds the head's transform state, and
// the live points, joined in order, make the segments the type submits.
TEST_F(TemplateEffectSetsTest, TheLampsGlintsLayARibbonAlongTheirPath)
{
    using R = testsupport::FeaturedRibbonLayout;
    qmgl::ParticleEmitter* heads =
        PlayedEmitter(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a02", 1.0f, 1, 8);
    ASSERT_NE(heads, nullptr);
    ASSERT_EQ(qmgl::CompositeGroupCount(heads, qmgl::kCompositeGroupC), 1u);
    auto* ribbon = static_cast<qmgl::ParticleEmitter*>(qmgl::CompositeGroupRecord(heads, qmgl::kCompositeGroupC, 0));
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(ribbon->typeIndex, 9);
    const std::vector<const uint8_t*> live = LiveParticles(heads);
    ASSERT_FALSE(live.empty()) << "eight a second, living 0.4 s";
    for (const uint8_t* p : live) {
        EXPECT_NEAR(ParticleField<float>(p, R::kHeadLife), 0.4f, 1e-6f);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, R::kHeadWidth), 0.03f);
    }
    const std::vector<const uint8_t*> points = LiveParticles(ribbon);
    ASSERT_GE(points.size(), 2u) << "thirty points a second from each head";
    // A head rises at 0.2 a second: of two points it laid, the older lies
    // lower by 0.2 times the difference of their ages.
    uint32_t pairs = 0;
    for (const uint8_t* p : points) {
        const auto* head = ParticleField<const uint8_t*>(p, R::kPointHead);
        EXPECT_NE(std::find(live.begin(), live.end(), head), live.end()) << "a point outlived its head";
        EXPECT_EQ(ParticleField<const uint8_t*>(p, R::kPointResource), head + R::kHeadTransform);
        const float age = ParticleField<float>(p, R::kPointAge);
        EXPECT_LT(age, 0.3f + kEffectSetStep) << "a point outlived its life";
        for (const uint8_t* q : points) {
            const float older = ParticleField<float>(q, R::kPointAge) - age;
            if (q == p || ParticleField<const uint8_t*>(q, R::kPointHead) != head || older < 0.05f)
                continue;
            ++pairs;
            EXPECT_NEAR(ParticleField<float>(p, R::kPointPosition + 4) - ParticleField<float>(q, R::kPointPosition + 4),
                        0.2f * older, 1e-3f);
        }
    }
    EXPECT_GT(pairs, 0u) << "each head lays its points along its path";

    // Seen through an identity view, every consecutive pair of the ribbon's
    // points is a segment, submitted as its first point.
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i)
        view.cameraRows[i * 5] = view.projection[i * 5] = view.viewProjection[i * 5] = 1.0f;
    view.cameraPosition[2] = -2.0f;
    view.cameraPosition[3] = 1.0f;
    EXPECT_EQ(Submit(ribbon, view).items, static_cast<uint32_t>(ribbon->firstBlock->liveCount) - 1);
}

// The stage's dust drops chips of plaster now and then: mesh particles
// (type 7) that fall and draw the first part of the stage package's effect
// model, which the game's reader makes and hands to every effect of the
// package; each chip seen is submitted with that part chosen.
TEST_F(TemplateEffectSetsTest, TheStageDustDropsChipsThatDrawTheModelsPart)
{
    using M = testsupport::FeaturedChipLayout;
    qmgl::ParticleEmitter* chips = PlayedEmitter(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect,
                                                 3.0f, 1, 7, m_rig.device);
    ASSERT_NE(chips, nullptr);
    ASSERT_NE(m_packages.back().GetEffectModel(), nullptr) << "the package carries the chip's model";
    const std::vector<const uint8_t*> live = LiveParticles(chips);
    ASSERT_FALSE(live.empty()) << "two a second, living two seconds";
    bool falling = false;
    for (const uint8_t* p : live) {
        EXPECT_FLOAT_EQ(ParticleField<float>(p, M::kLife), 2.0f);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, M::kScale), 0.02f);
        falling = falling || ParticleField<float>(p, M::kVelocity + 4) < -0.5f;
    }
    EXPECT_TRUE(falling) << "the chips fall";

    // A view that holds the room: clip space is world space shrunk tenfold.
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 3; ++i)
        view.viewProjection[i * 5] = 0.1f;
    view.viewProjection[15] = 1.0f;
    view.farDistance = 100.0f;
    EXPECT_EQ(Submit(chips, view).items, live.size());
    for (const uint8_t* p : live)
        EXPECT_NE(ParticleField<const void*>(p, M::kPart), nullptr) << "the model's part 0 chosen";
}

// The flash light's beam leaves short-lived boxes of light along it: box
// particles (type 13) placed and sized as the set gives them, each handing
// its record to the draw as a kind-9 effect record, not as a keyed item.
TEST_F(TemplateEffectSetsTest, TheBeamsBoxesHandTheirRecordsToTheDraw)
{
    using B = testsupport::FeaturedBoxLayout;
    qmgl::ParticleEmitter* boxes =
        PlayedEmitter(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a00", 2.0f, 1, 13);
    ASSERT_NE(boxes, nullptr);
    const std::vector<const uint8_t*> live = LiveParticles(boxes);
    ASSERT_FALSE(live.empty()) << "twelve a second, living half a second";
    for (const uint8_t* p : live) {
        EXPECT_EQ(ParticleField<uint16_t>(p, B::kRecord), 9u) << "a kind-9 effect record";
        EXPECT_FLOAT_EQ(ParticleField<float>(p, B::kLife), 0.5f);
        EXPECT_LT(ParticleField<float>(p, B::kAge), 0.5f + kEffectSetStep);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, B::kSize + 8), 0.8f);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, B::kCone), 0.35f);
        EXPECT_FLOAT_EQ(ParticleField<float>(p, B::kMatrix + 60), 1.0f) << "a placed matrix";
        const float x = ParticleField<float>(p, B::kMatrix + 48), y = ParticleField<float>(p, B::kMatrix + 52),
                    z = ParticleField<float>(p, B::kMatrix + 56);
        const float reach = std::sqrt(x * x + y * y + z * z);
        EXPECT_GT(reach, 0.15f) << "on the beam's cone, 0.2 to 3 from the lamp";
        EXPECT_LT(reach, 3.5f);
    }
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 3; ++i)
        view.viewProjection[i * 5] = 0.1f;
    view.viewProjection[15] = 1.0f;
    const Submitted submitted = Submit(boxes, view);
    EXPECT_EQ(submitted.records, live.size());
    EXPECT_EQ(submitted.items, 0u);
}

// The stage dust's chips tumble as they fall: each spins (slower as the
// air damps it) with the moments of a flat chip, its drawn matrix turning
// as a rigid frame whose inverse follows it, about the corner it broke off
// at; the tally counts them turned.
TEST_F(TemplateEffectSetsTest, TheStageDustsChipsTumbleAsTheyFall)
{
    using M = testsupport::FeaturedChipLayout;
    qmgl::CEffectHandle* dust =
        Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 3.0f, m_rig.device);
    ASSERT_NE(dust, nullptr);
    qmgl::ParticleEmitter* chips = EmitterOf(dust, 1);
    ASSERT_NE(chips, nullptr);
    ASSERT_EQ(chips->typeIndex, 7);
    const std::vector<const uint8_t*> live = LiveParticles(chips);
    ASSERT_GE(live.size(), 4u) << "three a second, living two seconds";
    const auto row = [](const uint8_t* p, int32_t at, int r) {
        return std::array<float, 4>{ParticleField<float>(p, at + 16 * r), ParticleField<float>(p, at + 16 * r + 4),
                                    ParticleField<float>(p, at + 16 * r + 8), ParticleField<float>(p, at + 16 * r + 12)};
    };
    std::vector<std::array<float, 4>> before;
    for (const uint8_t* p : live) {
        EXPECT_FLOAT_EQ(ParticleField<float>(p, M::kInertia + 4), 1.0f) << "a flat chip's moments";
        EXPECT_FLOAT_EQ(ParticleField<float>(p, M::kInertia), 0.5f);
        const auto w = row(p, M::kSpin, 0);
        const float rate = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        EXPECT_GT(rate, 0.0f) << "it spins";
        if (ParticleField<float>(p, M::kAge) > 0.5f) {
            EXPECT_LT(rate, 6.0f) << "the air damped the spin it left with";
        }
        // Rigid: unit axes, and the inverse undoes the matrix's axes.
        for (int r = 0; r < 3; ++r) {
            const auto a = row(p, M::kMatrix, r);
            EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 1e-3f);
            for (int c = 0; c < 3; ++c) {
                float product = 0.0f;
                for (int k = 0; k < 3; ++k)
                    product += a[k] * row(p, M::kInverse, k)[c];
                EXPECT_NEAR(product, r == c ? 1.0f : 0.0f, 1e-3f);
            }
        }
        before.push_back(row(p, M::kMatrix, 0));
    }
    // Each turns about the corner it broke off at: its middle lies the
    // pivot off that corner, in its own axes.
    const auto corner = [&row](const uint8_t* p) {
        const auto q = row(p, M::kPivot, 0);
        std::array<float, 4> c = row(p, M::kMatrix, 3);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                c[k] -= q[r] * row(p, M::kMatrix, r)[k];
        return c;
    };
    std::vector<std::array<float, 4>> corners, middles;
    for (const uint8_t* p : live) {
        EXPECT_FLOAT_EQ(ParticleField<float>(p, M::kPivot), -0.02f) << "the chip's pivot";
        corners.push_back(corner(p));
        middles.push_back(row(p, M::kMatrix, 3));
    }
    Effect::UpdateEffectHandle(dust, kEffectSetStep);
    uint32_t turned = 0, aboutCorner = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        if (ParticleField<float>(live[i], M::kAge) < kEffectSetStep * 1.5f)
            continue;  // died and reborn in the step
        const auto a = row(live[i], M::kMatrix, 0);
        turned += std::fabs(a[0] - before[i][0]) + std::fabs(a[1] - before[i][1]) + std::fabs(a[2] - before[i][2]) >
                          1e-4f
                      ? 1
                      : 0;
        // The corner moved by the step's velocity alone; the middle besides
        // swung about it as the chip turned.
        const auto v = row(live[i], M::kVelocity, 0);
        const auto c = corner(live[i]), m = row(live[i], M::kMatrix, 3);
        float swing = 0.0f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c[k] - corners[i][k], v[k] * kEffectSetStep, 1e-5f) << "chip " << i << ", axis " << k;
            swing += std::fabs(m[k] - middles[i][k] - v[k] * kEffectSetStep);
        }
        aboutCorner += swing > 1e-5f ? 1 : 0;
    }
    EXPECT_GT(turned, 0u) << "the spin turns what is drawn";
    EXPECT_GT(aboutCorner, 0u) << "the middle swings about the corner";
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    Effect::TallyQueuedEffect(*dust);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_EQ(tally.turnedParticles, LiveParticles(chips).size());
    EXPECT_EQ(tally.fieldTreeParticles, LiveParticles(EmitterOf(dust, 0)).size()) << "the motes, not the chips";
}

// The door dust's clumps and the lamp's glints turn their frames along their
// paths as they move (motion modules of their movers): each one's z axis
// lies along its velocity; the tally counts them turned.
TEST_F(TemplateEffectSetsTest, TheClumpsAndGlintsTurnAlongTheirPaths)
{
    using C = testsupport::FeaturedClumpLayout;
    using R = testsupport::FeaturedRibbonLayout;
    qmgl::CEffectHandle* door = Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_H_door_dust_a00", 1.0f);
    qmgl::CEffectHandle* lamp = Play(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a02", 1.0f);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lamp, nullptr);
    struct Turned {
        const qmgl::ParticleEmitter* emitter;
        int32_t matrix, velocity;
    };
    const Turned turned[] = {{EmitterOf(door, 0), C::kMatrix, C::kVelocity},
                             {EmitterOf(lamp, 1), R::kHeadMatrix, R::kHeadVelocity}};
    uint32_t count = 0;
    for (const Turned& t : turned) {
        ASSERT_NE(t.emitter, nullptr);
        for (const uint8_t* p : LiveParticles(t.emitter)) {
            float z[3], v[3];
            for (int i = 0; i < 3; ++i) {
                z[i] = ParticleField<float>(p, t.matrix + 32 + 4 * i);
                v[i] = ParticleField<float>(p, t.velocity + 4 * i);
            }
            const float zz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]),
                        vv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            ASSERT_GT(vv, 0.01f) << "it moves";
            EXPECT_GT((z[0] * v[0] + z[1] * v[1] + z[2] * v[2]) / (zz * vv), 0.99f) << "its z axis along its path";
            ++count;
        }
    }
    EXPECT_GT(count, 0u);
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    Effect::TallyQueuedEffect(*door);
    Effect::TallyQueuedEffect(*lamp);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_EQ(tally.turnedParticles, count);
}

// The stage dust's motes move in the room's air, a tree of fields read with
// the package: the draught everywhere; about the vertical through the
// dust's place an eddy, turning the air about it; under the ceiling near
// that axis a turbulence as well; far from both the draught alone.
TEST_F(TemplateEffectSetsTest, TheStageDustsAirIsATreeOfFields)
{
    qmgl::CEffectHandle* dust = Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 1.0f);
    ASSERT_NE(dust, nullptr);
    const void* mover = qmgl::GetParticleUpdateFields(EmitterOf(dust, 0)).motion;
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(qmgl::DescribeParticleMover(mover).fieldTree);
    const uint8_t* air = AirOf(EmitterOf(dust, 0));
    ASSERT_NE(air, nullptr);
    ASSERT_EQ(ParticleField<int32_t>(air, qmgl::kForceFieldKindAt), int32_t{qmgl::kFieldComposite});
    const auto at = [air](float x, float y, float z) {
        Math::Vector4 v{};
        qmgl::EvaluateForceField(air, &v, Math::Vector4{x, y, z, 1.0f});
        return v;
    };
    // In the effect's own space: its origin is the anchor the stage puts it
    // on, the ceiling as far above it as above the anchor.
    const float ax = 0.0f, ay = 0.0f, az = 0.0f;
    const Math::Vector4 draught = at(100.0f, -100.0f, 100.0f);
    EXPECT_GE(draught.x, 0.1f - 1e-5f) << "the gusting draught";
    EXPECT_LE(draught.x, 0.2f + 1e-5f);
    EXPECT_NEAR(draught.z, 0.05f, 1e-6f);
    // 1.5 east of the axis, a hundred below the ceiling's stirred layer:
    // the eddy turns the air about the vertical (up x east = north-going
    // -z), k r / r^2 strong.
    const Math::Vector4 eddy = at(ax + 1.5f, ay - 100.0f, az);
    EXPECT_NEAR(eddy.x - draught.x, 0.0f, 1e-5f);
    EXPECT_NEAR(eddy.y - draught.y, 0.0f, 1e-5f);
    EXPECT_NEAR(eddy.z - draught.z, -0.1f / 1.5f, 1e-4f);
    // Eight from the axis the eddy's weight has fallen to nothing.
    const Math::Vector4 past = at(ax + 8.0f, ay - 100.0f, az);
    EXPECT_NEAR(past.z, draught.z, 1e-5f);
    // Under the ceiling the turbulence stirs the air besides.
    const Math::Vector4 stirred = at(ax + 1.5f, ay, az);
    const float sx = stirred.x - eddy.x, sy = stirred.y - eddy.y, sz = stirred.z - eddy.z;
    const float stir = std::sqrt(sx * sx + sy * sy + sz * sz);
    EXPECT_GT(stir, 0.0f);
    EXPECT_LT(stir, 0.2f) << "a turbulence of 0.05";
    // Half a unit east of the crack in the plaster, 1.5 west of the axis,
    // its breath draws the air in and turns it about the crack's line (north
    // to south on this side); two east of it, past its reach, it adds
    // nothing.
    const uint8_t* crack = ChildOf(air, 3);
    const auto breath = [crack](float x, float y, float z) {
        Math::Vector4 v{};
        qmgl::EvaluateForceField(crack, &v, Math::Vector4{x, y, z, 1.0f});
        return v;
    };
    const Math::Vector4 near = breath(-1.0f, 0.0f, 0.0f);
    EXPECT_LT(near.x, 0.0f) << "drawn into the crack";
    EXPECT_LT(near.z, 0.0f) << "turned about its line";
    EXPECT_LT(std::sqrt(near.x * near.x + near.y * near.y + near.z * near.z), 0.1f) << "a breath of 0.004";
    const Math::Vector4 beyond = breath(0.5f, 0.0f, 0.0f);
    EXPECT_EQ(beyond.x, 0.0f);
    EXPECT_EQ(beyond.y, 0.0f);
    EXPECT_EQ(beyond.z, 0.0f);
    // Once a gust of four seconds, for one step at its height, a door's slam
    // lifts the draught by three times its strength; never otherwise.
    uint32_t lifted = 0;
    float lift = 0.0f;
    for (int step = 0; step < 240; ++step) {
        Effect::UpdateEffectHandle(dust, kEffectSetStep);
        const Math::Vector4 now = at(100.0f, -100.0f, 100.0f);
        if (now.y != 0.0f) {
            ++lifted;
            lift = now.y / now.x;
        }
    }
    EXPECT_EQ(lifted, 1u);
    EXPECT_NEAR(lift, 3.0f, 1e-4f);
}

// Placed as the stage places it, following its anchor in room A (a stage
// attachment the control object points the instances at), the stage dust's
// motes are in the room's air where they are: some feel the eddy about the
// anchor's vertical, and near the ceiling the turbulence too.
TEST_F(TemplateEffectSetsTest, TheStageDustOnItsAnchorMovesInTheRoomsAir)
{
    namespace stage = testsupport::template_stage;
    Effect::EffectDataResource& package = Read(files::EffectNamesOf(files::kStageEffects));
    const int32_t index = package.FindEffect(files::kStageDustEffect);
    ASSERT_GE(index, 0);
    qmgl::CEffectHandle* dust = Effect::CreateEffectHandle(package.GetEffect(index));
    ASSERT_NE(dust, nullptr);
    m_handles.push_back(dust);
    Effect::Attachment anchor;
    anchor.matrix.r[3] = Math::Vector4{stage::kEffectAnchor.x, stage::kEffectAnchor.y, stage::kEffectAnchor.z, 1.0f};
    Effect::StartEffectHandle(dust);
    Effect::BindEffectInstances(dust, &anchor);
    for (float t = 0.0f; t < 2.0f; t += kEffectSetStep)
        Effect::UpdateEffectHandle(dust, kEffectSetStep);
    const uint8_t* air = AirOf(EmitterOf(dust, 0));
    ASSERT_NE(air, nullptr);
    const uint8_t* draught = ChildOf(air, 0);
    const uint8_t* crack = ChildOf(air, 3);
    uint32_t stirred = 0, nearCrack = 0, breathed = 0;
    const std::vector<const uint8_t*> motes = LiveParticles(EmitterOf(dust, 0));
    ASSERT_FALSE(motes.empty());
    for (const uint8_t* p : motes) {
        const auto at = ParticleField<Math::Vector4>(p, SetLayout::kPosition);
        Math::Vector4 all{}, wind{}, breath{};
        qmgl::EvaluateForceField(air, &all, at);
        qmgl::EvaluateForceField(draught, &wind, at);
        const float dx = all.x - wind.x, dz = all.z - wind.z;
        if (dx * dx + dz * dz > 1e-6f)
            ++stirred;
        // Within 1.5 of the crack in the plaster, 1.5 west of the anchor.
        const float cx = at.x + 1.5f, cy = at.y, cz = at.z;
        if (cx * cx + cy * cy + cz * cz < 1.4f * 1.4f) {
            ++nearCrack;
            qmgl::EvaluateForceField(crack, &breath, at);
            breathed += breath.x != 0.0f || breath.z != 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(stirred, motes.size()) << "every mote lies within the eddy's reach of the anchor's vertical";
    EXPECT_GT(nearCrack, 0u);
    EXPECT_EQ(breathed, nearCrack) << "the crack breathes on the motes near it";
}

// The stage dust's motes fade with the effect (as the stage fades it) and
// with its object's visibility, and far ones in the room's haze, by an
// alpha modifier after their own fade: each clone the game makes binds it
// to its own emitter (a clone copied the prototype's bound link and was
// refused). Here no camera gives a depth, so the haze leaves them be.
TEST_F(TemplateEffectSetsTest, TheStageDustsMotesFadeWithTheEffect)
{
    qmgl::CEffectHandle* dust = Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 2.0f);
    ASSERT_NE(dust, nullptr);
    const auto byteOf = [](float alpha) { return static_cast<int>(static_cast<int64_t>(alpha * 255.0f) & 0xFF); };
    for (float fade : {1.0f, 0.5f}) {
        Effect::SetEffectHandleFade(dust, fade);
        Effect::UpdateEffectHandle(dust, kEffectSetStep);
        const std::vector<const uint8_t*> motes = LiveParticles(EmitterOf(dust, 0));
        ASSERT_FALSE(motes.empty());
        for (const uint8_t* p : motes) {
            const float alpha = ParticleField<float>(p, SetLayout::kFadeValue);
            EXPECT_NEAR(ParticleField<uint8_t>(p, SetLayout::kAlpha), byteOf(alpha * fade), 1) << "fade " << fade;
        }
    }
}

// The air acts on the effects' motes as each one's nature asks: it carries
// the cutscene's wisp (a drag towards its motion) and the placed one off
// the floor (that drag's stable form), and the lamp's heat lifts its glow
// (the warm air as an acceleration): each one's wind samples the set's air
// by its own kind, and the lamp's motes rise.
TEST_F(TemplateEffectSetsTest, TheAirCarriesTheWispsAndTheLampsHeatLiftsItsGlow)
{
    namespace tc = testsupport::template_cutscene;
    struct Case {
        std::vector<std::string> package;
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {
        {{tc::kEffectName, tc::kPlacedEffectName}, tc::kEffectName, qmgl::kContribFieldDrag},
        {{tc::kEffectName, tc::kPlacedEffectName}, tc::kPlacedEffectName, qmgl::kContribStableFieldDrag},
        {files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a02", qmgl::kContribFieldAcceleration},
    };
    for (const Case& c : cases) {
        qmgl::CEffectHandle* handle = Play(c.package, c.name, 0.4f);
        ASSERT_NE(handle, nullptr) << c.name;
        const auto* forces = static_cast<const uint8_t*>(qmgl::GetParticleUpdateFields(EmitterOf(handle, 0)).motion);
        ASSERT_NE(forces, nullptr) << c.name;
        if (ParticleField<int32_t>(forces, qmgl::kMoverKindAt) == qmgl::kMoverWithMotionModule)
            forces += 32;
        int32_t wind = -1;
        for (uint32_t i = 0; i < ParticleField<uint32_t>(forces, 16); ++i) {
            const uint8_t* contributor = forces + 20 + 4 * i + ParticleField<int32_t>(forces, 20 + 4 * i);
            if (qmgl::ForceContributorSampler(contributor) != nullptr)
                wind = ParticleField<int32_t>(contributor, qmgl::kContribKindAt);
        }
        EXPECT_EQ(wind, c.kind) << c.name;
    }
    // The last played: the lamp's glow, whose motes rise on its heat.
    float rise = 0.0f;
    const std::vector<const uint8_t*> motes = LiveParticles(EmitterOf(m_handles.back(), 0));
    ASSERT_FALSE(motes.empty());
    for (const uint8_t* p : motes)
        rise += ParticleField<float>(p, SetLayout::kVelocity + 4);
    EXPECT_GT(rise / static_cast<float>(motes.size()), 0.01f) << "the warm air lifts them";
}

// The spawn shapes of the effects a player sees: the hair ball's hairs
// stand on its surface, the ghost's glow is a thick ring about her waist,
// the cutscene's placed wisp rises off a disc about its foot, a wet body's
// drops off a line along the limb, the door dust off the floor along the
// door. Each effect is run for a step or two, so
// its motes are where they were born.
TEST_F(TemplateEffectSetsTest, TheEffectsMotesAreBornOnTheirShapes)
{
    namespace tc = testsupport::template_cutscene;
    struct Case {
        std::vector<std::string> package;
        const char* name;
        float innerRadius, outerRadius;  // about the vertical through the origin, or (ball) from it
        float halfHeight;
        bool ball;
    };
    const Case cases[] = {
        {files::EffectNamesOf(files::kCommonEffects), "120_cmn_G_KAG_A_hairball_a00", 0.14f, 0.16f, 0.16f, true},
        {files::EffectNamesOf(files::kGhostEffects), "303_G_KAG_A_glow_a00", 0.09f, 0.41f, 0.31f, false},
        {{tc::kEffectName, tc::kPlacedEffectName}, tc::kPlacedEffectName, 0.0f, 0.31f, 0.01f, false},
        // Along the limb: a line of 0.3.
        {files::EffectNamesOf(files::kCommonEffects), "100_cmn_H_VOZ_A_wetdrop_a01", 0.0f, 0.001f, 0.16f, false},
    };
    // The door dust puffs off the strip of floor along the door's foot.
    {
        qmgl::CEffectHandle* door =
            Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_H_door_dust_a00", 3.0f * kEffectSetStep);
        ASSERT_NE(door, nullptr);
        const std::vector<const uint8_t*> puffs = LiveParticles(EmitterOf(door, 1));
        ASSERT_FALSE(puffs.empty());
        for (const uint8_t* p : puffs) {
            // Three steps of a puff of at most 0.5 a second off the strip.
            EXPECT_LE(std::fabs(ParticleField<float>(p, SetLayout::kPosition)), 0.53f);
            EXPECT_LE(std::fabs(ParticleField<float>(p, SetLayout::kPosition + 4)), 0.03f) << "on the floor";
            EXPECT_LE(std::fabs(ParticleField<float>(p, SetLayout::kPosition + 8)), 0.13f);
        }
    }
    for (const Case& c : cases) {
        qmgl::CEffectHandle* handle = Play(c.package, c.name, 2.0f * kEffectSetStep);
        ASSERT_NE(handle, nullptr) << c.name;
        const std::vector<const uint8_t*> motes = LiveParticles(EmitterOf(handle, 0));
        ASSERT_FALSE(motes.empty()) << c.name;
        for (const uint8_t* p : motes) {
            const float x = ParticleField<float>(p, SetLayout::kPosition),
                        y = ParticleField<float>(p, SetLayout::kPosition + 4),
                        z = ParticleField<float>(p, SetLayout::kPosition + 8);
            const float r = std::sqrt(x * x + z * z + (c.ball ? y * y : 0.0f));
            EXPECT_GE(r, c.innerRadius) << c.name;
            EXPECT_LE(r, c.outerRadius) << c.name;
            EXPECT_LE(std::fabs(y), c.halfHeight) << c.name;
        }
    }
}

// Each shaped effect's generator takes its rate per unit of its shape's
// measure (a ball's volume, a strip's area, a ring's length): over a quarter
// second, shorter than any of these lives, each still births its rate.
TEST_F(TemplateEffectSetsTest, TheShapedEffectsBirthTheirRatePerUnitOfTheirShape)
{
    namespace tc = testsupport::template_cutscene;
    struct Case {
        std::vector<std::string> package;
        const char* name;
        uint32_t emitter;
        float perSecond;
    };
    const std::vector<std::string> common = files::EffectNamesOf(files::kCommonEffects);
    const Case cases[] = {
        {files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 0, 20.0f},  // box
        {common, "120_cmn_H_door_dust_a00", 1, 40.0f},                                     // rectangle
        {common, "000_cmn_light_a00", 0, 30.0f},                                           // cone surface
        {common, "000_cmn_light_a01", 0, 30.0f},                                           // arc
        {common, "000_cmn_light_a02", 0, 30.0f},                                           // sphere sector
        {common, "120_cmn_G_KAG_A_hairball_a00", 0, 60.0f},                                // sphere surface
        {files::EffectNamesOf(files::kGhostEffects), "303_G_KAG_A_glow_a00", 0, 30.0f},    // cylinder sector
        {{tc::kEffectName, tc::kPlacedEffectName}, tc::kPlacedEffectName, 0, 30.0f},       // disc sector
    };
    constexpr float kWatched = 0.25f;
    for (const Case& c : cases) {
        qmgl::CEffectHandle* handle = Play(c.package, c.name, kWatched - 0.5f * kEffectSetStep);
        ASSERT_NE(handle, nullptr) << c.name;
        const float born = static_cast<float>(LiveParticles(EmitterOf(handle, c.emitter)).size());
        EXPECT_NEAR(born, c.perSecond * kWatched, 1.5f) << c.name;
    }
}

// A wet body's drops run off a line along the limb, sixty a second from its
// 0.3 (its rate per unit of the line's length).
TEST_F(TemplateEffectSetsTest, TheWetDropsBirthTheirRateAlongTheLimb)
{
    constexpr float kWatched = 0.25f;
    qmgl::CEffectHandle* drops = Play(files::EffectNamesOf(files::kCommonEffects), "100_cmn_H_VOZ_A_wetdrop_a01",
                                      kWatched - 0.5f * kEffectSetStep);
    ASSERT_NE(drops, nullptr);
    EXPECT_NEAR(static_cast<float>(LiveParticles(EmitterOf(drops, 0)).size()), 60.0f * kWatched, 1.5f);
}

// The ghost's glow sheds wisps as bands: camera-facing ribbon trails (type
// 4), each led by a mote, that the draw hands its band routine; the tally
// counts them as bands.
TEST_F(TemplateEffectSetsTest, TheGhostGlowsWispsAreBandTrails)
{
    qmgl::CEffectHandle* glow = Play(files::EffectNamesOf(files::kGhostEffects), "303_G_KAG_A_glow_a00", 1.0f);
    ASSERT_NE(glow, nullptr);
    qmgl::ParticleEmitter* wisps = EmitterOf(glow, 1);
    ASSERT_NE(wisps, nullptr);
    ASSERT_EQ(wisps->typeIndex, 4);
    const std::vector<const uint8_t*> live = LiveParticles(wisps);
    ASSERT_FALSE(live.empty());
    for (const uint8_t* p : live)
        EXPECT_FLOAT_EQ(ParticleField<float>(p, TrailLayout::kHalfWidth), 0.02f) << "the band's half-width";
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 3; ++i)
        view.viewProjection[i * 5] = 0.1f;
    view.viewProjection[15] = 1.0f;
    view.farDistance = 100.0f;
    EXPECT_EQ(Submit(wisps, view).items, live.size());
    EXPECT_EQ(ParticleField<const void*>(wisps->Params(), qmgl::kTrailDrawCallbackAt),
              qmgl::GetTrailDrawRoutine(4))
        << "the band routine beside the callback command";
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    Effect::TallyQueuedEffect(*glow);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_EQ(tally.bandParticles, live.size());
}

// The flash light's lens ring sends out streaks of light, flat ribbons (a
// two-edge trail, type 6, smoothed): each lays points whose second edge is
// its half-width along its birth frame's up axis from its path, and the draw
// hands its edge routine each live streak; the tally counts them as edge
// trails, apart from the bands.
TEST_F(TemplateEffectSetsTest, TheLensRingsStreaksAreTwoEdgeTrails)
{
    using EdgeLayout = testsupport::FeaturedEdgeTrailLayout;
    constexpr uint32_t kStreakPoints = 8;  // the template's trail length
    qmgl::CEffectHandle* lens = Play(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a01", 1.0f);
    ASSERT_NE(lens, nullptr);
    qmgl::ParticleEmitter* streaks = EmitterOf(lens, 1);
    ASSERT_NE(streaks, nullptr);
    ASSERT_EQ(streaks->typeIndex, 6);
    const std::vector<const uint8_t*> live = LiveParticles(streaks);
    ASSERT_FALSE(live.empty());
    bool laid = false;
    for (const uint8_t* p : live) {
        EXPECT_FLOAT_EQ(ParticleField<float>(p, EdgeLayout::kHalfWidth), 0.02f);
        const auto up = ParticleField<Math::Vector4>(p, EdgeLayout::kDirection);
        EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "the frame it was born with, upright";
        // Each point's second edge lies a half-width above its first, the
        // smoothed points between the control points too (the spline
        // smooths both edges alike).
        const uint8_t head = p[EdgeLayout::kHead], tail = p[EdgeLayout::kTail];
        laid = laid || head != tail;
        const uint32_t count = qmgl::TrailPointCount(head, tail, kStreakPoints);
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* point = p + EdgeLayout::kRing + EdgeLayout::kPointBytes * ((head + k) % kStreakPoints);
            const auto a = ParticleField<Math::Vector4>(point, 0);
            const auto b = ParticleField<Math::Vector4>(point, EdgeLayout::kPointEdge);
            EXPECT_NEAR(b.y - a.y, 0.02f, 1e-5f) << "point " << k;
            EXPECT_NEAR(b.x, a.x, 1e-5f);
            EXPECT_NEAR(b.z, a.z, 1e-5f);
        }
    }
    EXPECT_TRUE(laid) << "a streak that lived has laid more than one point";
    EXPECT_EQ(Submit(streaks, ViewOfTheEffect()).items, live.size());
    EXPECT_EQ(ParticleField<const void*>(streaks->Params(), qmgl::kTrailDrawCallbackAt),
              qmgl::GetTrailDrawRoutine(6))
        << "the edge routine beside the callback command";
    const Effect::EffectFrameTally tally = TallyOf(*lens);
    EXPECT_EQ(tally.edgeTrailParticles, live.size());
    EXPECT_EQ(tally.bandParticles, 0u);
}

// The ghost's glow's motes follow their generator's frame: each holds it
// (a reference the frame counts, given back as the mote dies), moves in its
// space and is put through its matrix of the moment by a follow-space mover
// around the forces. On her, as the game attaches it, that frame is the
// effect's own, which her body carries. The tally counts them as following.
TEST_F(TemplateEffectSetsTest, TheGhostGlowsMotesFollowTheirGeneratorsFrame)
{
    Effect::EffectDataResource& package = Read(files::EffectNamesOf(files::kGhostEffects));
    const int32_t index = package.FindEffect("303_G_KAG_A_glow_a00");
    ASSERT_GE(index, 0);
    qmgl::CEffectHandle* glow = Effect::CreateEffectHandle(package.GetEffect(index));
    ASSERT_NE(glow, nullptr);
    m_handles.push_back(glow);
    testsupport::FakeModelAttachment body;
    body.Set(0, testsupport::FakeModelAttachment::Translation(2.0f, 0.0f, 0.0f));
    glow->GetInstance(0)->SetAttachTarget(&body, 0);
    Effect::StartEffectHandle(glow);
    // Past the first motes' lives (a second, a quarter either way): some
    // have died and given their reference back.
    for (float t = 0.0f; t < 2.0f; t += kEffectSetStep)
        Effect::UpdateEffectHandle(glow, kEffectSetStep);
    qmgl::ParticleEmitter* motes = EmitterOf(glow, 0);
    ASSERT_NE(motes, nullptr);
    EXPECT_TRUE(qmgl::DescribeParticleMover(qmgl::GetParticleUpdateFields(motes).motion).followsObject);
    const std::vector<const uint8_t*> live = LiveParticles(motes);
    ASSERT_GT(live.size(), 10u);
    const auto* frame = ParticleField<const uint8_t*>(live.front(), SetLayout::kFollowed);
    ASSERT_NE(frame, nullptr) << "each mote follows its generator's frame";
    EXPECT_EQ(ParticleField<int32_t>(frame, 8), static_cast<int32_t>(live.size()))
        << "one reference for each live mote, none kept by the dead";
    const auto matrix = ParticleField<Math::Matrix44>(frame, 16);
    for (const uint8_t* p : live) {
        EXPECT_EQ(ParticleField<const uint8_t*>(p, SetLayout::kFollowed), frame);
        const auto local = ParticleField<Math::Vector4>(p, SetLayout::kFollowPosition);
        const auto world = ParticleField<Math::Vector4>(p, SetLayout::kPosition);
        const float x = local.x * matrix.r[0].x + local.y * matrix.r[1].x + local.z * matrix.r[2].x + matrix.r[3].x;
        const float y = local.x * matrix.r[0].y + local.y * matrix.r[1].y + local.z * matrix.r[2].y + matrix.r[3].y;
        const float z = local.x * matrix.r[0].z + local.y * matrix.r[1].z + local.z * matrix.r[2].z + matrix.r[3].z;
        EXPECT_NEAR(world.x, x, 1e-4f) << "placed through the frame it follows";
        EXPECT_NEAR(world.y, y, 1e-4f);
        EXPECT_NEAR(world.z, z, 1e-4f);
        // In the effect's own space: the ring about her waist, 0.1 to 0.4
        // from its axis, not at the body's place (the draw puts it there).
        EXPECT_LT(std::hypot(world.x, world.z), 0.5f);
    }
    const Effect::EffectFrameTally tally = TallyOf(*glow);
    EXPECT_EQ(tally.followingParticles, live.size());
    EXPECT_EQ(tally.turnedParticles, 0u);
}

// The `--stats` tally of a queued effect counts the motes the clumps shed
// apart from the emitters' own particles; an effect without emitter-particles
// sheds none.
TEST_F(TemplateEffectSetsTest, TheFrameTallyCountsTheParticlesClumpsShed)
{
    qmgl::CEffectHandle* door = Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_H_door_dust_a00", 1.0f);
    qmgl::CEffectHandle* stage = Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 1.0f);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(stage, nullptr);
    const auto* motes = static_cast<const qmgl::ParticleEmitter*>(
        qmgl::CompositeGroupRecord(EmitterOf(door, 0), qmgl::kCompositeGroupC, 0));
    ASSERT_NE(motes, nullptr);
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    Effect::TallyQueuedEffect(*stage);
    EXPECT_EQ(Effect::TakeEffectFrameTally().childParticles, 0u);
    Effect::TallyQueuedEffect(*door);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_GT(tally.childParticles, 0u);
    EXPECT_EQ(tally.childParticles, LiveParticles(motes).size());
    EXPECT_EQ(tally.particles, door->CountParticles()) << "the emitters' own particles, as before";
    EXPECT_EQ(tally.ribbonParticles + tally.meshParticles + tally.boxParticles, 0u) << "the door dust has none";
}

// The tally's kinds: the lamp's ribbon points (under their heads), the
// stage dust's chips and the beam's boxes, each counted as its kind.
TEST_F(TemplateEffectSetsTest, TheFrameTallyCountsParticlesByKind)
{
    qmgl::CEffectHandle* lamp = Play(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a02", 1.0f);
    qmgl::CEffectHandle* beam = Play(files::EffectNamesOf(files::kCommonEffects), "000_cmn_light_a00", 1.0f);
    qmgl::CEffectHandle* dust =
        Play(files::EffectNamesOf(files::kStageEffects), files::kStageDustEffect, 2.0f, m_rig.device);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(dust, nullptr);
    const auto* ribbon = static_cast<const qmgl::ParticleEmitter*>(
        qmgl::CompositeGroupRecord(EmitterOf(lamp, 1), qmgl::kCompositeGroupC, 0));
    ASSERT_NE(ribbon, nullptr);
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    Effect::TallyQueuedEffect(*lamp);
    Effect::TallyQueuedEffect(*beam);
    Effect::TallyQueuedEffect(*dust);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_GT(tally.ribbonParticles, 0u);
    EXPECT_EQ(tally.ribbonParticles, LiveParticles(ribbon).size());
    EXPECT_GT(tally.meshParticles, 0u);
    EXPECT_EQ(tally.meshParticles, LiveParticles(EmitterOf(dust, 1)).size());
    EXPECT_GT(tally.boxParticles, 0u);
    EXPECT_EQ(tally.boxParticles, LiveParticles(EmitterOf(beam, 1)).size());
}

// The door slide's kind hooks the motes of the dust's first emitter, its
// clumps, with its colour rule: as their own mover moves them, each mote is
// handed to the hook, which answers it (the tally counts the answers) and
// paints it; the mote is held by the hook and settles under gravity.
TEST_F(TemplateEffectSetsTest, TheDoorDustsMotesAreAnsweredByTheSlidesColourHook)
{
    qmgl::CEffectHandle* door = Play(files::EffectNamesOf(files::kCommonEffects), "120_cmn_H_door_dust_a00", 0.1f);
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(EmitterOf(door, 0)->typeIndex, 3) << "the clumps lead the set";
    auto* motes = static_cast<qmgl::ParticleEmitter*>(
        qmgl::CompositeGroupRecord(EmitterOf(door, 0), qmgl::kCompositeGroupC, 0));
    ASSERT_NE(motes, nullptr);
    Effect::ToolEffectParam param;
    param.colour[0] = 200;  // red over the template's
    Effect::ToolColourState state;
    Effect::InstallToolColourHooks(door, param, &state);
    ASSERT_EQ(motes->hook, &Effect::ToolColourHook);
    Effect::SetEffectFrameTallyOn(true);
    Effect::TakeEffectFrameTally();
    for (int step = 0; step < 30; ++step)
        Effect::UpdateEffectHandle(door, kEffectSetStep);
    const Effect::EffectFrameTally tally = Effect::TakeEffectFrameTally();
    Effect::SetEffectFrameTallyOn(false);
    EXPECT_GT(tally.hookedParticles, 0u);
    const std::vector<const uint8_t*> live = LiveParticles(motes);
    ASSERT_FALSE(live.empty());
    bool fell = false;
    for (const uint8_t* p : live) {
        const uint16_t flags = ParticleField<uint16_t>(p, 6);
        EXPECT_NE(flags & qmgl::kParticleHooked, 0) << "held by the hook";
        EXPECT_EQ(p[SetLayout::kAlpha - 1], 200) << "the red byte the hook paints";
        fell = fell || ParticleField<float>(p, SetLayout::kVelocity + 4) < 0.0f;
    }
    EXPECT_TRUE(fell) << "the motes settle under the dust's gravity";
    Effect::RemoveParticleHooks(door, &state);
    EXPECT_EQ(motes->hook, nullptr);
}

}  // namespace
