// A file for the read benchmarks: `size` bytes (byte i holds i * 31) under
// /tmp, written once per process and read through once, so that every reader
// finds it in the page cache; deleted at exit.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/directory.h"
#include "host/os/file.h"

namespace bench {

inline constexpr const char* kBenchFileFolder = "/tmp";

inline std::string BenchFilePath(const char* name)
{
    return std::string(kBenchFileFolder) + "/" + name;
}

// Call once per process for each name, from a function-local static.
inline bool WriteBenchFile(const char* name, uint64_t size)
{
    static std::vector<std::string> written;
    const std::string path = BenchFilePath(name);
    int64_t file = host::os::kNoFile;
    if (host::os::OpenFile(path.c_str(), host::os::kFileAccessRead | host::os::kFileAccessWrite,
                           host::os::FileDisposition::CreateAlways, &file) != 0)
        return false;
    if (written.empty())
        std::atexit([] {
            for (const std::string& each : written)
                host::os::DeleteFileAt(each.c_str());
        });
    written.push_back(path);
    std::vector<uint8_t> block(8u << 20);
    for (uint64_t offset = 0; offset < size; offset += block.size()) {
        // The pattern runs on across blocks: byte i of the file holds i * 31.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>((offset + i) * 31);
        uint64_t done = 0;
        const uint64_t count = size - offset < block.size() ? size - offset : block.size();
        host::os::WriteFileAt(file, offset, block.data(), count, &done);
    }
    for (uint64_t offset = 0; offset < size; offset += block.size()) {
        uint64_t done = 0;
        const uint64_t count = size - offset < block.size() ? size - offset : block.size();
        host::os::ReadFileAt(file, offset, block.data(), count, &done);
    }
    host::os::CloseFile(file);
    return true;
}

}  // namespace bench
