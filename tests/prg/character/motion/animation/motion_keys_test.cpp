#include "character/motion/animation/motion_keys.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::MotionKeyRecord;

const int kMotionKeysPlayerTag = 0;
const int kCompanionTag = 0;

// What the player object would answer for the column choice.
Animation::PlayerColumnState g_columnState;

class MotionKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        Animation::ScriptServices services;
        services.player = &m_player;
        services.playerWorkTag = &kMotionKeysPlayerTag;
        services.playerColumnState = [](const CharacterObject*) { return g_columnState; };
        g_columnState = Animation::PlayerColumnState{};
        services.companion = &m_companion;
        services.companionWorkTag = &kCompanionTag;
        Animation::SetScriptServices(services);
    }
    void TearDown() override
    {
        Animation::SetScriptServices(Animation::ScriptServices{});
        Character::InstallMotionKeyTable(1, nullptr, nullptr);
        Character::InstallMotionKeyTable(5, nullptr, nullptr);
        CharacterManager::Shutdown();
    }
    CharacterObject* Player(int32_t type = 1)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(type, m_nextId++, 0);
        c->workRef.tag = &kMotionKeysPlayerTag;
        return c;
    }

    testsupport::ArenaScope m_arenas;
    Animation::PlayerScriptState m_player;
    Animation::CompanionMotionState m_companion;
    uint16_t m_nextId = 1;
};

TEST_F(MotionKeysTest, PlayerHoldStatesPickTheirColumns)
{
    CharacterObject* player = Player();
    m_player.column4Flag = 1;
    struct Case {
        int32_t style;
        int32_t motion;
    } cases[] = {{1, 249}, {2, 274}, {3, 222}, {5, 1} /* column 5 holds -1 */};
    for (const Case& c : cases) {
        m_player.motionStyle = c.style;
        EXPECT_EQ(CharacterObject::ResolveMotion(player, 0), c.motion) << c.style;
    }
    // State 0, not weak, column-4 flag clear: column 4.
    m_player.motionStyle = 0;
    m_player.column4Flag = 0;
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 0), 344);
    EXPECT_EQ(CharacterObject::ResolveMotionColumn(player, 0), 4);
    // Weak by hit points: column 2.
    player->hitPoints = player->maxHitPoints / 10;
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 0), 274);
    player->hitPoints = player->maxHitPoints;
    g_columnState.weak = true;
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 0), 274);
    g_columnState.weak = false;

    // Row 2 with the player's row-2 flag; its column 1 holds -1: column 0.
    m_player.motionStyle = 1;
    m_player.row2Flag = 1;
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 27), 29);
    EXPECT_EQ(CharacterObject::ResolveMotionInRow(player, 27, 0), 267);
    EXPECT_EQ(CharacterObject::GetMotionForKey(player, 27, 2, 4), 366);
    EXPECT_EQ(CharacterObject::GetMotionForKey(player, 27, 1, 0), 0) << "a missing row";
    m_player.row2Flag = 0;
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 27), 267);

    // Another character with the player's type uses column 0.
    CharacterObject* other = CharacterManager::CreateCharacter(1, 90, 0);
    EXPECT_EQ(CharacterObject::ResolveMotion(other, 0), 1);
}

// Types 3 and 4 keep a table of their own: the player of either walks and
// runs on its walk and run keys in every state (one motion a row), and a
// table installed for type 1 leaves theirs alone.
TEST_F(MotionKeysTest, TheOtherPlayableTypesStandWalkAndRunOnTheirOwnTable)
{
    const int32_t row[MotionKeyRecord::kColumnCount] = {7, -1, -1, -1, -1, -1};
    const MotionKeyRecord type1[] = {{12, {row, nullptr, nullptr}}};
    Character::InstallMotionKeyTable(1, std::begin(type1), std::end(type1));
    struct Case {
        int32_t key;
        int32_t motion;
    };
    // The run, its start and its stop (27-29); a sliding door's reach and
    // slide, from either side (131-132, 135-136).
    const Case cases[] = {{0, 0},   {12, 1},  {13, 1},  {14, 0},  {27, 2},  {28, 2}, {29, 11},
                          {66, 0},  {131, 7}, {132, 8}, {135, 7}, {136, 8}, {133, 0}};
    for (const int32_t type : {3, 4}) {
        CharacterObject* player = Player(type);
        for (const int32_t hold : {0, 1, 3}) {
            m_player.motionStyle = hold;
            for (const Case& c : cases)
                EXPECT_EQ(CharacterObject::ResolveMotion(player, c.key), c.motion)
                    << "type " << type << " hold " << hold << " key " << c.key;
        }
    }
    EXPECT_EQ(CharacterObject::ResolveMotion(Player(1), 12), 7);
}

TEST_F(MotionKeysTest, MissingTypesKeysAndRowsGiveZero)
{
    CharacterObject* enemy = CharacterManager::CreateCharacter(33, 1, 0);
    EXPECT_EQ(CharacterObject::ResolveMotion(enemy, 0), 0);
    CharacterObject* player = Player();
    EXPECT_EQ(CharacterObject::ResolveMotion(player, 13), 0) << "between keys 0 and 27";
    EXPECT_EQ(CharacterObject::ResolveMotion(player, -1), 0);
    EXPECT_FALSE(CharacterObject::FindMotionVariant(player, 1, 13, false));

    // The cast share one table.
    for (int32_t type : {2, 10, 14}) {
        CharacterObject* cast = CharacterManager::CreateCharacter(type, 7, 0);
        EXPECT_EQ(CharacterObject::ResolveMotion(cast, 241), 1) << type;
        EXPECT_EQ(CharacterObject::GetMotionForKey(cast, 241, 0, 2), 88) << type;
    }
}

TEST_F(MotionKeysTest, FindMotionVariantWithAndWithoutTheColumnTest)
{
    CharacterObject* player = Player();
    m_player.motionStyle = 1;
    EXPECT_TRUE(CharacterObject::FindMotionVariant(player, 249, 0, true));
    EXPECT_FALSE(CharacterObject::FindMotionVariant(player, 222, 0, true));
    EXPECT_TRUE(CharacterObject::FindMotionVariant(player, 222, 0, false)) << "any column";
    EXPECT_TRUE(CharacterObject::FindMotionVariant(player, 366, 27, false)) << "any row";
    EXPECT_FALSE(CharacterObject::FindMotionVariant(player, 999, 27, false));
}

TEST_F(MotionKeysTest, GuestTypeAndCompanionColumns)
{
    const int32_t row[6] = {10, 11, 12, 13, 14, 15};
    const int32_t noWeak[6] = {10, 11, -1, 13, 14, 15};
    const MotionKeyRecord records[] = {{3, {row, nullptr, nullptr}}, {4, {noWeak, nullptr, nullptr}}};
    Character::InstallMotionKeyTable(5, std::begin(records), std::end(records));
    CharacterObject* guest = Player(5);
    m_player.motionStyle = 0;
    m_player.column4Flag = 1;
    struct Case {
        const char* name;
        int32_t key;
        bool weak;
        bool blocked;
        bool blockingTarget;
        bool action45;
        int32_t actionCode;
        int32_t motion;
    } cases[] = {
        {"weak", 3, true, false, false, false, 0, 12},
        {"blocking target", 3, false, false, true, false, 0, 13},
        {"search blocked", 3, false, true, false, false, 0, 15},
        {"action 45 at code 34", 3, false, false, true, true, 34, 15},
        {"action 45 past code 34", 3, false, false, true, true, 35, 13},
        {"nothing applies", 3, false, false, false, false, 0, 10},
        {"weak without column 2", 4, true, false, false, false, 0, 10},
    };
    for (const Case& c : cases) {
        g_columnState = Animation::PlayerColumnState{c.weak, c.blocked, c.blockingTarget, c.action45, c.actionCode};
        EXPECT_EQ(CharacterObject::ResolveMotion(guest, c.key), c.motion) << c.name;
    }

    CharacterObject* companion = CharacterManager::CreateCharacter(2, 50, 0);
    companion->workRef.tag = &kCompanionTag;
    const int32_t cast[6] = {20, 21, 22, 23, 24, 25};
    const MotionKeyRecord castRecords[] = {{250, {cast, nullptr, nullptr}}};
    Character::InstallMotionKeyTable(2, std::begin(castRecords), std::end(castRecords));
    struct CompanionCase {
        int32_t first;
        int32_t second;
        int32_t motion;
    } companionCases[] = {{3, -1, 23}, {2, 5, 22}, {1, 5, 25}, {4, -1, 20}};
    for (const CompanionCase& c : companionCases) {
        m_companion = Animation::CompanionMotionState{c.first, c.second};
        EXPECT_EQ(CharacterObject::ResolveMotion(companion, 250), c.motion) << c.first << " " << c.second;
    }
    Character::InstallMotionKeyTable(2, nullptr, nullptr);
}

}  // namespace
