#include "system/loadset/load_set_files.h"

#include "qmgl/core/file/load_report.h"
#include "qmgl/core/resource.h"

namespace System {

const char* LoadSetFilePath(int32_t fileIndex)
{
    const ContentFileRecord* record = CFileSearchBuffer::FindFile(fileIndex);
    if (record == nullptr || record->path == nullptr || record == CFileSearchBuffer::GetEmptyRecord()) {
        qmgl::ReportLookUpFailed("content file", fileIndex, "the content file table");
        return "";
    }
    return record->path;
}

bool AreLoadSetFilesSetUp(const LoadSetFile* files, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const LoadSetFile& file = files[i];
        if (file.resource != nullptr && !file.isSetUp(file.jobObject))
            return false;
    }
    return true;
}

void CancelLoadSetFiles(LoadSetFile* files, int32_t count)
{
    ResourceLoader* loader = ResourceLoader::Get(0);
    if (loader == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        if (files[i].resource != nullptr)
            loader->CancelJobs(files[i].jobObject, files[i].operations);
    }
}

namespace {

void ReleaseFile(LoadSetFile* file)
{
    qmgl::CSafeResource* resource = file->resource;
    file->resource = nullptr;
    file->jobObject = nullptr;
    if (resource != nullptr)
        qmgl::CSafeResource::Release(resource);
}

}  // namespace

void ReleaseLoadSetFiles(LoadSetFile* files, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        ReleaseFile(&files[i]);
}

void ReleaseLoadSetFilesBackward(LoadSetFile* files, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i)
        ReleaseFile(&files[i]);
}

}  // namespace System
