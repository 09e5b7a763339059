#include "qmgl/core/file/file_system.h"

#include <cstdint>
#include <new>

namespace qmgl {
namespace {
constexpr uint32_t kBlockAlignment = 64;  // the object starts on a 64-byte boundary
}

uint32_t CFileSystem::GetRequiredSize(const S_FILE_SYSTEM_PARAM* /*params*/)
{
    return static_cast<uint32_t>(sizeof(CFileSystem)) + kBlockAlignment;
}

int32_t CFileSystem::Create(CFileSystem** out, const S_FILE_SYSTEM_PARAM* params, void* block,
                            uint32_t blockSize)
{
    if (out == nullptr || block == nullptr || params == nullptr ||
        blockSize < GetRequiredSize(params))
        return -1;
    *out = nullptr;
    const auto address = reinterpret_cast<uintptr_t>(block);
    const uintptr_t aligned = (address + kBlockAlignment - 1) & ~uintptr_t{kBlockAlignment - 1};
    auto* fileSystem = new (reinterpret_cast<void*>(aligned)) CFileSystem;
    fileSystem->m_block = block;
    fileSystem->m_state = 1;
    *out = fileSystem;
    return 0;
}

void* CFileSystem::Destroy(CFileSystem* fileSystem)
{
    if (fileSystem == nullptr)
        return nullptr;
    void* block = fileSystem->m_block;
    fileSystem->~CFileSystem();
    return block;
}

}  // namespace qmgl
