#include "character/services/party_members.h"

namespace Character {
namespace {

PartyMemberSource g_playerObjectSource = nullptr;
PartyMemberSource g_companionSource = nullptr;

}  // namespace

void SetPlayerObjectSource(PartyMemberSource source) { g_playerObjectSource = source; }

void SetCompanionSource(PartyMemberSource source) { g_companionSource = source; }

CharacterObject* GetPlayerObjectCharacter() { return g_playerObjectSource != nullptr ? g_playerObjectSource() : nullptr; }

CharacterObject* GetCompanionCharacter() { return g_companionSource != nullptr ? g_companionSource() : nullptr; }

}  // namespace Character
