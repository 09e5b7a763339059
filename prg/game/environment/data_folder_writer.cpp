#include "game/environment/data_folder_writer.h"

#include <cstring>
#include <string>

#include "qmgl/core/file/stream/file_output_stream.h"

namespace Game::Environment {
namespace {

constexpr const char kDataFolderContentPrefix[] = "RES:";
constexpr const char* kPlatformDataFolders[] = {"DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"};

}  // namespace

int32_t WriteToDataFolders(const char* resourcePath, const void* bytes, size_t size, int32_t priority)
{
    constexpr size_t prefixLength = sizeof(kDataFolderContentPrefix) - 1;
    if (resourcePath == nullptr || std::strncmp(resourcePath, kDataFolderContentPrefix, prefixLength) != 0 ||
        std::strstr(resourcePath, "..") != nullptr)
        return 0;
    const char* rest = resourcePath + prefixLength;
    int32_t written = 0;
    for (const char* folder : kPlatformDataFolders) {
        const std::string target = std::string(folder) + (rest[0] == '/' ? "" : "/") + rest;
        qmgl::CFileOutputStream stream;
        if (!stream.Open(target.c_str(), 0, priority, nullptr))
            continue;
        if (stream.Write(bytes, 0, size) == size)
            ++written;
        stream.Close();
    }
    return written;
}

}  // namespace Game::Environment
