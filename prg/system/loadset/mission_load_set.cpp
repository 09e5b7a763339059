#include "system/loadset/mission_load_set.h"

#include "layout/message/msg_data_resource.h"
#include "layout/message/msg_manager.h"
#include "sound/se/se_bank_resource.h"
#include "sound/se/se_resource_manager.h"
#include "system/resource/file_data_resource.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_slots.h"

namespace {

using namespace System;

const int32_t kMissionSlots[6] = {kSlotStoryData,  kSlotFirstMessage,  kSlotSecondMessage,
                                  kSlotThirdMessage, kSlotFourthMessage, kSlotSeBank};

int32_t InTextLanguage(int32_t fileIndex)
{
    return Message::MsgManager::GetLocalizedFileIndex(fileIndex);
}

}  // namespace

MissionLoadSet::MissionLoadSet(int32_t index, int32_t instance, int32_t story, int32_t narration,
                               int32_t trapMessages, int32_t objectMessages, int32_t trapMovieMessages,
                               int32_t seBank)
    : FileListLoadSet(index, instance,
                      {story, InTextLanguage(narration), InTextLanguage(trapMessages), InTextLanguage(objectMessages),
                       InTextLanguage(trapMovieMessages), seBank},
                      kMissionSlots)
{
}

MissionLoadSet::MissionLoadSet(int32_t index, int32_t instance)
    : MissionLoadSet(index, instance, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile)
{
}

void MissionLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kStory:
            CreateLoadSetFile<FileDataResource<void>>(file, path, allocator, true);
            break;
        case kSeBank:
            CreateLoadSetFile<Sound::SeBankResource>(file, path, allocator, false);
            break;
        default:
            CreateLoadSetFile<Message::MsgDataResource>(file, path, allocator, false);
            break;
        }
    });
}

void MissionLoadSet::OnPublished()
{
    const LoadSetFile& bank = m_files[kSeBank];
    if (bank.resource != nullptr)
        Sound::SeResourceManager::GetInstance()->RegisterBank(kMissionBankCategory, kMissionBankSlot, bank.fileIndex,
                                                              static_cast<Sound::SeBankResource*>(bank.jobObject));
}

void MissionLoadSet::OnRelease()
{
    // Also before ready: the pair is cleared whenever a bank was held.
    if (m_files[kSeBank].resource != nullptr)
        Sound::SeResourceManager::GetInstance()->UnregisterBank(kMissionBankCategory, kMissionBankSlot);
}
