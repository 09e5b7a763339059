// System::FileBackedResource<Base>: a resource of the setup queue
// (Base = System::NonGraphicsResource or System::GraphicsResource) whose
// file image comes from a resource loader through its System::FileData part.
// It gives the resource classes of the load sets their common shape: made
// from (path, allocator), the descriptor initialised from the path, and a
// parse step that trusts the image only when the whole file arrived.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/resource/file/file_data.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_bases.h"

namespace System {

template <class Base>
class FileBackedResource : public Base, public FileData {
public:
    // `allocator`: where the products go (and the image, with the
    // own-allocator flag). An over-long path makes the load fail.
    FileBackedResource(const char* path, qmgl::IMemoryAllocator* allocator) : Base(allocator)
    {
        Initialize(path);
    }

    // Set up, but the file did not arrive whole.
    bool IsFailed() const { return this->IsSetUp() && !IsLoaded(); }

protected:
    // For parse steps: true when the image holds the whole file; otherwise
    // the image is freed, so that nothing reads unfilled bytes.
    bool TakeImage()
    {
        if (IsLoaded())
            return true;
        FreeImage();
        return false;
    }

    // For text formats: runs parse(text) over the whole image as a
    // terminated text (only the bytes that arrived, whether the file ends in
    // a zero or not), then lets the image go.
    template <class Parse>
    void ParseImageText(Parse&& parse)
    {
        if (!TakeImage())
            return;
        if (image != nullptr) {
            const std::string text(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
            parse(text.c_str());
        }
        FreeImage();
    }
};

}  // namespace System
