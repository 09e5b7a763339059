// System::FileDataResource<T>: a data resource (set up on the update side)
// whose file image, read by a resource loader, is parsed into a product T.
//
// The parse step runs only on a complete image: when the descriptor says the
// open, seek or read failed or came up short, the image is freed and the
// resource counts as failed (IsFailed), so a load set still becomes ready
// but never hands on unfilled bytes.
//
// Products of this header: `void` (the raw image is the data) and
// `System::DataPack*` (a data pack, used as the image itself). Other
// products specialise ParseProduct and DestroyProduct beside their type.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace System {

// A pack of game data used in place from its file image.
class DataPack;

template <class T>
class FileDataResource final : public FileBackedResource<NonGraphicsResource> {
public:
    FileDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : FileBackedResource<NonGraphicsResource>(path, allocator)
    {
    }
    ~FileDataResource() override { DestroyProduct(); }

    void Parse() override
    {
        if (TakeImage())
            ParseProduct();
    }

    // The loaded image (null before set-up or after a failure) and its size.
    const uint8_t* GetData() const { return IsSetUp() && IsLoaded() ? image : nullptr; }
    uint64_t GetDataSize() const { return GetData() != nullptr ? size : 0; }
    // The parsed product, for the products that build one.
    T* GetProduct() const;

private:
    void ParseProduct();
    void DestroyProduct();

    // A product built by the parse step, and the allocator it goes back to.
    void* m_product = nullptr;
    qmgl::IMemoryAllocator* m_productAllocator = nullptr;
};

// The raw image is the data: nothing to build or to destroy, no product.
template <>
inline void FileDataResource<void>::ParseProduct()
{
}
template <>
inline void FileDataResource<void>::DestroyProduct()
{
}
template <>
inline void FileDataResource<DataPack*>::ParseProduct()
{
}
template <>
inline void FileDataResource<DataPack*>::DestroyProduct()
{
}

}  // namespace System
