#include "effect/kinds/torch_control_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/frame/effect_frame_tally.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/effect_sound.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "../effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using testsupport::FakeEffectObject;

const std::vector<std::string> kTorchNames = {
    "335_G_KIL_A_torch_a01", "325_G_HAK_A_torch_a00",        "325_G_HAK_A_torch_b00",
    "325_G_HAK_A_torch_c00", "120_cmn_G_HAK_A_fireball_a00", "325_G_HAK_A_fireball_a01",
};

std::vector<std::string>& TorchSoundLog()
{
    static std::vector<std::string> log;
    return log;
}
bool TorchLogPlay(int32_t id, int32_t joint, CharacterObject* character, int32_t key1, int32_t key2)
{
    TorchSoundLog().push_back("play " + std::to_string(id) + " joint " + std::to_string(joint) + " keys " +
                         std::to_string(key1) + "," + std::to_string(key2) + (character != nullptr ? "" : " none"));
    return true;
}
void TorchLogStop(int32_t key1, int32_t key2, uint32_t fadeMs)
{
    TorchSoundLog().push_back("stop " + std::to_string(key1) + "," + std::to_string(key2) + " " +
                         std::to_string(fadeMs));
}

float g_torchCutsceneOpacity = 0.25f;
bool TorchCutsceneJoint(const Effect::AttachTargetKey&, int32_t, Math::Matrix44* out)
{
    *out = Math::IdentityMatrix();
    return true;
}
float TorchCutsceneOpacity(const Effect::AttachTargetKey&)
{
    return g_torchCutsceneOpacity;
}

bool TorchLogged(const std::string& call)
{
    const std::vector<std::string>& log = FakeEffectObject::Log();
    return std::find(log.begin(), log.end(), call) != log.end();
}

FakeEffectObject* TorchFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

class TorchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kTorchNames);
        for (size_t i = 0; i < kTorchNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
        CharacterManager::Initialize();
        Effect::EffectSoundHooks hooks;
        hooks.playOnCharacter = &TorchLogPlay;
        hooks.stopByKeyPair = &TorchLogStop;
        Effect::SetEffectSoundHooks(hooks);
        TorchSoundLog().clear();
        qmx::math::SetRandomSeed(12345);
    }
    void TearDown() override
    {
        Effect::SetEffectSoundHooks(Effect::EffectSoundHooks{});
        Effect::SetCutsceneJointFinder(nullptr);
        Effect::SetCutsceneOpacityFinder(nullptr);
        CharacterManager::Shutdown();
        for (size_t i = 0; i < kTorchNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        if (m_prototype != nullptr)
            m_prototype->ReleaseReference();
    }
    template <class T>
    T* Make(Effect::Creator creator, int32_t handle = 9)
    {
        return static_cast<T*>(creator(0, handle, nullptr, 0));
    }
    CharacterObject* MakeCharacter(int32_t type, Effect::AttachTargetKey* key)
    {
        CharacterObject* character = CharacterManager::CreateCharacter(type, 1, 0);
        key->type = type;
        key->category = 1;
        key->id = 1;
        return character;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
};

// The flame by the ghost's remaining life and form: strictly below 30 %
// is the second flame, the staff form always has it on its staff joint.
TEST_F(TorchTest, TheHakamoriTorchChoosesItsFlameByHitPointsAndForm)
{
    struct Case {
        int32_t type;
        int32_t hitPoints;
        int32_t variant;
        int32_t joint;
    };
    const Case cases[] = {{2, 29, 1, 22}, {2, 30, 0, 22}, {2, 100, 0, 22}, {74, 100, 1, 30}, {74, 10, 1, 30}};
    for (const Case& c : cases) {
        Effect::AttachTargetKey key;
        CharacterObject* character = MakeCharacter(c.type, &key);
        ASSERT_NE(character, nullptr);
        character->hitPoints = c.hitPoints;
        character->maxHitPoints = 100;
        auto* torch = Make<Effect::HakamoriTorch>(&Effect::CreateHakamoriTorch);
        ASSERT_TRUE(torch->Initialize(&m_data, &key));
        torch->Update(1.0f / 60.0f);
        EXPECT_EQ(torch->variant, c.variant) << "type " << c.type << ", " << c.hitPoints << "/100";
        EXPECT_EQ(torch->joint, c.joint) << "type " << c.type;
        EXPECT_EQ(torch->variantHandles[c.variant]->GetInstance(0)->GetAttachTarget(),
                  &torch->variantAttachments[c.variant]);
        Effect::FreeControlObject(torch);
        CharacterManager::ReleaseCharacter(character);
    }
}

TEST_F(TorchTest, ATorchOnACutsceneObjectShowsTheFirstFlameWithTheObjectsOpacityAndNoSound)
{
    Effect::SetCutsceneJointFinder(&TorchCutsceneJoint);
    Effect::SetCutsceneOpacityFinder(&TorchCutsceneOpacity);
    Effect::AttachTargetKey key;
    key.type = 74;
    key.category = Effect::kCutsceneObjectCategory;
    key.id = 3;
    auto* torch = Make<Effect::HakamoriTorch>(&Effect::CreateHakamoriTorch);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    EXPECT_EQ(torch->joint, 22);
    EXPECT_TRUE(TorchSoundLog().empty()) << "no character carries the sound";
    torch->Update(1.0f / 60.0f);
    EXPECT_EQ(torch->variant, 0);
    EXPECT_FLOAT_EQ(torch->opacity, 0.25f);
    Effect::FreeControlObject(torch);
}

// The flicker stays within its bounds; red is scaled by the opacity.
TEST_F(TorchTest, TheTorchLightFlickersWithinItsBounds)
{
    Effect::AttachTargetKey key;
    CharacterObject* character = MakeCharacter(2, &key);
    character->transparency = 0.5f;
    auto* torch = Make<Effect::SKillerTorch>(&Effect::CreateSKillerTorch);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    EXPECT_FLOAT_EQ(torch->light.range.x, 1.0f / 150.0f);
    EXPECT_FLOAT_EQ(torch->light.range.y, 200.0f);
    EXPECT_FLOAT_EQ(torch->light.range.z, 6.0f);
    EXPECT_FLOAT_EQ(torch->light.range.w, 40000.0f);
    float lowRed = 1e9f;
    float highRed = -1e9f;
    for (int32_t step = 0; step < 1000; ++step) {
        torch->Update(1.0f / 60.0f);
        const Graphics::PointLightRecord& light = torch->light;
        const float outer = light.range.y;
        ASSERT_GE(outer, 199.0f);
        ASSERT_LE(outer, 201.0f);
        const float inner = outer - 1.0f / light.range.x;
        ASSERT_NEAR(inner, 50.0f, 1.0f + 1e-3f);
        ASSERT_FLOAT_EQ(light.range.w, outer * outer);
        ASSERT_GE(light.range.z, 0.0f);
        ASSERT_LE(light.range.z, 12.0f);
        const float red = light.colour.x / 0.5f;
        ASSERT_GE(red, 30.0f);
        ASSERT_LE(red, 50.0f);
        ASSERT_FLOAT_EQ(light.colour.y, 2.5f);
        ASSERT_FLOAT_EQ(light.colour.w, 1.0f);
        ASSERT_FLOAT_EQ(light.position.z, 52.0f) << "the offset through the joint";
        lowRed = std::min(lowRed, red);
        highRed = std::max(highRed, red);
    }
    EXPECT_LT(lowRed, 32.0f) << "it does flicker";
    EXPECT_GT(highRed, 48.0f);
    Effect::FreeControlObject(torch);
}

TEST_F(TorchTest, TheTorchSoundIsKeyedByTheHandleAndStoppedByKill)
{
    Effect::AttachTargetKey key;
    MakeCharacter(2, &key);
    auto* torch = Make<Effect::SKillerTorch>(&Effect::CreateSKillerTorch, 41);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    auto* hakamori = Make<Effect::HakamoriTorch>(&Effect::CreateHakamoriTorch, 42);
    ASSERT_TRUE(hakamori->Initialize(&m_data, &key));
    EXPECT_TRUE(torch->Kill());
    const std::vector<std::string> expected = {"play 99842 joint 21 keys 3,41", "play 66561 joint 22 keys 3,42",
                                               "stop 3,41 500"};
    EXPECT_EQ(TorchSoundLog(), expected);
    Effect::FreeControlObject(torch);
    Effect::FreeControlObject(hakamori);
}

TEST_F(TorchTest, TheFadeWaitsTwoUpdatesThenFollowsTheOpacity)
{
    Effect::AttachTargetKey key;
    CharacterObject* character = MakeCharacter(2, &key);
    character->transparency = 0.5f;
    auto* torch = Make<Effect::SKillerTorch>(&Effect::CreateSKillerTorch);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    FakeEffectObject* fake = TorchFake(torch->GetEffectHandle());
    torch->Update(1.0f / 60.0f);
    torch->Update(1.0f / 60.0f);
    EXPECT_EQ(fake->lastAlpha, -1.0f) << "the first two updates leave the fade";
    torch->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(fake->lastAlpha, 0.5f);
    Effect::FreeControlObject(torch);
}

TEST_F(TorchTest, AHiddenFigureQueuesNeitherFlameNorLight)
{
    struct Case {
        bool shown;
        uint8_t figureFlag;
        uint8_t figureFreeze;
        bool queued;
    };
    const Case cases[] = {{true, 0, 0, true}, {false, 0, 0, true}, {true, 1, 1, true},
                          {false, 1, 0, false}, {false, 0, 1, false}};
    Effect::AttachTargetKey key;
    CharacterObject* character = MakeCharacter(2, &key);
    auto* torch = Make<Effect::SKillerTorch>(&Effect::CreateSKillerTorch);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    Effect::SetEffectFrameTallyOn(true);
    for (const Case& c : cases) {
        character->flags = c.shown ? (character->flags | 1u) : (character->flags & ~1u);
        character->figureFlag = c.figureFlag;
        character->figureFreeze = c.figureFreeze;
        Graphics::RenderFrame frame;
        Effect::TakeEffectFrameTally();
        torch->QueueDraw(&frame);
        const size_t expected = c.queued ? 1u : 0u;
        EXPECT_EQ(Effect::TakeEffectFrameTally().pointLights, expected) << "the `--stats` count of queued lights";
        EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), expected) << c.shown << c.figureFreeze;
        ASSERT_EQ(frame.pendingPointLights.size(), expected);
        if (c.queued) {
            EXPECT_FLOAT_EQ(frame.pendingPointLights[0].record[3].y, 200.0f) << "the range row";
        }
    }
    Effect::SetEffectFrameTallyOn(false);
    Effect::FreeControlObject(torch);
}

// When the ghost goes the plain torch stops; the Hakamori torch only mutes
// and waits for an explicit stop.
TEST_F(TorchTest, ALostTargetStopsThePlainTorchAndMutesTheHakamoriTorch)
{
    Effect::AttachTargetKey key;
    CharacterObject* character = MakeCharacter(2, &key);
    auto* torch = Make<Effect::SKillerTorch>(&Effect::CreateSKillerTorch);
    ASSERT_TRUE(torch->Initialize(&m_data, &key));
    auto* hakamori = Make<Effect::HakamoriTorch>(&Effect::CreateHakamoriTorch);
    ASSERT_TRUE(hakamori->Initialize(&m_data, &key));
    torch->Update(0.1f);
    hakamori->Update(0.1f);
    CharacterManager::ReleaseCharacter(character);
    FakeEffectObject::Log().clear();
    torch->Update(0.1f);
    EXPECT_TRUE(torch->stopped);
    EXPECT_TRUE(TorchLogged("7:Stop"));
    EXPECT_EQ(torch->opacity, 0.0f);

    FakeEffectObject::Log().clear();
    hakamori->Update(0.1f);
    EXPECT_FALSE(hakamori->stopped);
    EXPECT_FALSE(TorchLogged("7:Stop"));
    EXPECT_EQ(TorchFake(hakamori->variantHandles[0])->lastAlpha, 0.0f);
    EXPECT_EQ(TorchFake(hakamori->variantHandles[1])->lastAlpha, 0.0f);
    hakamori->Stop(1.0f);
    EXPECT_TRUE(TorchLogged("7:Stop"));
    EXPECT_TRUE(hakamori->stopped);
    Effect::FreeControlObject(torch);
    Effect::FreeControlObject(hakamori);
}

TEST_F(TorchTest, TheBurnHoldsForASecondThenFadesOutInATenth)
{
    Effect::AttachTargetKey key;
    CharacterObject* character = MakeCharacter(2, &key);
    auto* burn = Make<Effect::HakamoriTorchBurn>(&Effect::CreateHakamoriTorchBurn);
    ASSERT_TRUE(burn->Initialize(&m_data, &key));
    const float dt = 1.0f / 16.0f;  // exact in float: the hold ends on step 16
    for (int32_t step = 1; step <= 15; ++step) {
        burn->Update(dt);
        ASSERT_EQ(burn->fadeFactor, 1.0f) << "step " << step;
    }
    burn->Update(dt);
    EXPECT_NEAR(burn->fadeFactor, 0.375f, 1e-5f);
    EXPECT_NEAR(TorchFake(burn->GetEffectHandle())->lastAlpha, 0.375f, 1e-5f);
    burn->Update(dt);
    EXPECT_EQ(burn->fadeFactor, 0.0f);
    Effect::FreeControlObject(burn);

    CharacterManager::ReleaseCharacter(character);
    burn = Make<Effect::HakamoriTorchBurn>(&Effect::CreateHakamoriTorchBurn);
    EXPECT_FALSE(burn->Initialize(&m_data, &key)) << "the burn needs its character";
    Effect::FreeControlObject(burn);
}

TEST_F(TorchTest, TheFireballFollowsItsItemWithASteadyColourAndStopsWhenItGoes)
{
    testsupport::ItemManagerScope items;
    Effect::AttachTargetKey ownerKey;
    CharacterObject* owner = MakeCharacter(2, &ownerKey);
    Item::ItemObject* item = testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 12, 4, owner,
                                                                   Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    item->world = Math::IdentityMatrix();
    item->world.r[3] = Math::Vector4{100.0f, 5.0f, 0.0f, 1.0f};

    Effect::ItemReference reference;
    reference.id = item->key;
    // With an owner the item is looked for among that owner's only.
    int otherOwnerToken = 0;
    Effect::ItemReference owned{item->key, owner};
    Effect::ItemReference elsewhere{item->key, reinterpret_cast<const CharacterObject*>(&otherOwnerToken)};
    for (const auto* ownerCase : {&owned, &elsewhere}) {
        auto* placed = Make<Effect::HakamoriFireballFire>(&Effect::CreateHakamoriFireballFire);
        EXPECT_EQ(placed->Initialize(&m_data, ownerCase), ownerCase == &owned);
        Effect::FreeControlObject(placed);
    }
    auto* fireball = Make<Effect::HakamoriFireball>(&Effect::CreateHakamoriFireball);
    ASSERT_TRUE(fireball->Initialize(&m_data, &reference));
    EXPECT_FLOAT_EQ(fireball->light.range.x, 0.01f);
    EXPECT_FLOAT_EQ(fireball->light.range.w, 22500.0f);
    auto* fire = Make<Effect::HakamoriFireballFire>(&Effect::CreateHakamoriFireballFire);
    ASSERT_TRUE(fire->Initialize(&m_data, &reference));
    EXPECT_EQ(fire->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].x, 100.0f) << "placed at the item";
    for (int32_t step = 0; step < 1000; ++step) {
        fireball->Update(1.0f / 60.0f);
        const Graphics::PointLightRecord& light = fireball->light;
        ASSERT_GE(light.range.y, 145.0f);
        ASSERT_LE(light.range.y, 155.0f);
        ASSERT_NEAR(light.range.y - 1.0f / light.range.x, 50.0f, 15.0f + 1e-2f);
        ASSERT_FLOAT_EQ(light.colour.x, 3.0f);
        ASSERT_FLOAT_EQ(light.colour.y, 0.7f);
        ASSERT_FLOAT_EQ(light.colour.z, 0.0f);
        ASSERT_FLOAT_EQ(light.colour.w, 1.0f);
    }
    EXPECT_FLOAT_EQ(fireball->light.position.x, 100.0f);
    EXPECT_FLOAT_EQ(fireball->light.position.z, 52.0f);
    EXPECT_EQ(fireball->GetEffectHandle()->GetInstance(0)->GetAttachTarget(), &fireball->attachment);
    Graphics::RenderFrame frame;
    fireball->QueueDraw(&frame);
    EXPECT_EQ(frame.pendingPointLights.size(), 1u);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 1u);

    Item::RemoveItem(owner, item);
    FakeEffectObject::Log().clear();
    fireball->Update(1.0f / 60.0f);
    EXPECT_TRUE(TorchLogged("7:Stop"));
    auto* late = Make<Effect::HakamoriFireballFire>(&Effect::CreateHakamoriFireballFire);
    EXPECT_FALSE(late->Initialize(&m_data, &reference)) << "the fire needs its item";
    Effect::FreeControlObject(late);
    Effect::FreeControlObject(fireball);
    Effect::FreeControlObject(fire);
}

// Each class refuses when its effect is missing from the package.
TEST_F(TorchTest, AMissingNamedEffectRefusesInitialize)
{
    Effect::AttachTargetKey key;
    CharacterObject* owner = MakeCharacter(2, &key);
    testsupport::ItemManagerScope items;
    Item::ItemObject* item =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 0, 0, owner, Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);

    Effect::ItemReference reference;
    reference.id = item->key;
    Effect::EffectDataResource empty{"RES:/effect/none.gepk", nullptr};
    const struct {
        Effect::Creator creator;
        const void* attach;
    } cases[] = {{&Effect::CreateSKillerTorch, &key},       {&Effect::CreateHakamoriTorch, &key},
                 {&Effect::CreateHakamoriTorchBurn, &key},  {&Effect::CreateHakamoriFireball, &reference},
                 {&Effect::CreateHakamoriFireballFire, &reference}};
    for (const auto& c : cases) {
        Effect::ControlObject* object = c.creator(0, 9, nullptr, 0);
        EXPECT_FALSE(object->Initialize(&empty, c.attach)) << "kind " << object->kind;
        EXPECT_TRUE(object->Initialize(&m_data, c.attach)) << "kind " << object->kind;
        Effect::FreeControlObject(object);
    }
    EXPECT_TRUE(TorchSoundLog().size() == 2u) << "only the torches that started play";
}

TEST_F(TorchTest, TheKindsAreInTheCreatorTable)
{
    const int32_t kinds[] = {Effect::kSKillerTorch, Effect::kHakamoriTorch, Effect::kHakamoriTorchBurn,
                             Effect::kHakamoriFireball, Effect::kHakamoriFireballFire};
    for (int32_t kind : kinds) {
        Effect::ControlObject* object = Effect::GetDefaultCreator(kind)(0, 3, nullptr, kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->kind, kind);
        EXPECT_NE(dynamic_cast<Effect::DefaultControlObject*>(object), nullptr);
        Effect::FreeControlObject(object);
    }
    Effect::ControlObject* torch = Effect::GetDefaultCreator(Effect::kSKillerTorch)(0, 3, nullptr, 0);
    EXPECT_NE(dynamic_cast<Effect::SKillerTorch*>(torch), nullptr);
    Effect::FreeControlObject(torch);
}

}  // namespace
