#include "system/resource/file/file_data.h"

#include <cstring>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/file/file_handle.h"

namespace System {

FileData::FileData()
    : path{},
      image(nullptr),
      imageAllocator(nullptr),
      fileHandle(nullptr),
      size(0),
      offset(0),
      ownAllocator(false),
      kindWord(kFileDataKindWord),
      alignment(kFileDataDefaultAlignment),
      nulTerminate(false)
{
}

FileData::~FileData()
{
    FreeImage();
    if (fileHandle != nullptr)
        qmgl::CSafeResource::Release(fileHandle);
    fileHandle = nullptr;
}

void FileData::FreeImage()
{
    if (image != nullptr && imageAllocator != nullptr)
        imageAllocator->Free(image);
    image = nullptr;
    imageAllocator = nullptr;
}

bool FileData::SetDefaults(const char* newPath)
{
    FreeImage();
    if (fileHandle != nullptr)
        qmgl::CSafeResource::Release(fileHandle);
    fileHandle = nullptr;
    std::memset(path, 0, sizeof(path));
    size = 0;
    offset = 0;
    ownAllocator = false;
    kindWord = kFileDataKindWord;
    alignment = kFileDataDefaultAlignment;
    nulTerminate = false;
    // The path is measured within its bound before anything is copied.
    const size_t length = newPath != nullptr ? strnlen(newPath, kFileDataPathLength + 1) : 0;
    if (newPath == nullptr || length > kFileDataPathLength) {
        readResult.store(kFileReadBadPath, std::memory_order_release);
        return false;
    }
    std::memcpy(path, newPath, length);
    readResult.store(kFileReadNone, std::memory_order_release);
    return true;
}

bool FileData::Initialize(const char* newPath)
{
    if (!SetDefaults(newPath))
        return false;
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    qmgl::CFileSystem* fileSystem = context != nullptr ? context->GetFileSystem() : nullptr;
    qmgl::S_FILE_INFO info;
    if (fileSystem != nullptr && fileSystem->GetFileInfo(path, &info) == 0)
        size = info.size;
    return true;
}

bool FileData::Initialize(const char* newPath, uint64_t newOffset, uint64_t newSize)
{
    const bool accepted = SetDefaults(newPath);
    offset = newOffset;
    size = newSize;
    return accepted;
}

}  // namespace System
