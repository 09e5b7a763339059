// The creation of a load-set file for a resource class T (system/load_set_files.h);
// included by the kinds' sources and by the modules that register resource
// kinds (system/loadset/load_set_resource_kinds.h).
#pragma once
#include "system/resource/file/file_load_job.h"
#include "system/loadset/load_set_files.h"

namespace System {

template <class T, class... Extra>
void CreateLoadSetFile(LoadSetFile* file, const char* path, qmgl::IMemoryAllocator* allocator,
                       bool ownAllocator, Extra... extra)
{
    if (file->resource != nullptr)
        qmgl::CSafeResource::Release(file->resource);
    file->resource = nullptr;
    file->jobObject = nullptr;
    T* resource = NewResource<T>(path, allocator, extra...);
    if (resource == nullptr)
        return;
    resource->ownAllocator = ownAllocator;
    ResourceLoader* loader = ResourceLoader::Get(0);
    if (loader == nullptr || !loader->Queue(resource)) {
        qmgl::CSafeResource::Release(resource);
        return;
    }
    // The creation reference becomes the set's.
    file->resource = resource;
    file->jobObject = resource;
    file->operations = ResourceLoader::OperationsOf<T>();
    file->isSetUp = [](const void* object) { return static_cast<const T*>(object)->IsSetUp(); };
}

// A resource kind's creator for a class T made from the file's own path
// (LoadSetResourceKindOps::create), with `kOwnAllocator` as its
// ownAllocator flag.
template <class T, bool kOwnAllocator>
void CreateLoadSetFileFromPath(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile* /*partner*/)
{
    CreateLoadSetFile<T>(file, LoadSetFilePath(file->fileIndex), allocator, kOwnAllocator);
}

}  // namespace System
