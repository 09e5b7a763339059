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
#include "system/resource/file/file_backed_resource.h"
#include "system/resource/model_motion_data.h"

namespace qmgl {
class CG1AAnimation;
class CG1ACameraAnimation;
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
    // The package's animations as camera motions found by name (a
    // character's second motion package holds its camera motions), built
    // at the first call from the resource's allocator and kept with the
    // animations; null before the parse, without a name index or when the
    // allocator is out of memory. Update thread.
    const ModelMotionData* GetCameraMotionTable();

private:
    void ReleaseAnimations();
    void ReleaseCameraMotions();

    qmgl::CG1AAnimation** m_animations = nullptr;
    qmgl::CG1AAnimation** m_animationsEnd = nullptr;
    qmgl::IMemoryAllocator* m_animationAllocator = nullptr;
    qmx::data::NameIndexTable m_nameIndex;
    uint8_t* m_nameIndexCopy = nullptr;
    qmgl::IMemoryAllocator* m_nameIndexAllocator = nullptr;
    // The camera views of the animations and the element array over them.
    qmgl::CG1ACameraAnimation* m_cameraViews = nullptr;
    void** m_cameraElements = nullptr;
    qmgl::IMemoryAllocator* m_cameraAllocator = nullptr;
    ModelMotionData m_cameraTable;
};

}  // namespace System
