#include "effect/character/effect_character_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_effect_control_object.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/effect/model_effect_record_writer.h"
#include "system/singleton_ptr.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Effect::CharacterEffectSource;
using Effect::EffectCharacterManager;
using testsupport::EffectCall;

// The load set the test gives every character (none while `found` is false).
struct TestSource {
    bool found = false;
    CharacterEffectSource source;
};
TestSource g_source;

bool FindTestSource(const CharacterObject*, CharacterEffectSource* out)
{
    if (!g_source.found)
        return false;
    *out = g_source.source;
    return true;
}

// Model effects: the request each creation of kinds 6-8 was given.
struct ToolCall {
    int32_t kind;
    Effect::ToolAttachEffectParam request;
};
std::vector<ToolCall> g_toolCalls;

class RecordingToolObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    bool Initialize(Effect::EffectDataResource*, const void* attach) override
    {
        g_toolCalls.push_back({kind, *static_cast<const Effect::ToolAttachEffectParam*>(attach)});
        return true;
    }
    bool IsFinished() override { return false; }
};

Effect::ControlObject* CreateRecordingTool(int32_t effectIndex, int32_t handle, const void*, int32_t kind)
{
    return Effect::MakeControlObject<RecordingToolObject>(kind, effectIndex, handle);
}

class EffectCharacterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        g_source = {};
        g_toolCalls.clear();
        EffectCharacterManager::SetSourceFinder(&FindTestSource);
        m_rig.CharacterEffects(true);
        for (int32_t kind = 6; kind <= 8; ++kind)
            m_rig.Manager().SetCreator(kind, &CreateRecordingTool);
    }
    void TearDown() override
    {
        EffectCharacterManager::SetSourceFinder(nullptr);
        CharacterManager::Shutdown();
    }
    EffectCharacterManager& Receiver() { return m_rig.Manager().GetCharacterManager(); }
    std::vector<int32_t> CreatedKinds() const
    {
        std::vector<int32_t> kinds;
        for (const EffectCall& call : m_rig.Calls())
            if (call.kind == EffectCall::kCreate)
                kinds.push_back(call.number);
        return kinds;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_rig{true, {"x_mask", "y_HM", "z"}};
    Effect::EffectDataResource m_package{"RES:/effect/chara.gepk", nullptr};
};

TEST_F(EffectCharacterManagerTest, TheTypeSlotIsRegisteredInTheInstanceSetAndReleased)
{
    struct Case {
        const char* what;
        int32_t type;
        bool alternative;
        int32_t slot;  // -1: the type has none
    };
    const Case cases[] = {
        {"type 29 with the alternative data", 29, true, 140},
        {"type 29 without it", 29, false, 99},
        {"type 30", 30, false, 100},
        {"type 35 shares slot 100", 35, false, 100},
        {"type 73", 73, false, 139},
        {"a type without a slot", 12, false, -1},
    };
    g_source.found = true;
    g_source.source.data = &m_package;
    for (const Case& c : cases) {
        CharacterObject* character = CharacterManager::CreateCharacter(c.type, 1, 2);
        ASSERT_NE(character, nullptr) << c.what;
        character->alternativeData = c.alternative;
        const int32_t before = c.slot >= 0 ? m_rig.Manager().GetEffectDataUseCount(c.slot, 2) : 0;
        Receiver().OnCharacterCreated(character);
        if (c.slot >= 0) {
            EXPECT_EQ(m_rig.Manager().GetEffectData(c.slot, 2), &m_package) << c.what;
            EXPECT_EQ(m_rig.Manager().GetEffectDataUseCount(c.slot, 2), before + 1) << c.what;
        }
        EXPECT_EQ(character->effects.GetNamedFlag(), c.alternative ? 1 : 0) << c.what;
        Receiver().OnCharacterReleased(character);
        if (c.slot >= 0) {
            EXPECT_EQ(m_rig.Manager().GetEffectDataUseCount(c.slot, 2), before) << c.what;
        }
        CharacterManager::ReleaseCharacter(character);
    }
}

TEST_F(EffectCharacterManagerTest, TwoInstancesOfOneTypeRegisterInTwoSets)
{
    g_source.found = true;
    g_source.source.data = &m_package;
    CharacterObject* first = CharacterManager::CreateCharacter(31, 1, 1);
    CharacterObject* second = CharacterManager::CreateCharacter(31, 2, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int32_t counts[] = {m_rig.Manager().GetEffectDataUseCount(101, 1),
                              m_rig.Manager().GetEffectDataUseCount(101, 2)};
    Receiver().OnCharacterCreated(first);
    Receiver().OnCharacterCreated(second);
    EXPECT_EQ(m_rig.Manager().GetEffectDataUseCount(101, 1), counts[0] + 1);
    EXPECT_EQ(m_rig.Manager().GetEffectDataUseCount(101, 2), counts[1] + 1);
    EXPECT_EQ(m_rig.Manager().GetEffectData(101, 1), &m_package);
    EXPECT_EQ(m_rig.Manager().GetEffectData(101, 2), &m_package);
    CharacterManager::ReleaseCharacter(first);
    CharacterManager::ReleaseCharacter(second);
}

TEST_F(EffectCharacterManagerTest, StandingEffectsComeWithAndWithoutALoadSet)
{
    struct Case {
        const char* what;
        int32_t type;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {"a playable character", 1, {23, 18, 12}},
        {"type 3", 3, {23, 18, 12}},
        {"type 4", 4, {23, 18, 12}},
        {"the companion", 2, {23}},
        {"type 5", 5, {23, 18}},
        {"the bubble ghost", 28, {54, 61}},
        {"the torch ghost of type 36", 36, {54, 69}},
        {"the torch ghost of type 37", 37, {54, 70}},
        {"type 30", 30, {54, 66}},
        {"type 70", 70, {54, 82}},
        {"a ghost", 40, {54}},
        {"the ghost without a blur", 73, {}},
        {"a plain character", 12, {}},
    };
    for (const bool withLoadSet : {false, true}) {
        g_source.found = withLoadSet;
        for (const Case& c : cases) {
            m_rig.ClearCalls();
            CharacterObject* character = CharacterManager::CreateCharacter(c.type, 1, 0);
            ASSERT_NE(character, nullptr) << c.what;
            // The created event reaches the receiver through its list.
            EXPECT_EQ(CreatedKinds(), c.kinds) << c.what << (withLoadSet ? " with" : " without") << " a load set";
            CharacterManager::ReleaseCharacter(character);
        }
    }
}

TEST_F(EffectCharacterManagerTest, TorchAndBubbleGhostsStartWithTheirListEntries)
{
    struct Case {
        int32_t type;
        uint32_t kind;
        int32_t endMode;
        int32_t motions[5];
        float frames[5];
    };
    const Case cases[] = {
        {28, 61, 3, {60, -1, -1, -1, -1}, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}},
        {36, 69, 3, {23, 57, 58, 61, -1}, {32.0f, 0.0f, 0.0f, 40.0f, -1.0f}},
        {37, 70, 3, {19, 37, 38, 39, 40}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CharacterObject* character = CharacterManager::CreateCharacter(c.type, 1, 0);
        ASSERT_NE(character, nullptr) << c.type;
        const auto* entry = character->effects.Find(c.kind);
        ASSERT_NE(entry, nullptr) << c.type;
        EXPECT_NE(entry->handle, -1) << c.type;
        EXPECT_EQ(entry->endMode, c.endMode) << c.type;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(entry->motions[k], c.motions[k]) << c.type << " motion " << k;
            EXPECT_FLOAT_EQ(entry->frames[k], c.frames[k]) << c.type << " frame " << k;
        }
        CharacterManager::ReleaseCharacter(character);
    }
}

TEST_F(EffectCharacterManagerTest, ModelEffectRecordsStartToolAttachEffectsOnTheCharacter)
{
    testsupport::ModelEffectRecordSpec mask;
    mask.name = "x_mask";
    mask.joint = 12;
    testsupport::ModelEffectRecordSpec heightmap;
    heightmap.name = "y_HM";
    heightmap.format = 0;
    heightmap.jointByte = 9;
    testsupport::ModelEffectRecordSpec plain;
    plain.name = "z";
    plain.format = 0;
    plain.jointByte = 4;
    std::vector<uint8_t> section;
    for (const auto& spec : {mask, heightmap, plain}) {
        const std::vector<uint8_t> record = testsupport::BuildModelEffectRecord(spec);
        section.insert(section.end(), record.begin(), record.end());
    }
    // A partial fourth record is not read.
    section.resize(section.size() + 100, 0x41);
    g_source.found = true;
    g_source.source.loadSetIndex = 77;
    g_source.source.records = section.data();
    g_source.source.recordBytes = section.size();

    CharacterObject* character = CharacterManager::CreateCharacter(12, 4, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(g_toolCalls.size(), 3u);
    const int32_t kinds[] = {7, 8, 6};
    const int32_t joints[] = {12, 9, 4};
    for (size_t i = 0; i < 3; ++i) {
        const Effect::ToolAttachEffectParam& request = g_toolCalls[i].request;
        EXPECT_EQ(g_toolCalls[i].kind, kinds[i]) << i;
        EXPECT_EQ(request.target, &character->GetKey()) << i;
        EXPECT_EQ(request.joint, joints[i]) << i;
        EXPECT_EQ(request.tool.preRoll, -3) << i;
        EXPECT_EQ(request.tool.secondQueue, 0) << i;
        EXPECT_FLOAT_EQ(request.tool.rotation[0], 0.5f) << i;
        EXPECT_FLOAT_EQ(request.tool.rotation[1], -1.0f) << i;
        EXPECT_FLOAT_EQ(request.tool.rotation[3], 1.0f) << i;
        EXPECT_FLOAT_EQ(request.tool.position[0], 1.5f) << i;
        EXPECT_FLOAT_EQ(request.tool.position[1], -2.5f) << i;
        EXPECT_FLOAT_EQ(request.tool.position[2], 0.01f) << i;
        EXPECT_FLOAT_EQ(request.tool.scale[1], 2.0f) << i;
        EXPECT_FLOAT_EQ(request.tool.scale[2], 0.5f) << i;
        const int32_t colour[4] = {-1, 255, 0, -1};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(request.tool.colour[k], colour[k]) << i << "/" << k;
    }
    // The list keeps the handles and passes the load-set index on.
    EXPECT_EQ(character->effects.GetNamedParameter(), 77);
    int32_t named = 0;
    for (const auto& entry : character->effects.GetEntries())
        named += entry.name[0] != '\0' && entry.handle != -1 ? 1 : 0;
    EXPECT_EQ(named, 3);
    CharacterManager::ReleaseCharacter(character);
}

}  // namespace

#include "character/motion/animation/animation_pack_data.h"
#include "support/loadset/bank_rig.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/loadset/test_load_set.h"

namespace {

// A character load set that publishes an effect package and an animation
// pack once it updates.
struct PublishedResources {
    Effect::EffectDataResource* data = nullptr;
    System::FileDataResource<Animation::AnimationPackData>* pack = nullptr;
};
PublishedResources g_published;

class EffectLoadSet final : public LoadSet {
public:
    EffectLoadSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override
    {
        if (IsReady())
            return;
        Publish(System::kSlotEffectData, g_published.data);
        Publish(System::kSlotAnimationPackData, g_published.pack);
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}
};

LoadSet* MakeEffectLoadSet(qmgl::IMemoryAllocator*, uint32_t instance);
int32_t g_effectSetIndex = -1;
LoadSet* MakeEffectLoadSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<EffectLoadSet>(g_effectSetIndex, static_cast<int32_t>(instance));
}

class CharacterLoadSetEffectsTest : public testsupport::LoadSetFixture {
protected:
    testsupport::RigTables m_tables;
};

// Through the real lookups: the type's load set in the character's
// instance gives the package for its slot and the "EFECT" entry of its pack.
TEST_F(CharacterLoadSetEffectsTest, TheLoadSetOfTheTypeAndInstanceGivesPackageAndRecords)
{
    constexpr int32_t kType = 31;
    constexpr int32_t kSlot = 101;
    constexpr uint32_t kInstance = 1;
    g_effectSetIndex = 7;
    m_tables.character[g_effectSetIndex].characterId = kType;
    System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
    System::LoadSetIdHelper::GetInstance()->BuildMaps();
    ASSERT_EQ(System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(kType), g_effectSetIndex);
    m_factories[g_effectSetIndex] = &MakeEffectLoadSet;

    testsupport::ModelEffectRecordSpec record;
    record.name = "z";
    testsupport::AnimationPackSpec spec;
    // The section's records are its own: the motion after it holds effect
    // events of its own, which are not read for the character.
    const std::vector<std::vector<uint8_t>> motionEffects{testsupport::BuildEffectEvent("dust", 1, 3, 0, 10)};
    spec.motionNames = {"EFECT", "G_RUV_A_ActIdle"};
    spec.rows = {std::vector<uint8_t>(36, 0), std::vector<uint8_t>(36, 0)};
    spec.motionBlocks = {testsupport::BuildModelEffectSection({testsupport::BuildModelEffectRecord(record)}),
                         testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("IDLE", 0, 60, 0), nullptr,
                                                       &motionEffects)};
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    System::FileDataResource<Animation::AnimationPackData> pack{"RES:/character/G_X/G_X.anmpk", &allocator};
    testsupport::GiveImage(&pack, &images, testsupport::BuildAnimationPack(spec).bytes);
    for (int pass = 0; pass < 4 && !pack.TrySetup(); ++pass) {
    }
    ASSERT_NE(pack.GetProduct(), nullptr);
    Effect::EffectDataResource data{"RES:/effect/ghost.gepk", nullptr};
    g_published = {&data, &pack};

    ASSERT_NE(Load(g_effectSetIndex, kInstance), nullptr);
    m_manager->Update();

    testsupport::EffectManagerRig rig{true, {"z"}};
    rig.CharacterEffects(true);
    g_toolCalls.clear();
    for (int32_t kind = 6; kind <= 8; ++kind)
        rig.Manager().SetCreator(kind, &CreateRecordingTool);
    CharacterManager::Initialize();
    const int32_t before = rig.Manager().GetEffectDataUseCount(kSlot, kInstance);
    CharacterObject* character = CharacterManager::CreateCharacter(kType, 3, kInstance);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(rig.Manager().GetEffectData(kSlot, kInstance), &data);
    EXPECT_EQ(rig.Manager().GetEffectDataUseCount(kSlot, kInstance), before + 1);
    EXPECT_EQ(character->effects.GetNamedParameter(), g_effectSetIndex);
    ASSERT_EQ(g_toolCalls.size(), 1u) << "one record in the EFECT entry";
    EXPECT_EQ(g_toolCalls[0].kind, 6);

    // Another instance has no load set: standing effects only, no slot.
    CharacterObject* other = CharacterManager::CreateCharacter(kType, 4, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(g_toolCalls.size(), 1u);
    EXPECT_NE(rig.Manager().GetEffectData(kSlot, 2), &data);

    CharacterManager::ReleaseCharacter(character);
    EXPECT_EQ(rig.Manager().GetEffectDataUseCount(kSlot, kInstance), before);
    CharacterManager::ReleaseCharacter(other);
    CharacterManager::Shutdown();
    g_published = {};
}

// A rig that made the effect manager takes it away at its end: the
// characters a later test makes reach no effect character manager, which,
// left on the event lists, would read their load sets as its own.
TEST(EffectManagerRigEnd, TheCharactersOfALaterTestReachNoEffectCharacterManager)
{
    testsupport::ArenaScope arenas;
    System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
    {
        testsupport::EffectManagerRig rig;
        rig.CharacterEffects(true);
    }
    EXPECT_EQ(System::SingletonPtr<Effect::Manager>::Holder().Peek(), nullptr);
    CharacterManager::Initialize();
    static uint32_t s_asked = 0;
    s_asked = 0;
    EffectCharacterManager::SetSourceFinder([](const CharacterObject*, CharacterEffectSource*) {
        ++s_asked;
        return false;
    });
    CharacterObject* character = CharacterManager::CreateCharacter(31, 3, 1);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(s_asked, 0u) << "an effect character manager heard the creation";
    CharacterManager::ReleaseCharacter(character);
    CharacterManager::Shutdown();
    EffectCharacterManager::SetSourceFinder(nullptr);

    // A manager the rig found stays for its owner.
    Effect::Manager* owned = Effect::Manager::GetInstance();
    { testsupport::EffectManagerRig rig; }
    EXPECT_EQ(System::SingletonPtr<Effect::Manager>::Holder().Peek(), owned);
    System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
