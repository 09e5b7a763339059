// The points where the file system consults its caches. Until the caches are
// built nothing is cached: lookups find nothing, stores and drops do nothing.
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"

namespace qmgl {

uint64_t CFileSystem::ReadCacheLookup(CHandle* /*handle*/, uint64_t /*offset*/, void* /*buffer*/,
                                      uint64_t /*count*/)
{
    return 0;
}

void CFileSystem::ReadCacheStore(CHandle* /*handle*/, uint64_t /*offset*/, const void* /*data*/,
                                 uint64_t /*count*/, bool /*written*/)
{
}

void CFileSystem::CacheDropFile(CMount* /*mount*/, const char16_t* /*relative*/)
{
}

void CFileSystem::CacheDropMount(CMount* /*mount*/)
{
}

void CFileSystem::MirrorTurn(CDriveThread* /*thread*/)
{
}

}  // namespace qmgl
