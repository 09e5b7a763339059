// MissionLoadSet: the story data of one mission (sets 890 to 943), up to four
// message files in the text language current at construction, and an
// optional sound-effect bank (LoadSetResourceKind::kMissionSeBank), which
// the sound side holds as the mission bank from the moment the set is ready
// until it releases its resources.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class MissionLoadSet final : public System::FileListLoadSet<6> {
public:
    enum File : int32_t { kStory, kNarration, kTrapMessages, kObjectMessages, kTrapMovieMessages, kSeBank };

    // The four message indices name the Japanese folder's files; each is
    // replaced, once, by the same file of the current text language.
    MissionLoadSet(int32_t index, int32_t instance, int32_t story, int32_t narration, int32_t trapMessages,
                   int32_t objectMessages, int32_t trapMovieMessages, int32_t seBank);
    MissionLoadSet(int32_t index, int32_t instance);

    // Every file's resource takes `allocator` (the story image too).
    void Load(qmgl::IMemoryAllocator* allocator);

private:
    void OnPublished() override;
    void OnRelease() override;
};
