// System::MotionPackageResource: a motion package (".gapk", G1A animations
// and an optional name index) read by a resource loader and set up on the
// update thread. The layout is the item table of system/package_image.h;
// item i is animation i, and the header word at byte 40 names the NID1
// index of the animations. After the parse step the image is gone; the
// animations and the index copy live in the resource's allocator.
//
// A malformed header (a count without an offset table, tables outside the
// image) builds nothing; an item outside the image gives a null animation.
//
// Thread rules: the parse step and the destructor run on the update thread.
#pragma once
#include <cstdint>

#include "qmx/data/name_index_table.h"
#include "system/resource/file_backed_resource.h"

namespace qmgl {
class CG1AAnimation;
}

namespace System {

class MotionPackageResource final : public FileBackedResource<NonGraphicsResource> {
public:
    MotionPackageResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~MotionPackageResource() override;

    void Parse() override;

    uint64_t GetAnimationCount() const { return static_cast<uint64_t>(m_animationsEnd - m_animations); }
    qmgl::CG1AAnimation* GetAnimation(uint64_t index) const
    {
        return index < GetAnimationCount() ? m_animations[index] : nullptr;
    }
    const qmx::data::NameIndexTable& GetNameIndex() const { return m_nameIndex; }

private:
    void ReleaseAnimations();

    qmgl::CG1AAnimation** m_animations = nullptr;
    qmgl::CG1AAnimation** m_animationsEnd = nullptr;
    qmgl::IMemoryAllocator* m_animationAllocator = nullptr;
    qmx::data::NameIndexTable m_nameIndex;
    uint8_t* m_nameIndexCopy = nullptr;
    qmgl::IMemoryAllocator* m_nameIndexAllocator = nullptr;
};

}  // namespace System
