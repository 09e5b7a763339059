// The engine file system: lives entirely inside one block its creator
// allocates, and hands the block back when destroyed.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_system_param.h"

namespace qmgl {

class CFileSystem {
public:
    // Bytes of the block to allocate for these parameters.
    static uint32_t GetRequiredSize(const S_FILE_SYSTEM_PARAM* params);

    // Builds the file system in the block. 0 on success (and *out set), -1
    // when out or block is null or the block is too small.
    static int32_t Create(CFileSystem** out, const S_FILE_SYSTEM_PARAM* params, void* block,
                          uint32_t blockSize);

    // Shuts the file system down; returns the block to free (null for null).
    static void* Destroy(CFileSystem* fileSystem);

    bool IsReady() const { return m_state == 1; }

private:
    CFileSystem() = default;

    int32_t m_state = 0;  // 0 not ready, 1 ready
    void* m_block = nullptr;
};

}  // namespace qmgl
