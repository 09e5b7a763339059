#include "character/act/act_link.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace {

using Character::ActLink;
using Character::CharacterManager;
using Character::CharacterObject;

class ActLinkTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override { CharacterManager::Shutdown(); }

    testsupport::ArenaScope m_arenas;
};

Math::Matrix44 Placed(float x)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, 0, 1}}};
}

TEST_F(ActLinkTest, RecordsAreFoundByVictimAttackerAndMotion)
{
    struct Case {
        const char* name;
        int32_t attacker, victim, motion;
        int32_t victimMotion1;  // 0: no record
    };
    const Case cases[] = {
        {"table A for VOZI", 30, 1, 29, 32},   {"table A for DIZ", 30, 3, 59, 62},
        {"the attacker's next motion", 30, 1, 76, 79}, {"no attacker camera", 57, 1, 16, 18},
        {"the guest's own table", 30, 5, 29, 47}, {"no directory entry", 30, 8, 29, 0},
        {"no such motion", 30, 1, 30, 0},       {"a table without rows", 30, 4, 29, 0},
    };
    for (const Case& c : cases) {
        const Character::ActLinkParam* param = Character::FindActLinkParam(c.attacker, c.victim, c.motion);
        if (c.victimMotion1 == 0) {
            EXPECT_EQ(param, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(param, nullptr) << c.name;
        EXPECT_EQ(param->victimMotion1, c.victimMotion1) << c.name;
    }
    EXPECT_EQ(Character::FindActLinkParam(57, 1, 16)->attackerCamera, nullptr);
    EXPECT_EQ(Character::GetActLinkParamTable(8).records, nullptr);
    EXPECT_EQ(Character::GetActLinkParamTable(8).count, 0);
}

TEST_F(ActLinkTest, BeginSeesTheRecordFromItsSideAndResetClears)
{
    CharacterObject* attacker = CharacterManager::CreateCharacter(30, 10000, 0);
    CharacterObject* victim = CharacterManager::CreateCharacter(1, 0, 0);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 59);
    ActLink& a = attacker->GetActLink();
    ActLink& v = victim->GetActLink();
    a.Begin(Placed(3), 0, true, attacker, victim, param);
    v.Begin(Placed(3), param.victimFlag, false, victim, attacker, param);
    EXPECT_EQ(a.ownMotion1, 60);
    EXPECT_EQ(a.partnerMotion1, 62);
    EXPECT_EQ(v.ownMotion1, 62);
    EXPECT_EQ(v.partnerMotion2, 64);
    EXPECT_EQ(v.attackerSide, 0);
    EXPECT_EQ(a.attackerSide, 1);
    EXPECT_EQ(v.victimFlag, 1);
    EXPECT_EQ(a.linked, 1);
    EXPECT_FLOAT_EQ(a.phase1Time, 5 * 0.033333335f);
    EXPECT_FLOAT_EQ(a.phase2Time, -0.033333335f);  // phase2Frames -1
    EXPECT_FLOAT_EQ(a.reach2, 150.0f);

    // Holding links follow: the attacker its partner, the victim itself.
    attacker->SetWorldMatrix(Placed(7));
    victim->SetWorldMatrix(Placed(9));
    a.Hold();
    v.Hold();
    EXPECT_EQ(a.linked, 0);
    EXPECT_EQ(a.holding, 1);
    a.Follow();
    v.Follow();
    EXPECT_EQ(a.matrix.r[3].x, 9.0f);
    EXPECT_EQ(v.matrix.r[3].x, 9.0f);

    a.Reset();
    EXPECT_EQ(a.holding, 0);
    EXPECT_EQ(a.matrix.r[3].x, 0.0f);
    EXPECT_EQ(a.matrix.r[0].x, 1.0f);
    EXPECT_FLOAT_EQ(a.reach, 150.0f);
    EXPECT_FLOAT_EQ(a.phase1Time, -1.0f);
    EXPECT_EQ(a.forcedTargetId, -1);
    EXPECT_EQ(a.partner, nullptr);
}

TEST_F(ActLinkTest, HoldingASeizedPlayerForcesTheAttackersTarget)
{
    CharacterObject* attacker = CharacterManager::CreateCharacter(30, 10000, 0);
    CharacterObject* player = CharacterManager::CreateCharacter(1, 0, 0);
    Character::SetPlayerCharacter(player);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 29);
    attacker->GetActLink().Begin(Placed(0), 0, true, attacker, player, param);
    attacker->GetActLink().Hold();
    // -1 in the record: the marker takes the first entry's place (kind 30, part 0).
    const Game::Battle::TargetEntry* marker = attacker->targetSet.GetMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetId(), 12);
    EXPECT_EQ(marker->GetOffset().y, 3.0f);
    EXPECT_EQ(marker->GetOffset().x, 0.0f);
    attacker->GetActLink().Reset();
    EXPECT_EQ(attacker->targetSet.GetMarker(), nullptr);
    CharacterManager::ReleaseCharacter(player);
    EXPECT_EQ(Character::GetPlayerCharacter(), nullptr);
}

TEST_F(ActLinkTest, ReleasingAHoldingCharacterResetsItsPartner)
{
    CharacterObject* attacker = CharacterManager::CreateCharacter(30, 10000, 0);
    CharacterObject* victim = CharacterManager::CreateCharacter(1, 0, 0);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 29);
    attacker->GetActLink().Begin(Placed(0), 0, true, attacker, victim, param);
    victim->GetActLink().Begin(Placed(0), 1, false, victim, attacker, param);
    attacker->GetActLink().Hold();
    victim->GetActLink().Hold();
    EXPECT_EQ(victim->lookAt.enabled, 0);
    CharacterManager::ReleaseCharacter(attacker);
    EXPECT_EQ(victim->GetActLink().holding, 0);
    EXPECT_EQ(victim->GetActLink().partner, nullptr);
    EXPECT_EQ(victim->lookAt.enabled, 1);  // its head may turn again
}

TEST_F(ActLinkTest, HoldTurnsBothLookAtsOffAndResetTurnsThemOn)
{
    CharacterObject* attacker = CharacterManager::CreateCharacter(30, 10000, 0);
    CharacterObject* victim = CharacterManager::CreateCharacter(1, 0, 0);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 29);
    ActLink& a = attacker->GetActLink();
    a.Begin(Placed(0), 0, true, attacker, victim, param);
    EXPECT_EQ(attacker->lookAt.enabled, 1);  // linked only: heads still free
    a.Hold();
    EXPECT_EQ(attacker->lookAt.enabled, 0);
    EXPECT_EQ(victim->lookAt.enabled, 0);
    a.Reset();
    EXPECT_EQ(attacker->lookAt.enabled, 1);
    EXPECT_EQ(victim->lookAt.enabled, 1);
}

TEST_F(ActLinkTest, ReleasingAMerelyLinkedPartnerLeavesNoDanglingAccess)
{
    CharacterObject* attacker = CharacterManager::CreateCharacter(30, 10000, 0);
    CharacterObject* victim = CharacterManager::CreateCharacter(1, 0, 0);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 29);
    attacker->GetActLink().Begin(Placed(0), 0, true, attacker, victim, param);
    victim->GetActLink().Begin(Placed(0), 1, false, victim, attacker, param);
    attacker->GetActLink().Hold();  // the attacker holds; the victim's link is only linked
    CharacterManager::ReleaseCharacter(victim);
    ActLink& a = attacker->GetActLink();
    EXPECT_EQ(a.partner, nullptr);
    a.Follow();  // would read the released victim's matrix (ASan)
    EXPECT_EQ(a.matrix.r[3].x, 0.0f);
    CharacterManager::ReleaseCharacter(attacker);  // would clean the released victim's link
}

TEST_F(ActLinkTest, ReleasingEveryoneAtOnceTouchesNoReleasedLink)
{
    for (uint16_t id = 0; id < 8; ++id)
        CharacterManager::CreateCharacter(30, static_cast<uint16_t>(10000 + id), 0);
    const Character::ActLinkParam& param = *Character::FindActLinkParam(30, 1, 29);
    for (uint16_t id = 0; id < 8; id += 2) {
        CharacterObject* a = CharacterManager::Find(30, static_cast<uint16_t>(10000 + id));
        CharacterObject* b = CharacterManager::Find(30, static_cast<uint16_t>(10001 + id));
        a->GetActLink().Begin(Placed(0), 0, true, a, b, param);
        b->GetActLink().Begin(Placed(0), 1, false, b, a, param);
        a->GetActLink().Hold();
        b->GetActLink().Hold();
    }
    CharacterManager::ReleaseAll();
    EXPECT_EQ(CharacterManager::GetCount(), 0);
}

}  // namespace
