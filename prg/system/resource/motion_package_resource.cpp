#include "system/resource/motion_package_resource.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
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
    if (m_nameIndexCopy != nullptr)
        m_nameIndexAllocator->Free(m_nameIndexCopy);
    ReleaseAnimations();
}

void MotionPackageResource::Parse()
{
    if (!TakeImage())
        return;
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
