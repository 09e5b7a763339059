// Character::GetPlayerObjectCharacter and GetCompanionCharacter: the
// player's and the companion's characters, as the characters ask for them
// (searches count them, a character looks at them, a thrown object is aimed
// at the player). Which characters they are belongs to the player object
// and the companion's work, which install the answers as they are made;
// without them there is no player object's character and no companion.
//
// Thread rules: update thread only.
#pragma once

namespace Character {

class CharacterObject;

using PartyMemberSource = CharacterObject* (*)();

void SetPlayerObjectSource(PartyMemberSource source);
void SetCompanionSource(PartyMemberSource source);

// The character that carries the player object; null while there is none.
CharacterObject* GetPlayerObjectCharacter();
// Null while there is none.
CharacterObject* GetCompanionCharacter();

}  // namespace Character
