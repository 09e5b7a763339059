#include "qmgl/effect/emitter/effect_emitter_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/model/camera.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/emitter_set_fixture.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectEmitterSet;
using qmgl::CParticleGenerator;
using testsupport::EmitterSetBlockSpec;

// An object record of kind 1 holding the block.
std::vector<uint8_t> BlockRecord(std::vector<uint8_t> block)
{
    testsupport::EffectObjectSpec object;
    object.block = std::move(block);
    testsupport::ByteWriter out;
    testsupport::WriteEffectObject(out, object);
    return out.Take();
}
std::vector<uint8_t> SetRecord(const EmitterSetBlockSpec& spec)
{
    return BlockRecord(testsupport::BuildEmitterSetBlock(spec));
}

EmitterSetBlockSpec ThreeGenerators()
{
    EmitterSetBlockSpec spec;
    for (int i = 0; i < 3; ++i) {
        testsupport::GeneratorSpec g;
        g.rate = static_cast<float>(i + 1);
        spec.generators.push_back(testsupport::BuildGeneratorRecord(g));
    }
    spec.forceFields = 2;
    return spec;
}

class EmitterSetTest : public ::testing::Test {
protected:
    void SetUp() override { qmgl::RegisterEffectEmitterSet(); }
    void TearDown() override
    {
        for (CEffectEmitterSet* set : m_sets)
            set->Destroy();
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
    }
    CEffectEmitterSet* FromImage(const std::vector<uint8_t>& record)
    {
        const uint8_t* position = record.data();
        auto* object = qmgl::CreateEffectObjectFromImage(&position, record.data() + record.size(), &m_allocator,
                                                         &m_instance, nullptr);
        if (object == nullptr)
            return nullptr;
        EXPECT_EQ(position, record.data() + record.size());
        m_sets.push_back(static_cast<CEffectEmitterSet*>(object));
        return m_sets.back();
    }
    CEffectEmitterSet* FromStream(const std::vector<uint8_t>& record, size_t cut = 0)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(record.data(), 0, record.size() - cut);
        auto* object = qmgl::CreateEffectObjectFromStream(&stream, &m_allocator, &m_instance, nullptr);
        if (object == nullptr)
            return nullptr;
        m_sets.push_back(static_cast<CEffectEmitterSet*>(object));
        return m_sets.back();
    }
    CParticleGenerator* Generator(CEffectEmitterSet* set, uint32_t i)
    {
        return static_cast<CParticleGenerator*>(qmgl::GetEmitterSetComponent(set->Block(), qmgl::kListGenerators, i));
    }

    testsupport::RecordingAllocator m_allocator;
    qmgl::CEffectInstance m_instance;
    std::vector<CEffectEmitterSet*> m_sets;
};

TEST_F(EmitterSetTest, ImageAndStreamLoadsAgree)
{
    const auto record = SetRecord(ThreeGenerators());
    CEffectEmitterSet* a = FromImage(record);
    CEffectEmitterSet* b = FromStream(record);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->Block()->size, b->Block()->size);
    EXPECT_EQ(a->Block()->owner, a);
    EXPECT_EQ(b->Block()->owner, b);
    // Equal apart from the back pointer.
    EXPECT_EQ(std::memcmp(a->Block(), b->Block(), 56), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(a->Block()) + 64, reinterpret_cast<uint8_t*>(b->Block()) + 64,
                          a->Block()->size - 64),
              0);
    EXPECT_EQ(a->Block()->state, 1u) << "reset at load";
    EXPECT_EQ(Generator(a, 2)->rate, 3.0f);
    EXPECT_EQ(a->GetGpuReadBack(), -3);
    EXPECT_EQ(a->GetKind(), 1);
    // A stream that ends early gives nothing and returns the memory.
    const int32_t allocations = m_allocator.GetAllocationCount();
    EXPECT_EQ(FromStream(record, 1), nullptr);
    EXPECT_EQ(m_allocator.GetAllocationCount(), allocations);
}

TEST_F(EmitterSetTest, BadBlocksAreRefused)
{
    struct Case {
        const char* name;
        int64_t size;
        int32_t list;  // which list offset to break (-1: none), or what to put in the header
    };
    const auto good = testsupport::BuildEmitterSetBlock(ThreeGenerators());
    const Case cases[] = {{"size below the header", 76, -1},
                          {"size past the data", static_cast<int64_t>(good.size()) + 16, -1},
                          {"size 3 (the stream's size - 4 would wrap)", 3, -1},
                          {"an offset array outside the block", -1, 0},
                          {"a component outside the block", -1, 1},
                          // The header's words from 40 on are written at load.
                          {"an offset array over the back pointer", -1, 2},
                          {"a component over the back pointer", -1, 3}};
    for (const Case& c : cases) {
        EmitterSetBlockSpec spec = ThreeGenerators();
        spec.sizeOverride = c.size;
        auto block = testsupport::BuildEmitterSetBlock(spec);
        if (c.list == 0) {
            const int32_t far = 100000;
            std::memcpy(block.data() + 24, &far, 4);
        } else if (c.list == 1) {
            int32_t offset = 0;
            std::memcpy(&offset, block.data() + 24, 4);
            const int32_t far = 100000;
            std::memcpy(block.data() + 24 + offset, &far, 4);
        } else if (c.list == 2) {
            const int32_t header = 56 - 24;
            std::memcpy(block.data() + 24, &header, 4);
        } else if (c.list == 3) {
            // The first force-field node (list D, array offset at 36).
            int32_t offset = 0;
            std::memcpy(&offset, block.data() + 36, 4);
            const int32_t header = 56 - (36 + offset);
            std::memcpy(block.data() + 36 + offset, &header, 4);
        }
        testsupport::EffectObjectSpec object;
        object.block = block;
        testsupport::ByteWriter out;
        testsupport::WriteEffectObject(out, object);
        const auto record = out.Take();
        EXPECT_EQ(FromImage(record), nullptr) << c.name;
        EXPECT_EQ(FromStream(record), nullptr) << c.name;
    }
    EXPECT_EQ(m_allocator.GetAllocationCount(), 0);
}

// Only the listed records are cleared and bound, and only the block's own
// back pointer (its word at 56) is written at load: a block whose spawner
// bursts into an emitter outside the emitter list, whose generator feeds a
// spawner outside the spawner list, or whose emitter's effect header or
// generator's owner is not the block itself is refused (each would run on
// the file's bytes there, such as the stale chunk pointer the block holds).
TEST_F(EmitterSetTest, BlocksWhoseRecordsLeadOutsideTheSetAreRefused)
{
    // The one-of-each block: list counts at 8-20, the list arrays at 80-88,
    // the generator at 112 (its owner at +148), the emitter at 704 (its
    // effect header at +24, linked to the block).
    constexpr uint32_t kEmitterHeader = 704 + 24, kGeneratorOwner = 112 + 148;
    struct Case {
        const char* name;
        uint32_t field;  // a word of the block (0: none)
        int64_t target;  // linked to this block offset; -1: set to 0
        bool loads;
    };
    const Case cases[] = {
        {"as written", 0, -1, true},
        {"the emitter list's entry empty", 88, -1, false},
        {"the spawner list empty", 12, -1, false},
        {"the emitter list empty", 16, -1, false},
        {"the emitter's header inside the block", kEmitterHeader, 16, false},
        {"the emitter without a header", kEmitterHeader, -1, true},
        {"the generator owned by the block", kGeneratorOwner, 0, true},
        {"the generator owned inside the block", kGeneratorOwner, 16, false},
    };
    for (const Case& c : cases) {
        auto block = testsupport::BuildOneOfEachEmitterSetBlock();
        if (c.field != 0) {
            const auto value = static_cast<int32_t>(c.target < 0 ? 0 : c.target - int64_t{c.field});
            std::memcpy(block.data() + c.field, &value, 4);
        }
        const auto record = BlockRecord(block);
        EXPECT_EQ(FromImage(record) != nullptr, c.loads) << c.name;
        EXPECT_EQ(FromStream(record) != nullptr, c.loads) << c.name;
    }
}

// What is written at run time shares no byte with what the set follows by
// offset: here the generator's spawner table lies over the spawner's
// animation link, which binding clears, or over the header's back pointer,
// written at load (the generator would lose its spawner, or follow the
// pointer's bytes, after the check accepted the table).
TEST_F(EmitterSetTest, ATableUnderRunTimeWritesIsRefused)
{
    constexpr uint32_t kGeneratorSpawners = 112 + 136, kSpawner = 528;
    struct Case {
        const char* name;
        uint32_t table;
    };
    for (const Case& c : {Case{"under the spawner's animation link", kSpawner + 16},
                          Case{"under the header's back pointer", 56}}) {
        auto block = testsupport::BuildOneOfEachEmitterSetBlock();
        const auto put = [&block](uint32_t at, int64_t value) {
            const auto word = static_cast<int32_t>(value);
            std::memcpy(block.data() + at, &word, 4);
        };
        put(kGeneratorSpawners, int64_t{c.table} - kGeneratorSpawners);
        put(c.table, int64_t{kSpawner} - c.table);
        const auto record = BlockRecord(block);
        EXPECT_EQ(FromImage(record), nullptr) << c.name;
        EXPECT_EQ(FromStream(record), nullptr) << c.name;
    }
    EXPECT_EQ(m_allocator.GetAllocationCount(), 0);
}

TEST_F(EmitterSetTest, WarmUpRunsItsStepsAtStart)
{
    EmitterSetBlockSpec spec = ThreeGenerators();
    spec.warmupCount = 3;
    spec.warmupStep = 0.1f;
    CEffectEmitterSet* set = FromImage(SetRecord(spec));
    ASSERT_NE(set, nullptr);
    set->Start();
    EXPECT_NEAR(Generator(set, 0)->elapsed, 0.3f, 1e-6f);
    spec.warmupCount = 0;
    CEffectEmitterSet* cold = FromImage(SetRecord(spec));
    cold->Start();
    EXPECT_EQ(Generator(cold, 0)->elapsed, 0.0f);
}

TEST_F(EmitterSetTest, FadeOutModes)
{
    // Mode 0 ignores Stop.
    EmitterSetBlockSpec spec = ThreeGenerators();
    CEffectEmitterSet* none = FromImage(SetRecord(spec));
    none->Stop();
    EXPECT_EQ(none->Block()->fading, 0);

    // Linear, T = 2, from level 0.5: elapsed starts at 1, level 0 a second later.
    spec.fadeMode = 1;
    spec.fadeDuration = 2.0f;
    CEffectEmitterSet* linear = FromImage(SetRecord(spec));
    linear->SetAlpha(0.5f);
    linear->Stop();
    EXPECT_EQ(linear->Block()->fadeElapsed, 1.0f);
    linear->Update(0.5f);
    EXPECT_FLOAT_EQ(linear->Block()->fadeLevel, 0.25f);
    EXPECT_TRUE(linear->IsEnabled());
    linear->Update(0.5f);
    EXPECT_EQ(linear->Block()->fadeLevel, 0.0f);
    EXPECT_FALSE(linear->IsEnabled()) << "nothing alive: the set disables itself";
    EXPECT_EQ(linear->Block()->fading, 0);

    // Exponential: each step multiplies by 1 - 3 dt / T.
    spec.fadeMode = 2;
    spec.fadeDuration = 3.0f;
    CEffectEmitterSet* expo = FromImage(SetRecord(spec));
    expo->Stop();
    expo->Update(0.1f);
    EXPECT_FLOAT_EQ(expo->Block()->fadeLevel, 0.9f);
    expo->Update(0.1f);
    EXPECT_FLOAT_EQ(expo->Block()->fadeLevel, 0.81f);
    for (int i = 0; i < 200 && expo->IsEnabled(); ++i)
        expo->Update(0.1f);
    EXPECT_FALSE(expo->IsEnabled());
    EXPECT_LT(expo->Block()->fadeLevel, qmgl::kEmitterSetFadeFloor);

    // Duration 0 ends the fade at once instead of dividing by 0.
    spec.fadeDuration = 0.0f;
    CEffectEmitterSet* instant = FromImage(SetRecord(spec));
    instant->Stop();
    instant->Update(0.1f);
    EXPECT_EQ(instant->Block()->fadeLevel, 0.0f);
    EXPECT_FALSE(instant->IsEnabled());
}

TEST_F(EmitterSetTest, MessagesReachTheirListAndComponent)
{
    CEffectEmitterSet* set = FromImage(SetRecord(ThreeGenerators()));
    ASSERT_NE(set, nullptr);
    struct {
        uint32_t mode;
        float rate;
    } rate = {1, 9.0f};
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    cell.pointer = &rate;
    // Every generator.
    set->HandleMessage(0xFF00910Cu, &cell);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Generator(set, i)->rate, 9.0f) << i;
    // Component 1 only.
    rate.rate = 4.0f;
    set->HandleMessage(0x0100910Cu, &cell);
    EXPECT_EQ(Generator(set, 0)->rate, 9.0f);
    EXPECT_EQ(Generator(set, 1)->rate, 4.0f);
    // Class 0x96 and a component past the count reach nothing.
    rate.rate = 7.0f;
    set->HandleMessage(0xFF00960Cu, &cell);
    set->HandleMessage(0x0300910Cu, &cell);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NE(Generator(set, i)->rate, 7.0f) << i;
    // List D (two empty composites) takes the message without effect.
    set->HandleMessage(0xFF00940Cu, &cell);
    // Command 0 takes its int32 from the cell.
    cell.i32 = 0;
    set->HandleMessage(0x02009100u, &cell);
    EXPECT_EQ(Generator(set, 2)->flags & qmgl::kGeneratorEnabled, 0u);
}

TEST_F(EmitterSetTest, RewindForgetsTheGpuStateAndVisibilityFollowsTheFactor)
{
    // The GPU count's part in the liveness is driven by real flips in
    // effect_emitter_set_gpu_test.cpp.
    EmitterSetBlockSpec spec;  // no components
    CEffectEmitterSet* set = FromImage(SetRecord(spec));
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsAlive());
    set->RaisePendingCount();
    EXPECT_TRUE(set->IsAlive());
    EXPECT_TRUE(set->IsAliveExceptEmitters());
    set->Rewind();
    EXPECT_EQ(set->GetGpuReadBack(), -3);
    EXPECT_EQ(set->GetPendingCount(), 0);
    EXPECT_FALSE(set->IsAlive());
    set->SetVisibility(0.0f);
    EXPECT_FALSE(set->IsVisible()) << "no emitter answers that it is visible";
    set->SetVisibility(1.0f);
    EXPECT_TRUE(set->IsVisible());
    set->SetParameter(2.5f);
    EXPECT_EQ(set->Block()->curveTime, 2.5f);
}

TEST_F(EmitterSetTest, CloneCopiesTheBlockAndResets)
{
    CEffectEmitterSet* set = FromImage(SetRecord(ThreeGenerators()));
    ASSERT_NE(set, nullptr);
    set->Update(0.5f);
    auto* clone = static_cast<CEffectEmitterSet*>(set->Clone(&m_instance, &m_allocator, nullptr));
    ASSERT_NE(clone, nullptr);
    m_sets.push_back(clone);
    EXPECT_EQ(clone->Block()->owner, clone);
    EXPECT_EQ(Generator(clone, 1)->rate, 2.0f);
    EXPECT_EQ(Generator(clone, 1)->elapsed, 0.0f);
    EXPECT_EQ(Generator(set, 1)->elapsed, 0.5f);
}

TEST_F(EmitterSetTest, AnInstanceRecordWithOneOfEachMakesThirtyBirthsASecond)
{
    testsupport::ParticleTypeTableScope table;
    testsupport::EffectInstanceSpec spec;
    testsupport::EffectObjectSpec object;
    object.block = testsupport::BuildOneOfEachEmitterSetBlock();
    spec.objects.push_back(object);
    const auto record = testsupport::BuildEffectInstance(spec);
    qmgl::CEffectInstance instance;
    ASSERT_NE(instance.LoadFromImage(record.data(), record.data() + record.size(), &m_allocator, nullptr), nullptr);
    ASSERT_EQ(instance.GetObjectCount(), 1u);
    auto* set = static_cast<CEffectEmitterSet*>(instance.GetObject(0));
    ASSERT_EQ(set->GetEmitterCount(), 1u);
    qmgl::ParticleEmitter* emitter = set->GetEmitter(0);
    uint32_t previous = 0;
    for (int frame = 0; frame < 60; ++frame) {
        set->Update(1.0f / 60.0f);
        const uint32_t count = qmgl::CountParticles(emitter);
        EXPECT_EQ(count - previous, static_cast<uint32_t>(frame % 2)) << frame;
        previous = count;
    }
    EXPECT_EQ(previous, 30u);
    EXPECT_TRUE(set->IsAlive());
}

// What the draw-side columns of type 0 were handed.
struct DrawCalls {
    qmgl::ParticleEmitter* submitted = nullptr;
    qmgl::ParticleDrawSink* sink = nullptr;
    float farDistance = 0.0f;
    float eyeZ = 0.0f;
    qmgl::ParticleEmitter* bound = nullptr;
    void* context = nullptr;
    int bindCalls = 0;
};
DrawCalls g_drawCalls;

class NullSink final : public qmgl::ParticleDrawSink {
public:
    void Add(void*, float, uint32_t) override {}
};

TEST_F(EmitterSetTest, DrawSideOperationsReachEachEmitterThroughItsType)
{
    testsupport::ParticleTypeTableScope table;
    qmgl::ParticleTypeTable[0][4] = reinterpret_cast<qmgl::ParticleTypeOperation>(
        +[](qmgl::ParticleEmitter* e, qmgl::ParticleDrawSink* sink, const qmgl::EffectViewRecord* view) {
            g_drawCalls.submitted = e;
            g_drawCalls.sink = sink;
            g_drawCalls.farDistance = view->farDistance;
            g_drawCalls.eyeZ = view->cameraPosition[2];
        });
    qmgl::ParticleTypeTable[0][20] =
        reinterpret_cast<qmgl::ParticleTypeOperation>(+[](qmgl::ParticleEmitter* e, void* context) {
            g_drawCalls.bound = e;
            g_drawCalls.context = context;
            ++g_drawCalls.bindCalls;
        });
    g_drawCalls = DrawCalls{};
    testsupport::EffectObjectSpec object;
    object.block = testsupport::BuildOneOfEachEmitterSetBlock();
    testsupport::ByteWriter out;
    testsupport::WriteEffectObject(out, object);
    CEffectEmitterSet* set = FromImage(out.Take());
    ASSERT_NE(set, nullptr);

    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 7, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 250.0f, 1.0f, 1.0f);
    NullSink sink;
    set->QueueDraw(static_cast<qmgl::ParticleDrawSink*>(&sink), &camera);
    EXPECT_EQ(g_drawCalls.submitted, set->GetEmitter(0));
    EXPECT_EQ(g_drawCalls.sink, &sink);
    EXPECT_EQ(g_drawCalls.farDistance, 250.0f);
    EXPECT_EQ(g_drawCalls.eyeZ, 7.0f);
    // Without a sink or a camera nothing is submitted.
    g_drawCalls.submitted = nullptr;
    set->QueueDraw(nullptr, &camera);
    set->QueueDraw(&sink, nullptr);
    EXPECT_EQ(g_drawCalls.submitted, nullptr);

    int context = 0;
    set->BindDrawContext(reinterpret_cast<qmgl::CEffectDrawContext*>(&context));
    EXPECT_EQ(g_drawCalls.bound, set->GetEmitter(0));
    EXPECT_EQ(g_drawCalls.context, &context);
    set->BindDrawContext(nullptr);
    EXPECT_EQ(g_drawCalls.context, nullptr);
    EXPECT_EQ(g_drawCalls.bindCalls, 2);
}

std::vector<uint8_t> UniformNode(float x)
{
    testsupport::EffectRecordImage image(64);
    testsupport::WriteForceFieldLeaf(image, 0, {1, {x, 0, 0, 0}});
    return std::vector<uint8_t>(image.Begin(), image.End());
}

// List D: the force-field nodes are reset with the set, advanced by its
// update, messaged by class 0x94 and reset again in a clone.
TEST_F(EmitterSetTest, ForceFieldNodesLiveWithTheSet)
{
    EmitterSetBlockSpec spec = ThreeGenerators();
    spec.forceFields = 0;
    spec.forceFieldNodes = {UniformNode(1.0f), UniformNode(2.0f)};
    CEffectEmitterSet* set = FromImage(SetRecord(spec));
    ASSERT_NE(set, nullptr);
    auto node = [](CEffectEmitterSet* s, uint32_t i) {
        return static_cast<uint8_t*>(qmgl::GetEmitterSetComponent(s->Block(), qmgl::kListForceFields, i));
    };
    auto time = [&node](CEffectEmitterSet* s, uint32_t i) { return qmgl::LoadField<float>(node(s, i), 16); };
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(qmgl::LoadField<int32_t>(node(set, i), 8), 1) << "started at load";
    set->Update(0.5f);
    EXPECT_EQ(time(set, 0), 0.5f);
    EXPECT_EQ(time(set, 1), 0.5f);
    // Animated values go back to the initial copy on a reset message.
    qmgl::StoreField<float>(node(set, 1), 32, 9.0f);
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    set->HandleMessage(0xFF009401u, &cell);
    EXPECT_EQ(time(set, 0), 0.0f);
    EXPECT_EQ(time(set, 1), 0.0f);
    EXPECT_EQ(qmgl::LoadField<float>(node(set, 1), 32), 2.0f);
    set->Update(0.25f);
    auto* clone = static_cast<CEffectEmitterSet*>(set->Clone(&m_instance, &m_allocator, nullptr));
    ASSERT_NE(clone, nullptr);
    m_sets.push_back(clone);
    EXPECT_EQ(time(clone, 0), 0.0f);
    EXPECT_EQ(time(set, 0), 0.25f);

    // A node of another family's kind makes the block unusable.
    spec.forceFieldNodes[1][4] = 25;
    EXPECT_EQ(FromImage(SetRecord(spec)), nullptr);
}

// A force-field node writes more than its head at run time: reset copies a
// leaf's initial parameters over its current ones, a child's reset and
// update write its own head, and nothing the tree reads afterwards (a module
// table, a composite's children table, another listed node) may lie there.
TEST_F(EmitterSetTest, ForceFieldTreesKeepApartFromTheirRunTimeWrites)
{
    // The block with two nodes and nothing else: list D's array at 80, the
    // first node at 96, the second after it.
    constexpr uint32_t kSecondEntry = 84, kFirstNode = 96;
    struct Case {
        const char* name;
        std::vector<uint8_t> node;
        bool secondInsideFirst;  // the second entry names the first node's +48
        bool loads;
    };
    const auto put = [](std::vector<uint8_t>* bytes, uint32_t at, int32_t value) {
        std::memcpy(bytes->data() + at, &value, 4);
    };
    auto uniform = UniformNode(1.0f);
    uniform.resize(112, 0);
    // One module slot, empty when checked; the table at +40 lies in the
    // current parameters, and the initial copy's word at +56 would become
    // its entry at reset: a module at +46, off its alignment.
    auto tableInBody = uniform;
    put(&tableInBody, 20, 1);
    put(&tableInBody, 24, 40 - 24);
    put(&tableInBody, 56, 6);
    auto tablePastBody = tableInBody;
    put(&tablePastBody, 24, 64 - 24);
    // A composite whose one child starts at +40 (its kind the parent's child
    // count, 1): the child's started word, set at reset, is the parent's
    // child entry.
    std::vector<uint8_t> childOverTable(112, 0);
    put(&childOverTable, 44, 1);
    put(&childOverTable, 48, 40 - 48);
    const Case cases[] = {
        {"a uniform leaf", uniform, false, true},
        {"a module table past the leaf's body", tablePastBody, false, true},
        {"a module table in the leaf's current parameters", tableInBody, false, false},
        {"a child over its parent's children table", childOverTable, false, false},
        {"a second listed node in the first one's body", uniform, true, false},
    };
    for (const Case& c : cases) {
        EmitterSetBlockSpec spec;
        spec.forceFieldNodes = {c.node, UniformNode(2.0f)};
        auto block = testsupport::BuildEmitterSetBlock(spec);
        if (c.secondInsideFirst) {
            const auto entry = static_cast<int32_t>(kFirstNode + 48 - kSecondEntry);
            std::memcpy(block.data() + kSecondEntry, &entry, 4);
        }
        const auto record = BlockRecord(block);
        CEffectEmitterSet* set = FromImage(record);
        EXPECT_EQ(set != nullptr, c.loads) << c.name;
        EXPECT_EQ(FromStream(record) != nullptr, c.loads) << c.name;
        if (set == nullptr)
            continue;
        set->Update(0.5f);
        set->Rewind();
        set->Update(0.5f);
        EXPECT_EQ(qmgl::LoadField<float>(qmgl::GetEmitterSetComponent(set->Block(), qmgl::kListForceFields, 1), 16),
                  0.5f)
            << c.name;
    }
}

// Particles of a burst that die in their first update give their records
// back at once, so the emitter never runs out: neither a count program's
// huge value (a billion, here, over a hundred records) nor many births each
// bursting so may hold the update for that many spawns.
int g_firstUpdates = 0;

TEST_F(EmitterSetTest, SpawnsOfParticlesDyingAtBirthAreBounded)
{
    testsupport::ParticleTypeTableScope table;
    // Type 0's particle update kills every particle, until the update has run
    // well past the bound: then they live, the records run out and the
    // bursts end even without it.
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] = reinterpret_cast<qmgl::ParticleTypeOperation>(
        +[](qmgl::ParticleEmitter* e, void* particle, float) {
            if (++g_firstUpdates <= 2 * qmgl::kSpawnerMaxBurstParticles)
                qmgl::KillParticle(e, particle, e->currentBlock);
        });
    auto block = testsupport::BuildOneOfEachEmitterSetBlock();
    // The one program every slot of the spawner names: Const 1e9.
    constexpr uint32_t kProgramConstant = 1520 + 16;
    const float billion = 1.0e9f;
    std::memcpy(block.data() + kProgramConstant, &billion, 4);
    testsupport::EffectInstanceSpec spec;
    testsupport::EffectObjectSpec object;
    object.block = block;
    spec.objects.push_back(object);
    const auto record = testsupport::BuildEffectInstance(spec);
    struct Case {
        const char* name;
        float step;  // at 30 births a second
    };
    for (const Case& c : {Case{"one birth", 1.0f / 20.0f}, Case{"sixty thousand births", 2000.0f}}) {
        g_firstUpdates = 0;
        qmgl::CEffectInstance instance;
        ASSERT_NE(instance.LoadFromImage(record.data(), record.data() + record.size(), &m_allocator, nullptr),
                  nullptr);
        auto* set = static_cast<CEffectEmitterSet*>(instance.GetObject(0));
        set->Update(c.step);
        EXPECT_EQ(g_firstUpdates, qmgl::kSpawnerMaxBurstParticles) << c.name;
        EXPECT_EQ(qmgl::CountParticles(set->GetEmitter(0)), 0u) << c.name;
    }
}

// A spawner's programs run on the generator record that bursts it: the
// file's bytes, where no word is a pointer or an offset to follow. A count
// program that re-bases through one would read wherever those bytes point.
TEST_F(EmitterSetTest, SpawnerProgramsFollowingTheGeneratorsWordsAreRefused)
{
    // The one-of-each block grown by 32 bytes for a count program of its own
    // at 1568: {0, 0, 0}, then the program's nodes.
    constexpr uint32_t kSpawnerCount = 528 + 36, kProgram = 1568, kBytes = 1600;
    struct Case {
        const char* name;
        std::vector<int32_t> nodes;
        bool loads;
    };
    namespace Op = qmgl::ScalarOp;
    const Case cases[] = {
        {"a constant", {Op::Const, 0x40000000}, true},
        {"a load from the generator", {Op::Load, 8}, true},
        {"a load through a pointer at the generator's +1", {Op::RebasePointer, 1, Op::Load, 0}, false},
        {"a load through an offset at the generator's +4", {Op::RebaseRelative, 4, Op::Load, 0}, false},
    };
    for (const Case& c : cases) {
        auto block = testsupport::BuildOneOfEachEmitterSetBlock();
        block.resize(kBytes, 0);
        const auto put = [&block](uint32_t at, int32_t value) { std::memcpy(block.data() + at, &value, 4); };
        put(0, kBytes);
        put(kSpawnerCount, static_cast<int32_t>(kProgram - kSpawnerCount));
        for (size_t i = 0; i < c.nodes.size(); ++i)
            put(kProgram + 12 + 4 * static_cast<uint32_t>(i), c.nodes[i]);
        const auto record = BlockRecord(block);
        EXPECT_EQ(FromImage(record) != nullptr, c.loads) << c.name;
        EXPECT_EQ(FromStream(record) != nullptr, c.loads) << c.name;
    }
}

// A force-field node's parameter modules are never bound to an emitter: an
// alpha kind's emitter link from the file would be followed as one.
TEST_F(EmitterSetTest, ForceFieldModulesWithAnEmitterLinkAreRefused)
{
    // A uniform leaf with one module (alpha times visibility, writing the
    // float at +32) at +64 and its table at +88.
    auto node = UniformNode(1.0f);
    node.resize(96, 0);
    const auto put = [&node](uint32_t at, int32_t value) { std::memcpy(node.data() + at, &value, 4); };
    put(20, 1);
    put(24, 88 - 24);
    put(88, 64 - 88);
    put(64 + 4, qmgl::kModifierAlphaVisibility);
    put(64 + 8, 32);
    node[64 + 12] = qmgl::kModifierWriteFloat;
    for (const int32_t link : {0, -64}) {
        EmitterSetBlockSpec spec;
        auto linked = node;
        std::memcpy(linked.data() + 64 + 16, &link, 4);
        spec.forceFieldNodes = {linked};
        const auto record = BlockRecord(testsupport::BuildEmitterSetBlock(spec));
        CEffectEmitterSet* set = FromImage(record);
        EXPECT_EQ(set != nullptr, link == 0) << link;
        if (set != nullptr)
            set->Update(0.5f);
    }
}

// A node's parameter modules run on the node itself: they may animate its
// parameters, but a module writing a child's kind word would make the
// composite's update index its operation table with a float's bits.
TEST_F(EmitterSetTest, ForceFieldModulesWritingTheNodesOwnWordsAreRefused)
{
    // A listed composite with one uniform child at +64; the child's module
    // (a program writing 25.0) at +128, its table at +176.
    struct Case {
        const char* name;
        int32_t destination;
        bool loads;
    };
    const Case cases[] = {
        {"the child's current parameters", 32, true},
        {"the child's time", 16, true},
        {"the child's kind", 4, false},
        {"the child's module count", 20, false},
        {"the child's weight link", 28, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> node(192, 0);
        const auto put = [&node](uint32_t at, auto value) { std::memcpy(node.data() + at, &value, sizeof(value)); };
        put(44, uint32_t{1});
        put(48, int32_t{64 - 48});
        put(64 + 4, int32_t{1});
        put(64 + 20, uint32_t{1});
        put(64 + 24, int32_t{176 - (64 + 24)});
        put(176, int32_t{128 - 176});
        put(128 + 4, int32_t{qmgl::kModifierExpression});
        put(128 + 8, c.destination);
        put(128 + 28, int32_t{qmgl::ScalarOp::Const});
        put(128 + 32, 25.0f);
        EmitterSetBlockSpec spec;
        spec.forceFieldNodes = {node};
        CEffectEmitterSet* set = FromImage(BlockRecord(testsupport::BuildEmitterSetBlock(spec)));
        EXPECT_EQ(set != nullptr, c.loads) << c.name;
        if (set == nullptr)
            continue;
        set->Update(0.5f);
        const auto* child = static_cast<const uint8_t*>(
                                qmgl::GetEmitterSetComponent(set->Block(), qmgl::kListForceFields, 0)) +
                            64;
        EXPECT_EQ(qmgl::LoadField<float>(child, static_cast<uint32_t>(c.destination)),
                  c.destination == 16 ? 25.5f : 25.0f)
            << c.name;
    }
}

}  // namespace
