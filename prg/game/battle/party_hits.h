// Game::Battle::InstallPartyHits: the player's and the companion's part in
// the characters' projectile hits (Character::PartyHitServices). Making the
// player object or the companion work installs them.
//
// Thread rules: update thread only.
#pragma once

namespace Game::Battle {

void InstallPartyHits();

}  // namespace Game::Battle
