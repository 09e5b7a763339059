// Builds a shader collection byte by byte: the 68-byte header, the skipped
// word table and the entries, each a 20-byte record {slot, 16-byte name}
// followed by a complete shader file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ShaderCollectionEntry {
    uint32_t slot = 0;
    std::string name;              // written into the 16-byte field
    bool terminated = true;        // false: 16 name bytes without a NUL
    std::vector<uint8_t> file;     // the shader file that follows the record
};

struct ShaderCollectionSpec {
    uint32_t mapperType = 4;       // 4: no shadow mapper
    uint32_t flags = 0;
    std::vector<ShaderCollectionEntry> entries;
    // Overrides; negative keeps the written value.
    int64_t magic = -1;
    int64_t version = -1;
    int64_t count = -1;
};

std::vector<uint8_t> WriteShaderCollection(const ShaderCollectionSpec& spec);
// Where entry `n`'s shader file starts in the written bytes.
size_t ShaderCollectionFileOffset(const ShaderCollectionSpec& spec, size_t n);

}  // namespace testsupport
