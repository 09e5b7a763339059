#include "effect/kinds/recall_and_mark_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::FakeEffectObject;

constexpr float kRecallStep = 1.0f / 60.0f;
const std::vector<std::string> kMarkNames = {
    "092_cmn_yobimodoshi_a00", "092_cmn_yobimodoshi_a01", "092_cmn_yobimodoshi_a02",
    "012_cmn_kindan_a00",      "012_cmn_kindan_a01",
};

FakeEffectObject* MarkFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

class RecallAndMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Character::CharacterManager::Initialize();
        for (const std::string& name : kMarkNames) {
            m_prototypes.push_back(effecttest::MakePrototype(true, LookTag(m_prototypes.size())));
            ASSERT_NE(m_prototypes.back(), nullptr) << name;
        }
        effecttest::NamePackage(m_data, kMarkNames);
        for (size_t i = 0; i < kMarkNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototypes[i]);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < kMarkNames.size(); ++i) {
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
            m_prototypes[i]->ReleaseReference();
        }
        Character::CharacterManager::Shutdown();
    }
    Effect::Yobimodoshi* MakeRecall(int32_t variant, float level = 1.0f)
    {
        Effect::YobimodoshiRecord record;
        record.position = Math::Vector4{10.0f, 20.0f, 30.0f, 1.0f};
        record.variant = variant;
        record.level = level;
        auto* recall = static_cast<Effect::Yobimodoshi*>(Effect::CreateYobimodoshi(0, 3, nullptr, 0));
        EXPECT_TRUE(recall->Initialize(&m_data, &record)) << variant;
        return recall;
    }
    // Each look's emitter carries its own tag.
    static uint32_t LookTag(size_t index) { return 10 + static_cast<uint32_t>(index); }
    static uint32_t TagOf(qmgl::CEffectHandle* handle) { return MarkFake(handle)->tag; }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    std::vector<qmgl::CEffectHandle*> m_prototypes;
};

// A stop with a time fades from the level to 0 over that time.
TEST_F(RecallAndMarkTest, AStoppedRecallFadesOutOverItsTime)
{
    Effect::Yobimodoshi* recall = MakeRecall(0);
    for (int32_t i = 0; i < 3; ++i)
        recall->Update(kRecallStep);
    recall->Stop(2.0f);
    for (int32_t i = 0; i < 60; ++i)
        recall->Update(kRecallStep);
    EXPECT_NEAR(MarkFake(recall->GetEffectHandle())->lastAlpha, 0.5f, 1e-4f) << "after 1 s";
    for (int32_t i = 0; i < 60; ++i)
        recall->Update(kRecallStep);
    EXPECT_NEAR(MarkFake(recall->GetEffectHandle())->lastAlpha, 0.0f, 1e-4f) << "after 2 s";
    for (int32_t i = 0; i < 10; ++i)
        recall->Update(kRecallStep);
    EXPECT_EQ(MarkFake(recall->GetEffectHandle())->lastAlpha, 0.0f) << "and later";
    Effect::FreeControlObject(recall);

    Effect::Yobimodoshi* cut = MakeRecall(1, 0.8f);
    cut->Stop(-1.0f);
    cut->Update(kRecallStep);
    EXPECT_EQ(MarkFake(cut->GetEffectHandle())->lastAlpha, 0.0f) << "no time: at once";
    Effect::FreeControlObject(cut);
}

TEST_F(RecallAndMarkTest, TheVariantChoosesTheLookAndTheQueue)
{
    const struct {
        int32_t variant;
        int32_t look;
        Effect::EffectQueue queue;
    } cases[] = {{0, 0, Effect::kMainEffectQueue},   {1, 1, Effect::kMainEffectQueue},
                 {2, 2, Effect::kMainEffectQueue},   {3, 0, Effect::kSecondEffectQueue},
                 {4, 1, Effect::kSecondEffectQueue}, {5, 2, Effect::kSecondEffectQueue}};
    for (const auto& c : cases) {
        Effect::Yobimodoshi* recall = MakeRecall(c.variant);
        EXPECT_EQ(TagOf(recall->GetEffectHandle()), LookTag(c.look)) << c.variant;
        Graphics::RenderFrame frame;
        recall->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[c.queue].size(), 1u) << c.variant;
        Effect::FreeControlObject(recall);
    }
    for (int32_t variant : {-1, 6}) {
        Effect::YobimodoshiRecord record;
        record.variant = variant;
        auto* recall = static_cast<Effect::Yobimodoshi*>(Effect::CreateYobimodoshi(0, 3, nullptr, 0));
        EXPECT_FALSE(recall->Initialize(&m_data, &record)) << variant;
        Effect::FreeControlObject(recall);
    }
}

// SetParam moves the recall, changes its level and holds its drawing back.
TEST_F(RecallAndMarkTest, SetParamMovesTheRecallAndDelaysItsDrawing)
{
    Effect::Yobimodoshi* recall = MakeRecall(0);
    Effect::YobimodoshiRecord record;
    record.position = Math::Vector4{-5.0f, 6.0f, 7.0f, 1.0f};
    record.variant = 2;  // the look stays
    record.level = 0.5f;
    record.delay = 5;
    recall->SetParam(&record);
    for (int32_t i = 0; i < 3; ++i)
        recall->Update(kRecallStep);
    EXPECT_EQ(recall->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].x, -5.0f);
    EXPECT_FLOAT_EQ(MarkFake(recall->GetEffectHandle())->lastAlpha, 0.5f);
    EXPECT_EQ(TagOf(recall->GetEffectHandle()), LookTag(0));
    Graphics::RenderFrame frame;
    for (int32_t i = 0; i < 5; ++i)
        recall->QueueDraw(&frame);
    EXPECT_TRUE(frame.effectLists[Effect::kMainEffectQueue].empty()) << "five draw steps without drawing";
    recall->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 1u);
    Effect::FreeControlObject(recall);
}

// The item mark follows its item with its light; once the item is gone the
// emitters stop and the light stays queued where it was.
TEST_F(RecallAndMarkTest, AnItemMarkWhoseItemGoesStopsButKeepsItsLight)
{
    testsupport::ItemManagerScope items;
    Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(owner, nullptr);
    Item::ItemObject* item =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 12, 4, owner, Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    item->world = Math::IdentityMatrix();
    item->world.r[3] = Math::Vector4{100.0f, 0.0f, 50.0f, 1.0f};
    auto* mark = static_cast<Effect::KindanItem*>(Effect::CreateKindanItem(0, 5, nullptr, 0));
    ASSERT_TRUE(mark->Initialize(&m_data, &item->key));
    EXPECT_EQ(TagOf(mark->GetEffectHandle()), LookTag(3));
    EXPECT_FLOAT_EQ(mark->light.range.x, 0.01f);
    EXPECT_FLOAT_EQ(mark->light.range.w, 22500.0f);
    item->world.r[3] = Math::Vector4{120.0f, 5.0f, 50.0f, 1.0f};
    mark->Update(kRecallStep);
    EXPECT_EQ(mark->light.position.x, 120.0f);
    EXPECT_EQ(mark->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].y, 5.0f);

    FakeEffectObject::Log().clear();
    Item::RemoveItem(owner, item);
    mark->Update(kRecallStep);
    EXPECT_FALSE(FakeEffectObject::Log().empty());
    EXPECT_EQ(FakeEffectObject::Log().front(), "13:Stop");
    Graphics::RenderFrame frame;
    mark->QueueDraw(&frame);
    ASSERT_EQ(frame.pendingPointLights.size(), 1u);
    EXPECT_EQ(frame.pendingPointLights[0].record[0].x, 120.0f) << "at its last place";
    EXPECT_EQ(frame.pendingPointLights[0].record[1].x, 1.0f) << "white";
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 1u);
    Effect::FreeControlObject(mark);
}

TEST_F(RecallAndMarkTest, ACharacterMarkFollowsItsCharacterAndNeedsItAtTheStart)
{
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(30, 2, 0);
    ASSERT_NE(character, nullptr);
    Math::Matrix44 world = Math::IdentityMatrix();
    world.r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    character->SetWorldMatrix(world);
    const Character::CharacterKey key = character->GetKey();
    auto* mark = static_cast<Effect::KindanChara*>(Effect::CreateKindanChara(0, 5, nullptr, 0));
    ASSERT_TRUE(mark->Initialize(&m_data, &key));
    EXPECT_EQ(TagOf(mark->GetEffectHandle()), LookTag(4));
    EXPECT_FLOAT_EQ(mark->light.range.x, 1.0f / 130.0f);
    EXPECT_FLOAT_EQ(mark->light.range.y, 180.0f);
    EXPECT_FLOAT_EQ(mark->light.range.w, 32400.0f);
    EXPECT_EQ(mark->light.position.y, 2.0f);
    Effect::FreeControlObject(mark);

    Character::CharacterManager::ReleaseCharacter(character);
    auto* orphan = static_cast<Effect::KindanChara*>(Effect::CreateKindanChara(0, 5, nullptr, 0));
    EXPECT_FALSE(orphan->Initialize(&m_data, &key)) << "no character to follow";
    Effect::FreeControlObject(orphan);
}

// The event commands hand the marks their objects: the equipment record and
// the character's effect list both begin with the followed key.
TEST_F(RecallAndMarkTest, EventCommandsStartTheMarksOnTheirObjects)
{
    testsupport::ItemManagerScope items;
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(30, 3, 0);
    ASSERT_NE(character, nullptr);
    Item::ItemObject* item =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 12, 6, character, Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    Effect::EquipmentEffectObject equipment;
    equipment.key = item->key.Packed();
    manager.StartEventEffect(Effect::Manager::kEventEquipmentForbidden, Effect::Manager::kCategoryEquipment,
                             &equipment);
    ASSERT_TRUE(manager.FindEffect(equipment.effectHandle)) << "the item was found";
    manager.StartEventEffect(Effect::Manager::kEventCharacterForbidden, Effect::Manager::kCategoryCharacter,
                             character);
    EXPECT_EQ(manager.GetLiveCount(), 2) << "the character was found";
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

}  // namespace
