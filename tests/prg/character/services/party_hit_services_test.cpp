// The party strikes: a thrown object is tested against the player and then
// the companion, and one object may strike both; without the game's
// strikes nobody is struck.
#include <gtest/gtest.h>

#include <string>

#include "character/services/party_hit_services.h"

namespace {

std::string g_strikeOrder;
bool g_playerStruck = false;
bool g_companionStruck = false;

bool StrikePlayer(const Math::Vector4&, const Character::EquipmentHit*)
{
    g_strikeOrder += "p";
    return g_playerStruck;
}

bool StrikeCompanion(const Math::Vector4&, const Character::EquipmentHit*)
{
    g_strikeOrder += "c";
    return g_companionStruck;
}

class PartyHitServicesTest : public ::testing::Test {
protected:
    void TearDown() override { Character::SetPartyHitServices({}); }
};

TEST_F(PartyHitServicesTest, ThePlayerIsAskedFirstAndTheCompanionAlways)
{
    struct Case {
        const char* name;
        bool player;
        bool companion;
        bool struck;
    };
    const Case cases[] = {
        {"nobody", false, false, false},
        {"the player", true, false, true},
        {"the companion", false, true, true},
        {"both", true, true, true},
    };
    Character::PartyHitServices services;
    services.strikePlayer = &StrikePlayer;
    services.strikeCompanion = &StrikeCompanion;
    Character::SetPartyHitServices(services);
    for (const Case& c : cases) {
        g_strikeOrder.clear();
        g_playerStruck = c.player;
        g_companionStruck = c.companion;
        EXPECT_EQ(Character::StrikePartyAt(Math::Vector4{}, nullptr), c.struck) << c.name;
        EXPECT_EQ(g_strikeOrder, "pc") << c.name << ": a struck player does not shield the companion";
    }
}

TEST_F(PartyHitServicesTest, WithoutTheGameNobodyIsStruck)
{
    const Character::EquipmentHit hit{0x10, 25, 0.3f};
    EXPECT_FALSE(Character::StrikePartyAt(Math::Vector4{}, &hit));
}

}  // namespace
