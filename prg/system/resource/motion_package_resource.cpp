#include "system/resource/motion_package_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/camera_track.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "system/resource/package_image.h"

namespace System {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kMotionTag{kPackageTagCategory, 0};

}  // namespace

MotionPackageResource::MotionPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<NonGraphicsResource>(path, allocator)
{
}

MotionPackageResource::~MotionPackageResource()
{
    ReleaseCameraMotions();
    if (m_nameIndexCopy != nullptr)
        m_nameIndexAllocator->Free(m_nameIndexCopy);
    ReleaseAnimations();
}

const ModelMotionData* MotionPackageResource::GetCameraMotionTable()
{
    if (m_cameraElements != nullptr)
        return &m_cameraTable;
    const uint64_t n = GetAnimationCount();
    if (n == 0 || m_nameIndex.slotCount == 0 || m_allocator == nullptr)
        return nullptr;
    void* views = m_allocator->AllocateAligned(n * sizeof(qmgl::CG1ACameraAnimation),
                                               alignof(qmgl::CG1ACameraAnimation), &kMotionTag);
    void* elements = views != nullptr ? m_allocator->AllocateAligned(n * sizeof(void*), alignof(void*), &kMotionTag)
                                      : nullptr;
    if (elements == nullptr) {
        if (views != nullptr)
            m_allocator->Free(views);
        return nullptr;
    }
    m_cameraViews = static_cast<qmgl::CG1ACameraAnimation*>(views);
    m_cameraElements = static_cast<void**>(elements);
    m_cameraAllocator = m_allocator;
    for (uint64_t i = 0; i < n; ++i) {
        // An animation the package could not read is no camera motion.
        qmgl::CG1ACameraAnimation* view = ::new (&m_cameraViews[i]) qmgl::CG1ACameraAnimation(m_animations[i]);
        m_cameraElements[i] = m_animations[i] != nullptr ? static_cast<qmgl::ICameraAnimation*>(view) : nullptr;
    }
    m_cameraTable.table = m_nameIndex;
    m_cameraTable.strings = qmx::data::NameIndexTable::GetDataAfterSlots(m_nameIndex);
    m_cameraTable.elements = m_cameraElements;
    m_cameraTable.elementCount = n;
    return &m_cameraTable;
}

void MotionPackageResource::ReleaseCameraMotions()
{
    if (m_cameraElements == nullptr)
        return;
    const uint64_t n = m_cameraTable.elementCount;
    for (uint64_t i = 0; i < n; ++i)
        m_cameraViews[i].~CG1ACameraAnimation();
    m_cameraAllocator->Free(m_cameraElements);
    m_cameraAllocator->Free(m_cameraViews);
    m_cameraViews = nullptr;
    m_cameraElements = nullptr;
    m_cameraTable = ModelMotionData{};
}

void MotionPackageResource::Parse()
{
    if (!TakeImage())
        return;
    ReleaseCameraMotions();
    ReleaseAnimations();
    PackageItemTable items;
    if (!ReadPackageItems(image, size, &items)) {
        FreeImage();
        return;
    }
    const uint64_t n = items.count;
    void* memory = n > 0 ? m_allocator->AllocateAlignedCleared(n * sizeof(qmgl::CG1AAnimation*),
                                                                alignof(qmgl::CG1AAnimation*), &kMotionTag)
                         : nullptr;
    if (memory != nullptr) {
        m_animations = static_cast<qmgl::CG1AAnimation**>(memory);
        m_animationsEnd = m_animations + n;
        m_animationAllocator = m_allocator;
        for (uint32_t i = 0; i < items.count; ++i) {
            const PackageRange item = GetPackageItem(items, i);
            if (item.data == nullptr)
                continue;
            qmgl::CByteArrayInputStream stream;
            stream.Open(item.data, 0, item.size);
            m_animations[i] = qmgl::LoadG1AAnimation(&stream, m_allocator);
        }
    }
    const PackageRange names = GetPackageNameIndex(image, size, ReadPackageWord(image + kPackageNameIndexWord));
    if (names.data != nullptr) {
        auto* copy = static_cast<uint8_t*>(m_allocator->AllocateAligned(names.size, 16, &kMotionTag));
        if (copy != nullptr) {
            std::memcpy(copy, names.data, names.size);
            if (m_nameIndexCopy != nullptr)
                m_nameIndexAllocator->Free(m_nameIndexCopy);
            m_nameIndexCopy = copy;
            m_nameIndexAllocator = m_allocator;
            m_nameIndex = qmx::data::NameIndexTable::FromData(copy, names.size);
        }
    }
    FreeImage();
}

void MotionPackageResource::ReleaseAnimations()
{
    if (m_animations == nullptr)
        return;
    for (qmgl::CG1AAnimation** animation = m_animationsEnd; animation != m_animations;) {
        --animation;
        if (*animation != nullptr)
            (*animation)->ReleaseReference();
    }
    m_animationAllocator->Free(m_animations);
    m_animations = nullptr;
    m_animationsEnd = nullptr;
}

}  // namespace System
