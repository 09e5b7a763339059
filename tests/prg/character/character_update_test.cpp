#include "character/character_update.h"

#include <gtest/gtest.h>

#include <string>

#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class CharacterUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override { CharacterManager::Shutdown(); }

    testsupport::ArenaScope m_arenas;
};

TEST_F(CharacterUpdateTest, TheLightPresetFollowsTheFirstMatchingRule)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t sneakMode;
        int32_t lensStatus;
        const char* overrideName;
        float level;  // above the dark level 1 gives "DEFAULT2"
        const char* expected;
    };
    const Case cases[] = {
        {"chance first", 0x80000 | 0x20000, 0, 2, "X", 2, "CHANCE"},
        {"yomi", 0x20000, 0, 2, "X", 2, "YOMI"},
        {"sneak 0", 0, 0, 2, "X", 2, "ZAVURO1"},
        {"sneak 4", 0, 4, 0, "", 0, "ZAVURO1"},
        {"sneak 1", 0, 1, 0, "", 0, "ZAVURO2"},
        {"sneak 3", 0, 3, 0, "", 0, "ZAVURO3"},
        {"lens 2", 0, 2, 2, "X", 2, "LENS2"},
        {"lens 1", 0, 2, 1, "", 0, "LENS1"},
        {"lens 4", 0, 2, 4, "", 0, "LENS4"},
        {"lens 3", 0, 2, 3, "", 0, "LENS3"},
        {"override", 0, 2, 0, "NIGHT", 2, "NIGHT"},
        {"dark area", 0, 2, 0, "", 2, "DEFAULT2"},
        {"default", 0, 2, 0, "", 1, "DEFAULT"},
    };
    for (const Case& k : cases) {
        c->flags = k.flags;
        c->sneakMode = k.sneakMode;
        c->lensStatus = k.lensStatus;
        c->overridePresetName = k.overrideName;
        c->lightAreaState.level = k.level;
        c->lightAreaState.darkLevel = 1.0f;
        EXPECT_STREQ(CharacterObject::ChooseLightPreset(*c), k.expected) << k.name;
    }
}

// Records the steps it was handed.
struct RecordingWork final : Character::CharacterWork {
    void Update(const Character::CharacterUpdateContext& context, CharacterObject*) override
    {
        steps.push_back(context.dt);
    }
    std::vector<float> steps;
};

TEST_F(CharacterUpdateTest, StopAndSlowScaleTheStepAndANewPresetStartsABlend)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    RecordingWork work;
    c->work = &work;  // no arena: the test keeps it
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.5f;

    CharacterObject::Update(c, context);
    c->slowTimer = 1.0f;
    c->slowFactor = 0.25f;
    CharacterObject::Update(c, context);
    c->stopTimer = 1.0f;
    CharacterObject::Update(c, context);
    c->stopOverride = 0.1f;  // a delayed stop still runs (slowed)
    CharacterObject::Update(c, context);
    EXPECT_EQ(work.steps, (std::vector<float>{0.5f, 0.125f, 0.0f, 0.125f}));

    EXPECT_EQ(c->presetName, "DEFAULT");
    c->sneakMode = 1;
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->presetName, "ZAVURO2");
    EXPECT_EQ(c->wantedPresetName, "ZAVURO2");
    EXPECT_NE(c->localLight.GetPrevious(), nullptr);
    EXPECT_EQ(c->localLight.GetBlend(), 0.0f);
    c->work = nullptr;

    // Figures take their own path: no preset choice.
    c->figureFlag = 1;
    c->sneakMode = 3;
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->presetName, "ZAVURO2");
}

}  // namespace
