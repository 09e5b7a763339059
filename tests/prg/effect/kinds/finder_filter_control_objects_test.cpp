#include "effect/kinds/finder_filter_control_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "character/target_set/target_entry.h"
#include "character/target_set/target_set.h"
#include "graphics/frame/render_frame.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/effect/fake_effect_object.h"

namespace {

using testsupport::FakeEffectObject;

const std::vector<std::string> kFilterNames = {
    "091_cmn_G_PSA_A_finder_a00", "091_cmn_G_JIK_A_finder_a00", "091_cmn_G_JIG_A_finder_a00",
    "420_MAGAT_00_bubble_a00",    "420_MAGAT_00_bubble_a01",
};

// A target circle at a fixed lock level on an entry while it lives.
class FilterCircle final : public Game::Battle::TargetEntryCircle {
public:
    FilterCircle(Game::Battle::TargetEntry* on, int32_t lockLevel) : entry(on), level(lockLevel)
    {
        on->SetTargetCircle(this);
    }
    ~FilterCircle() override { entry->SetTargetCircle(nullptr); }
    int32_t GetLockLevel() const override { return level; }
    void SetLockLevel(int32_t value) override { level = value; }
    void AttachEntry(Game::Battle::TargetEntry* to) override { entry = to; }
    void DetachEntry() override {}

    Game::Battle::TargetEntry* entry;
    int32_t level;
};

FakeEffectObject* FilterFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kFilterNames);
        for (size_t i = 0; i < kFilterNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < kFilterNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }
    // Steps until finished; the number of steps (capped).
    static int32_t StepsToFinish(Effect::ControlObject* filter)
    {
        int32_t steps = 0;
        while (!filter->IsFinished() && steps < 5000) {
            filter->Update(1.0f / 60.0f);
            ++steps;
        }
        return steps;
    }

    testsupport::PlayerRig m_rig;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
};

// Fifteen seconds dry, eight fully wet; without a player the filter is dry.
TEST_F(FilterTest, TheFilterLastsFifteenSecondsDryAndEightWet)
{
    auto* unplayed = static_cast<Effect::KoroMikoFilter*>(Effect::CreateKoroMikoFilter(0, 1, nullptr, 0));
    ASSERT_TRUE(unplayed->Initialize(&m_data, nullptr));
    EXPECT_NEAR(StepsToFinish(unplayed), 900, 1) << "no player: dry";
    Effect::FreeControlObject(unplayed);

    Game::Player::PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    const struct {
        float wetness;
        int32_t steps;
    } cases[] = {{0.0f, 900}, {1.0f, 480}};
    for (const auto& c : cases) {
        player->SetWetness(c.wetness);
        auto* filter = static_cast<Effect::KoroMikoFilter*>(Effect::CreateKoroMikoFilter(0, 1, nullptr, 0));
        ASSERT_TRUE(filter->Initialize(&m_data, nullptr));
        EXPECT_NEAR(StepsToFinish(filter), c.steps, 1) << "wetness " << c.wetness;
        Effect::FreeControlObject(filter);
    }
}

TEST_F(FilterTest, TheFilterIsDrawnOnlyWhileTheFinderIsRaisedAndCountsDownEitherWay)
{
    Game::Player::PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    auto* filter = static_cast<Effect::KoroMikoFilter*>(Effect::CreateKoroMikoFilter(0, 1, nullptr, 0));
    ASSERT_TRUE(filter->Initialize(&m_data, nullptr));
    filter->Update(1.0f);
    Graphics::RenderFrame lowered;
    filter->QueueDraw(&lowered);
    EXPECT_TRUE(lowered.effectLists[Effect::kCameraFixedEffectQueue].empty());
    EXPECT_FLOAT_EQ(filter->fade.remaining, 14.0f) << "counting on while lowered";
    player->RaiseFinder();
    Graphics::RenderFrame raised;
    filter->QueueDraw(&raised);
    EXPECT_EQ(raised.effectLists[Effect::kCameraFixedEffectQueue].size(), 1u);
    EXPECT_FLOAT_EQ(FilterFake(filter->GetEffectHandle())->lastAlpha, 14.0f / 15.0f);
    Effect::FreeControlObject(filter);
}

TEST_F(FilterTest, ABloodFilterNeedsALockedCircleAndTrailsItsFactorByOneStep)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(2, 5, 0);
    ASSERT_NE(ghost, nullptr);
    ASSERT_GE(ghost->targetSet.GetEntryCount(), 1u);
    Effect::AttachTargetKey key;
    key.type = 2;
    key.category = 1;
    key.id = 5;
    Effect::AttachTargetKey missing = key;
    missing.id = 6;
    for (Effect::Creator creator : {&Effect::CreateJishouKBloodFilter, &Effect::CreateJishouGBloodFilter}) {
        Effect::ControlObject* filter = creator(0, 1, nullptr, 0);
        EXPECT_FALSE(filter->Initialize(&m_data, &key)) << "no circle";
        {
            FilterCircle circle(ghost->targetSet.GetEntry(0), 2);
            EXPECT_FALSE(filter->Initialize(&m_data, &key)) << "below lock level 3";
        }
        FilterCircle circle(ghost->targetSet.GetEntry(0), 3);
        EXPECT_FALSE(filter->Initialize(&m_data, &missing)) << "no ghost";
        EXPECT_TRUE(filter->Initialize(&m_data, &key));
        Effect::FreeControlObject(filter);
    }

    FilterCircle circle(ghost->targetSet.GetEntry(0), 3);
    auto* blood = static_cast<Effect::JishouGBloodFilter*>(Effect::CreateJishouGBloodFilter(0, 1, nullptr, 0));
    ASSERT_TRUE(blood->Initialize(&m_data, &key));
    FakeEffectObject* fake = FilterFake(blood->GetEffectHandle());
    blood->Update(1.0f);
    EXPECT_FLOAT_EQ(fake->lastAlpha, 1.0f) << "the previous step's factor";
    EXPECT_FLOAT_EQ(blood->fade.fadeFactor, 0.75f);
    blood->Update(1.0f);
    EXPECT_FLOAT_EQ(fake->lastAlpha, 0.75f);
    Effect::FreeControlObject(blood);
}

TEST_F(FilterTest, TheKindsAreInTheCreatorTableAndTheBubblesSitOnTheScreen)
{
    const int32_t kinds[] = {Effect::kKoroMikoFilter, Effect::kJishouKBloodFilter, Effect::kJishouGBloodFilter,
                             Effect::kMagat00bubble_a00, Effect::kMagat00bubble_a01};
    for (int32_t kind : kinds) {
        Effect::ControlObject* object = Effect::GetDefaultCreator(kind)(0, 3, nullptr, kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->kind, kind);
        Effect::FreeControlObject(object);
    }
    Effect::EffectDataResource empty{"RES:/effect/none.gepk", nullptr};
    for (Effect::Creator creator : {&Effect::CreateMagat00bubble_a00, &Effect::CreateMagat00bubble_a01,
                                    &Effect::CreateKoroMikoFilter}) {
        Effect::ControlObject* object = creator(0, 3, nullptr, 0);
        EXPECT_FALSE(object->Initialize(&empty, nullptr)) << "missing effect, kind " << object->kind;
        Effect::FreeControlObject(object);
    }
    auto* bubble = static_cast<Effect::DefaultControlObject*>(Effect::CreateMagat00bubble_a01(0, 3, nullptr, 0));
    ASSERT_TRUE(bubble->Initialize(&m_data, nullptr));
    Graphics::RenderFrame frame;
    bubble->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kCameraFixedEffectQueue].size(), 1u) << "no player needed";
    Effect::FreeControlObject(bubble);
}

}  // namespace
