// Writing a tool's output back over a content file: the "RES:" path names
// the file, and the text goes below each platform's data folder
// ("DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"),
// relative to the working folder, through the engine file system.
//
// Thread rules: any thread with the engine file system up (the writers run
// in tool builds, never on a game path).
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::Environment {

// Writes `size` bytes to each folder's copy of `resourcePath`; a path that
// is no content path (or climbs with "..") writes nothing, a file that
// cannot be opened is skipped. The number of files written whole.
int32_t WriteToDataFolders(const char* resourcePath, const void* bytes, size_t size, int32_t priority);

}  // namespace Game::Environment
