// Rtm::RtmMotionPackResource: the animations of one cutscene event
// ("_Motion.motpack"), which its object, camera and stage-motion keys name
// by index. The file is a counted offset table whose entry i is a whole
// G1A animation file; entries may lie anywhere in the file. The parse step
// reads every entry into an animation of the resource's allocator and
// lets the image go; the pack is each animation's only owner.
//
// Nothing is trusted: the count is limited to the table pairs the image
// holds, an entry outside the image or refused by the animation reader
// leaves a null motion, and a failed slot-array allocation leaves none.
//
// Thread rules: parse, reads and destruction on the update thread.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CG1AAnimation;
}

namespace Rtm {

class RtmMotionPackResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    RtmMotionPackResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~RtmMotionPackResource() override;

    void Parse() override;

    uint32_t GetMotionCount() const { return m_count; }
    // Null for an index at or past the count and for a refused entry.
    qmgl::CG1AAnimation* GetMotion(uint32_t index) const { return index < m_count ? m_motions[index] : nullptr; }

private:
    // Drops the motions last-first and frees the slot array.
    void ReleaseMotions();

    qmgl::CG1AAnimation** m_motions = nullptr;
    uint32_t m_count = 0;
    qmgl::IMemoryAllocator* m_motionsAllocator = nullptr;
};

}  // namespace Rtm
