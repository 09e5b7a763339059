// Builds shader package images (".gspk"): the 40-byte header (file count
// at 20, table offsets at 32 and 36), the file-offset and file-size tables
// and the files, each 16-byte aligned. The options bend the layout for the
// readers' bad-file tests.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct ShaderPackageSpec {
    std::vector<std::vector<uint8_t>> files;  // an empty file gets size 0 (absent)
    int64_t countOverride = -1;               // written in place of the file count
    bool offsetTable = true;                  // false: offset-table offset 0
    bool sizeTable = true;                    // false: size-table offset 0
};

std::vector<uint8_t> WriteShaderPackage(const ShaderPackageSpec& spec);

}  // namespace testsupport
