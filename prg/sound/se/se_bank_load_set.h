// Sound-effect banks and sound layouts as load-set resources
// (System::LoadSetResourceKind): how their files are made and named, what
// the sound-effect manager does with a bank while its set publishes it, and
// the lookup of a set chain's bank slot.
//   kCharacterSeBank  the file index is a bank number: the file is the one
//                     GetSeBankFileIndex names; registered under the number
//   kZoneSeBank       the file index goes through SubstituteVoiceBank first
//   kMissionSeBank    held as the mission bank (kMissionBankRow, slot 0)
//   kSoundLayout      a SoundLayoutResource
#pragma once
#include <cstdint>

class LoadSet;

namespace Sound {

class SeBankResource;

// The slot of kMissionBankRow that a mission set's bank takes.
constexpr int32_t kMissionBankSlot = 0;

void RegisterLoadSetResources();

// The sound-effect bank of the set's chain (the first set of it that
// publishes one), or null.
SeBankResource* FindSeBankInChain(const LoadSet& set);

}  // namespace Sound
