// System::LoadSetFile and its helpers: the files of a load-set kind. Each
// file is an owning reference to its resource, kept with what the set needs
// to ask, cancel and release the resource without knowing its class. The
// kinds (character, common, item, ...) hold one array of these in their file
// order and use the helpers for the shape they share.
//
// Thread rules: update thread only, like the load sets.
#pragma once
#include <cstdint>

#include "system/file/content_file_table.h"
#include "system/file/file_search_buffer.h"
#include "system/resource/resource_loader.h"

namespace qmgl {
class CSafeResource;
class IMemoryAllocator;
}  // namespace qmgl

namespace System {

struct LoadSetFile {
    qmgl::CSafeResource* resource = nullptr;  // one reference; null: absent
    void* jobObject = nullptr;                // the resource as its job names it
    const FileJobOperations* operations = nullptr;
    bool (*isSetUp)(const void* jobObject) = nullptr;
    int32_t fileIndex = static_cast<int32_t>(kNoFileIndex);
};

// The content path of a file index ("(none)" for an index the table lacks).
const char* LoadSetFilePath(int32_t fileIndex);

// Makes the resource of `file` from its path and `allocator` and queues its
// job on the first loader; a resource held before is released. When the
// object cannot be made, or its job cannot be queued, the file stays
// absent (null): a resource that no job would ever load would keep its set
// from ever becoming ready.
// `extra`: further constructor arguments after (path, allocator).
template <class T, class... Extra>
void CreateLoadSetFile(LoadSetFile* file, const char* path, qmgl::IMemoryAllocator* allocator,
                       bool ownAllocator, Extra... extra);

// True when every present file's resource has been set up.
bool AreLoadSetFilesSetUp(const LoadSetFile* files, int32_t count);
// Cancels every present file's jobs on the first loader (queued requests
// and pending jobs); the references stay.
void CancelLoadSetFiles(LoadSetFile* files, int32_t count);
// Clears and releases every present file, first to last.
void ReleaseLoadSetFiles(LoadSetFile* files, int32_t count);
// Clears and releases every present file, last to first (destructors).
void ReleaseLoadSetFilesBackward(LoadSetFile* files, int32_t count);

}  // namespace System
