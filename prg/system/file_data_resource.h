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

#include "system/file_data.h"
#include "system/file_load_job.h"
#include "system/resource_bases.h"

namespace System {

// A pack of game data used in place from its file image.
class DataPack;

template <class T>
class FileDataResource final : public NonGraphicsResource, public FileData {
public:
    // `allocator`: where products go, and the image too once the
    // own-allocator flag is set. An over-long path gives a resource whose
    // load fails (see FileData::Initialize).
    FileDataResource(qmgl::IMemoryAllocator* allocator, const char* path)
        : NonGraphicsResource(allocator)
    {
        Initialize(path);
    }
    ~FileDataResource() override { DestroyProduct(); }

    void Parse() override
    {
        if (!IsLoaded()) {
            FreeImage();
            return;
        }
        ParseProduct();
    }

    // Set up, but the file did not arrive whole.
    bool IsFailed() const { return IsSetUp() && !IsLoaded(); }
    // The loaded image (null before set-up or after a failure) and its size.
    const uint8_t* GetData() const { return IsSetUp() && IsLoaded() ? image : nullptr; }
    uint64_t GetDataSize() const { return GetData() != nullptr ? size : 0; }

private:
    void ParseProduct();
    void DestroyProduct();
};

// The raw image is the data: nothing to build or to destroy.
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
