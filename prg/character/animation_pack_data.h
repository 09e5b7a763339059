// Animation::AnimationPackData: the pack record of a character's animation
// pack (".anmpk"), built over the loaded image by the parse step of its file
// resource, allocated from that resource's allocator and destroyed with it.
// The image stays loaded while the resource lives. This build keeps the
// image as the pack's data; the motion table and parameter rows come with
// the animation layer, which reads them in Build.
#pragma once
#include <cstdint>

#include "system/file_data_resource.h"

namespace Animation {

class AnimationPackData {
public:
    // Views the image [data, data + size); nothing is copied.
    void Build(const uint8_t* data, uint64_t size)
    {
        m_data = data;
        m_size = size;
    }
    const uint8_t* GetData() const { return m_data; }
    uint64_t GetSize() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

}  // namespace Animation

namespace System {

// The pack of the last parse, or null (before set-up, after a failed load,
// or when its record could not be allocated).
template <>
inline Animation::AnimationPackData* FileDataResource<Animation::AnimationPackData>::GetProduct()
    const
{
    return static_cast<Animation::AnimationPackData*>(m_product);
}

template <>
inline void FileDataResource<Animation::AnimationPackData>::DestroyProduct()
{
    auto* pack = static_cast<Animation::AnimationPackData*>(m_product);
    m_product = nullptr;
    if (pack == nullptr)
        return;
    pack->~AnimationPackData();
    m_productAllocator->Free(pack);
}

template <>
inline void FileDataResource<Animation::AnimationPackData>::ParseProduct()
{
    DestroyProduct();
    void* memory = m_allocator != nullptr
                       ? m_allocator->AllocateAligned(sizeof(Animation::AnimationPackData),
                                                      alignof(Animation::AnimationPackData),
                                                      &qmgl::kDefaultTag)
                       : nullptr;
    if (memory == nullptr) {
        OnAllocationFailure();
        return;
    }
    auto* pack = ::new (memory) Animation::AnimationPackData();
    pack->Build(image, size);
    m_product = pack;
    m_productAllocator = m_allocator;
}

}  // namespace System
