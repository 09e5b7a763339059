// The wet look of photo mode's copies: the drip effect's threshold, the
// player's and the companion's forms of the wetness block, the dry look of
// type 4 in costume 1, the dry and wet parts, and the skin mark of kind 3.
#include "game/photo_mode/characters/photo_mode_wet_look.h"

#include "game/photo_mode/characters/photo_mode_character_slot.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "item/equipment/costume_data.h"
#include "support/arena_scope.h"
#include "support/game/companion_rig.h"
#include "support/effect/effect_manager_rig.h"

namespace {

using namespace Game::PhotoMode;

constexpr uint32_t kCopyDripEffect = 11;

class PhotoModeWetLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        ASSERT_TRUE(Make(1));
    }
    void TearDown() override
    {
        Drop();
        Character::CharacterManager::Shutdown();
    }
    bool Make(int32_t type)
    {
        Drop();
        copy = Character::CharacterManager::CreateCharacterEx(type, 40, 0, true);
        if (copy == nullptr)
            return false;
        copy->model = main.Model();
        copy->modelOps = &testsupport::CompanionModelOperations();
        parts.Build("BODY", "_A", {"BODY_A_P_dry", "BODY_A_P_wet", "BODY_A_P_jyuin"});
        copy->modelData = &parts.data;
        copy->partVisible.assign(3, 1);
        for (testsupport::CompanionModel& m : attached)
            copy->attachedModels.push_back(
                Character::AttachedModel{nullptr, m.Model(), &testsupport::CompanionModelOperations()});
        return true;
    }
    void Drop()
    {
        if (copy == nullptr)
            return;
        copy->model = nullptr;
        copy->modelData = nullptr;
        copy->attachedModels.clear();
        Character::CharacterManager::ReleaseCharacter(copy);
        copy = nullptr;
    }
    int32_t Drips() const
    {
        int32_t n = 0;
        for (const auto& entry : copy->effects.GetEntries())
            n += entry.number == kCopyDripEffect ? 1 : 0;
        return n;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_effects;
    testsupport::CompanionModel main;
    testsupport::CompanionModel attached[3];
    testsupport::CompanionModelData parts;
    Character::CharacterObject* copy = nullptr;
};

void ExpectWetRow(const Math::Vector4& row, float x, float y, float z, float w, const char* what)
{
    EXPECT_EQ(row.x, x) << what;
    EXPECT_EQ(row.y, y) << what;
    EXPECT_EQ(row.z, z) << what;
    EXPECT_EQ(row.w, w) << what;
}

TEST_F(PhotoModeWetLookTest, TheDripRunsFromHalfWetAndAlwaysWhenSaturated)
{
    struct Case {
        const char* name;
        bool saturated;
        float wetness;
        int32_t drips;
    };
    const Case cases[] = {
        {"exactly 0.5", false, 0.5f, 1},     {"again: not twice", false, 0.7f, 1},
        {"just below 0.5 stops it", false, 0.49999997f, 0}, {"saturated at 0", true, 0.0f, 1},
        {"dry", false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        PhotoWetLook wet;
        wet.saturated = c.saturated;
        wet.wetness = c.wetness;
        ApplyCopyWetLook(copy, wet, CopyWetSource{});
        EXPECT_EQ(Drips(), c.drips) << c.name;
    }
    ApplyCopyWetLook(nullptr, PhotoWetLook{}, CopyWetSource{});
}

TEST_F(PhotoModeWetLookTest, ThePlayersFormShowsTheDrenchedStateAndTheCompanionsNever)
{
    PhotoWetLook wet;
    wet.value = 0.7f;
    wet.wetLevel = true;
    ApplyCopyWetLook(copy, wet, CopyWetSource{});
    for (const testsupport::CompanionModel* m : {&main, &attached[0], &attached[2]}) {
        ExpectWetRow(m->wetness[1], 1.0f, 1.0f, 1.0f, 1.0f, "player row 1");
        ExpectWetRow(m->wetness[2], 0.7f, 0.7f, 0.0f, 0.0f, "player row 2");
        ExpectWetRow(m->wetness[5], 0.0f, 0.0f, 0.0f, 2.0f, "player row 5");
    }
    ApplyCopyWetLook(copy, wet, CopyWetSource{WetForm::Companion, {}, 0, 0.0f});
    for (const testsupport::CompanionModel* m : {&main, &attached[1]}) {
        ExpectWetRow(m->wetness[0], 0.3f, 0.3f, 0.3f, 1.0f, "row 0");
        ExpectWetRow(m->wetness[1], 0.0f, 0.0f, 0.0f, 0.0f, "row 1");
        ExpectWetRow(m->wetness[2], 0.7f, 0.0f, 0.0f, 0.0f, "row 2");
        ExpectWetRow(m->wetness[3], 0.3f, 0.3f, 0.3f, 1.0f, "row 3");
        ExpectWetRow(m->wetness[4], 0.7f, 0.0f, 0.0f, 0.0f, "row 4");
        ExpectWetRow(m->wetness[5], 1.0f, 1.0f, 1.0f, 0.0f, "row 5");
        ExpectWetRow(m->wetness[6], 0.5f, 0.5f, 0.5f, 0.0f, "row 6");
        ExpectWetRow(m->wetness[7], 16.0f, 16.0f, 16.0f, 0.0f, "row 7");
        ExpectWetRow(m->wetness[8], 0.0f, 0.0f, 0.0f, 0.0f, "row 8");
        ExpectWetRow(m->wetness[9], 0.7f, 128.0f, 1.0f, 0.0f, "row 9");
    }
}

TEST_F(PhotoModeWetLookTest, AType4CopyInCostume1ShowsNoWetness)
{
    ::CostumeData* costumes = ::CostumeData::GetInstance();
    ASSERT_NE(costumes, nullptr);
    const int32_t before = costumes->GetCharacterCostume(1);
    costumes->SetCharacterCostume(1, 1);
    ASSERT_EQ(costumes->GetCharacterCostume(1), 1);
    PhotoWetLook wet;
    wet.value = 0.8f;
    wet.wetLevel = true;
    for (const int32_t type : {4, 1}) {
        ASSERT_TRUE(Make(type));
        ApplyCopyWetLook(copy, wet, CopyWetSource{WetForm::Player, {}, 1, 0.0f});
        const float shown = type == 4 ? 0.0f : 0.8f;
        EXPECT_EQ(main.wetness[2].x, shown) << type;
        EXPECT_EQ(main.wetness[9].x, shown) << type;
        EXPECT_EQ(main.wetness[1].x, 1.0f) << type << ": the drenched state still shows";
    }
    costumes->SetCharacterCostume(1, before);
}

TEST_F(PhotoModeWetLookTest, SaturationSwapsTheDryAndWetPartsAndKind3GetsTheMark)
{
    PhotoWetLook wet;
    wet.saturated = true;
    ApplyCopyWetLook(copy, wet, CopyWetSource{WetForm::Player, {}, 3, 0.25f});
    EXPECT_EQ(copy->partVisible[0], 0);
    EXPECT_EQ(copy->partVisible[1], 1);
    ExpectWetRow(attached[2].wetness[2], 0.25f, 0.25f, 0.0f, 0.0f, "the mark");
    wet.saturated = false;
    wet.value = 0.6f;
    ApplyCopyWetLook(copy, wet, CopyWetSource{WetForm::Companion, {}, 0, 0.75f});
    EXPECT_EQ(copy->partVisible[0], 1);
    EXPECT_EQ(copy->partVisible[1], 0);
    ExpectWetRow(attached[2].wetness[2], 0.6f, 0.0f, 0.0f, 0.0f, "no mark for kind 0: the wet look only");
    // The companion's copy while the player plays kind 3: the player's mark stays off her.
    ApplyCopyWetLook(copy, wet, CopyWetSource{WetForm::Companion, {}, 3, 0.75f});
    ExpectWetRow(attached[2].wetness[2], 0.6f, 0.0f, 0.0f, 0.0f, "no player's mark on the companion's copy");
}

}  // namespace
