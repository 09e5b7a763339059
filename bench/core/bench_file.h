// A file owned by one benchmark: `size` bytes (byte i holds i * 31) under
// /tmp, under a name of its own so that two runs never share one, written
// and read through once so that every reader finds it in the page cache, and
// deleted when the benchmark ends, also on an early return.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/os/file/directory.h"
#include "host/os/file/file.h"

namespace bench {

inline constexpr const char* kBenchFileFolder = "/tmp";

class ScopedBenchFile {
public:
    ScopedBenchFile(const char* name, uint64_t size)
        : m_name(std::string(name) + "." + std::to_string(std::random_device{}()) + ".bin"),
          m_path(std::string(kBenchFileFolder) + "/" + m_name)
    {
        int64_t file = host::os::kNoFile;
        if (host::os::OpenFile(m_path.c_str(), host::os::kFileAccessRead | host::os::kFileAccessWrite,
                               host::os::FileDisposition::CreateAlways, &file) != 0)
            return;
        m_created = true;
        bool written = true;
        std::vector<uint8_t> block(8u << 20);
        for (uint64_t offset = 0; offset < size && written; offset += block.size()) {
            // The pattern runs on across blocks: byte i of the file holds i * 31.
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<uint8_t>((offset + i) * 31);
            const uint64_t count = size - offset < block.size() ? size - offset : block.size();
            uint64_t done = 0;
            written = host::os::WriteFileAt(file, offset, block.data(), count, &done) == 0 && done == count;
        }
        for (uint64_t offset = 0; offset < size && written; offset += block.size()) {
            const uint64_t count = size - offset < block.size() ? size - offset : block.size();
            uint64_t done = 0;
            written = host::os::ReadFileAt(file, offset, block.data(), count, &done) == 0 && done == count;
        }
        host::os::CloseFile(file);
        m_valid = written;
    }
    ~ScopedBenchFile()
    {
        if (m_created)
            host::os::DeleteFileAt(m_path.c_str());
    }
    ScopedBenchFile(const ScopedBenchFile&) = delete;
    ScopedBenchFile& operator=(const ScopedBenchFile&) = delete;

    bool IsValid() const { return m_valid; }
    // The file's name within the folder, and its full host path.
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_name;
    std::string m_path;
    bool m_created = false;
    bool m_valid = false;
};

}  // namespace bench
