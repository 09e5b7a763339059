#include "system/loadset/mission_load_set.h"

#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"

namespace {

using namespace System;

const int32_t kMissionSlots[6] = {kSlotStoryData,  kSlotFirstMessage,  kSlotSecondMessage,
                                  kSlotThirdMessage, kSlotFourthMessage, kSlotSeBank};

int32_t InTextLanguage(int32_t fileIndex)
{
    return LocalizedMessageFile(fileIndex);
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
            CreateLoadSetFileOfKind(LoadSetResourceKind::kMissionSeBank, file, allocator);
            break;
        default:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kMessageData, file, allocator);
            break;
        }
    });
}

void MissionLoadSet::OnPublished()
{
    NotifyLoadSetFilePublished(LoadSetResourceKind::kMissionSeBank, m_files[kSeBank]);
}

void MissionLoadSet::OnRelease()
{
    // Also before ready: the mission bank is cleared whenever a bank was held.
    NotifyLoadSetFileReleased(LoadSetResourceKind::kMissionSeBank, m_files[kSeBank]);
}
