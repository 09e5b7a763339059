// The file-load job of a resource class: the four job operations of
// System::ResourceLoader for a class T that derives from
// System::NonGraphicsResource (set up on the update side) or
// System::GraphicsResource (set up on the render side) and from
// System::FileData. Include this where a class's jobs are queued.
#pragma once
#include "system/resource/file/file_data.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace System {
namespace file_load_job_detail {

inline void PushSetupOf(NonGraphicsResource* resource)
{
    ResourceSetupQueue::PushDataSetup(resource);
}
inline void PushSetupOf(GraphicsResource* resource)
{
    ResourceSetupQueue::PushGraphicsSetup(resource);
}

// A class that declares `kStreamsetSetup` is set up by the stream-set
// manager instead of the update side.
template <class T>
void PushSetup(void* resource)
{
    if constexpr (requires { T::kStreamsetSetup; })
        ResourceSetupQueue::PushStreamsetSetup(static_cast<T*>(resource));
    else
        PushSetupOf(static_cast<T*>(resource));
}

template <class T>
FileData* FileDataOf(void* resource)
{
    return static_cast<T*>(resource);
}

template <class T>
qmgl::CSafeResource* CountedOf(void* resource)
{
    return static_cast<T*>(resource);
}

}  // namespace file_load_job_detail

template <class T>
bool ResourceLoader::StartLoad(void* resource, ResourceLoader* loader, bool smallBuffer)
{
    T* object = static_cast<T*>(resource);
    const LoadRequest request{resource,
                              object,
                              object,
                              object->GetAllocator(),
                              OperationsOf<T>(),
                              &file_load_job_detail::PushSetup<T>,
                              !requires { T::kStreamsetSetup; }};
    return loader->StartFileLoad(request, smallBuffer);
}

template <class T>
void ResourceLoader::CancelJob(void* resource, ResourceLoader* loader)
{
    static_cast<T*>(resource)->SetCancelled();
    loader->CancelRequestsOf(resource);
}

template <class T>
void ResourceLoader::FinishJob(void* resource)
{
    T* object = static_cast<T*>(resource);
    FinishFileLoad(object, object);
}

template <class T>
const FileJobOperations* ResourceLoader::OperationsOf()
{
    static constexpr FileJobOperations operations{&StartLoad<T>, &CancelJob<T>, &FinishJob<T>,
                                                  &file_load_job_detail::FileDataOf<T>,
                                                  &file_load_job_detail::CountedOf<T>};
    return &operations;
}

}  // namespace System
