#include "sound/se/se_bank_load_set.h"

#include "sound/se/se_bank_resource.h"
#include "sound/se/se_resource_manager.h"
#include "sound/sound_layout_resource.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"

namespace Sound {
namespace {

using System::LoadSetFile;
using System::LoadSetResourceKind;
using System::LoadSetResourceKindOps;

SeBankResource* BankOf(const LoadSetFile& file)
{
    return static_cast<SeBankResource*>(file.jobObject);
}

void CreateBankOfNumber(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile*)
{
    System::CreateLoadSetFile<SeBankResource>(file, System::LoadSetFilePath(GetSeBankFileIndex(file->fileIndex)),
                                              allocator, false);
}

void CreateZoneBank(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile*)
{
    // The substitution comes first: the path is the substituted bank's.
    file->fileIndex = SubstituteVoiceBank(file->fileIndex);
    System::CreateLoadSetFile<SeBankResource>(file, System::LoadSetFilePath(file->fileIndex), allocator, false);
}

void RegisterCharacterBank(const LoadSetFile& file)
{
    SeResourceManager::GetInstance()->RegisterBank(file.fileIndex, BankOf(file));
}

void UnregisterCharacterBank(const LoadSetFile& file)
{
    SeResourceManager::GetInstance()->UnregisterBank(file.fileIndex, BankOf(file));
}

void RegisterMissionBank(const LoadSetFile& file)
{
    SeResourceManager::GetInstance()->RegisterBank(kMissionBankRow, kMissionBankSlot, file.fileIndex, BankOf(file));
}

void UnregisterMissionBank(const LoadSetFile&)
{
    SeResourceManager::GetInstance()->UnregisterBank(kMissionBankRow, kMissionBankSlot);
}

}  // namespace

void RegisterLoadSetResources()
{
    LoadSetResourceKindOps character;
    character.create = &CreateBankOfNumber;
    character.published = &RegisterCharacterBank;
    character.released = &UnregisterCharacterBank;
    System::SetLoadSetResourceKind(LoadSetResourceKind::kCharacterSeBank, character);

    LoadSetResourceKindOps zone;
    zone.create = &CreateZoneBank;
    System::SetLoadSetResourceKind(LoadSetResourceKind::kZoneSeBank, zone);

    LoadSetResourceKindOps mission;
    mission.create = &System::CreateLoadSetFileFromPath<SeBankResource, false>;
    mission.published = &RegisterMissionBank;
    mission.released = &UnregisterMissionBank;
    System::SetLoadSetResourceKind(LoadSetResourceKind::kMissionSeBank, mission);

    LoadSetResourceKindOps layout;
    layout.create = &System::CreateLoadSetFileFromPath<SoundLayoutResource, false>;
    System::SetLoadSetResourceKind(LoadSetResourceKind::kSoundLayout, layout);
}

SeBankResource* FindSeBankInChain(const LoadSet& set)
{
    return set.FindInChain<SeBankResource>(System::kSlotSeBank);
}

}  // namespace Sound
