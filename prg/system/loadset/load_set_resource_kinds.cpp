#include "system/loadset/load_set_resource_kinds.h"

#include "qmgl/core/resource.h"
#include "system/loadset/load_set_files.h"

namespace System {
namespace {

LoadSetResourceKindOps g_kinds[kLoadSetResourceKindCount];

// Null for a value outside the enumeration (a kind is never read from data,
// but a stray cast must not index past the table).
LoadSetResourceKindOps* Find(LoadSetResourceKind kind)
{
    const int32_t at = static_cast<int32_t>(kind);
    return at >= 0 && at < kLoadSetResourceKindCount ? &g_kinds[at] : nullptr;
}

}  // namespace

void SetLoadSetResourceKind(LoadSetResourceKind kind, const LoadSetResourceKindOps& ops)
{
    if (LoadSetResourceKindOps* slot = Find(kind))
        *slot = ops;
}

void SetLoadSetResourceCreator(LoadSetResourceKind kind, LoadSetResourceCreator create)
{
    LoadSetResourceKindOps ops;
    ops.create = create;
    SetLoadSetResourceKind(kind, ops);
}

const LoadSetResourceKindOps& GetLoadSetResourceKind(LoadSetResourceKind kind)
{
    static const LoadSetResourceKindOps kNone;
    const LoadSetResourceKindOps* ops = Find(kind);
    return ops != nullptr ? *ops : kNone;
}

void CreateLoadSetFileOfKind(LoadSetResourceKind kind, LoadSetFile* file, qmgl::IMemoryAllocator* allocator,
                             LoadSetFile* partner)
{
    const LoadSetResourceKindOps& ops = GetLoadSetResourceKind(kind);
    if (ops.create != nullptr) {
        ops.create(file, allocator, partner);
        return;
    }
    if (file->resource != nullptr)
        qmgl::CSafeResource::Release(file->resource);
    file->resource = nullptr;
    file->jobObject = nullptr;
}

void NotifyLoadSetFilePublished(LoadSetResourceKind kind, const LoadSetFile& file)
{
    const LoadSetResourceKindOps& ops = GetLoadSetResourceKind(kind);
    if (file.resource != nullptr && ops.published != nullptr)
        ops.published(file);
}

void NotifyLoadSetFileReleased(LoadSetResourceKind kind, const LoadSetFile& file)
{
    const LoadSetResourceKindOps& ops = GetLoadSetResourceKind(kind);
    if (file.resource != nullptr && ops.released != nullptr)
        ops.released(file);
}

}  // namespace System
