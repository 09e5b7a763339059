// Builds shader files for tests from one logical description, in any of the
// accepted layouts: "_S2G" versions 0001, 0002, 0003 (headers of 220, 232 and
// 256 bytes) and the older "LHSQ" 0117 (184 bytes, 8-byte pass entries).
//
// The body is laid out at the same image offsets in every layout (image
// offset = file offset + 256 - header size), so that one description loads
// to the same image whichever layout carries it (the library format's
// 8-byte pass entries are padded to the 16-byte footprint). Shifted offset fields are
// written as file offsets; the hull, domain, geometry and compute table
// offsets, which a loader leaves as stored, are written as image offsets.
// The program block follows the body; programs are opaque blobs (usually
// from ShaderContainerWriter).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

enum class ShaderFileLayout { G2S0001, G2S0002, G2S0003, Qshl0117 };

// Header bytes of a layout in the file.
uint32_t ShaderFileHeaderSize(ShaderFileLayout layout);

struct ShaderFileBinding {
    int16_t first = -1;     // binding id in the first binding array
    int16_t second = -1;    // binding id in the second array
    int16_t sampler = -1;   // sampler slot
    int16_t constant = -1;  // constant slot
    std::string name;
};

struct ShaderFileBindingList {
    uint16_t extraSamplers = 0;
    std::vector<ShaderFileBinding> entries;
};

// One pass entry; `bindingList` indexes the description's lists (-1: none,
// written as offset 0).
struct ShaderFilePass {
    int16_t vertex = -1;
    int16_t pixel = -1;
    int32_t bindingList = -1;
    int16_t hull = -1;
    int16_t domain = -1;
    int16_t geometry = -1;
    int16_t compute = -1;
};

struct ShaderFileAccessory {
    uint32_t nameHash = 0;  // x27 hash of `name`
    uint32_t flags = 0;
    std::vector<std::pair<uint32_t, int32_t>> attributes;  // (x27 hash, value)
    std::string name;
};

// Stage order of every per-stage array: vertex, pixel, hull, domain,
// geometry, compute.
struct ShaderFileSpec {
    uint16_t headerWord12 = 0;
    uint16_t kind = 0;
    std::string name = "test_shader";
    bool nameInBody = true;  // false: inline name only (offset 116 = 0)
    uint32_t contentVersion = 0x30303031;
    uint32_t profiles[6] = {0x0000003A, 0x0001003A, 0x0002003A, 0x0004003A, 0x0008003A, 0x0010003A};
    uint32_t passCount = 1;
    uint64_t parameterMask = 0;
    uint32_t optionCounts[7] = {};
    uint32_t stateBlockSize = 0;
    std::vector<uint8_t> optionTables[7];  // raw entries of each dimension; empty = offset 0
    // GetPassEntryCount() entries, dimension 0 slowest, the pass fastest.
    std::vector<ShaderFilePass> passes;
    std::vector<ShaderFileBindingList> bindingLists;
    std::vector<ShaderFileAccessory> accessories;
    std::vector<uint8_t> dataBlock;
    std::vector<uint8_t> defaultsBlock;  // raw; empty = offset 0
    std::vector<std::vector<uint8_t>> programs[6];

    // P × N0' × … × N6'.
    uint64_t PassEntryCount() const;
};

// Where the writer placed things, as image offsets (file offset = image
// offset - (256 - header size)).
struct ShaderFileLayoutInfo {
    uint32_t headerSize = 0;
    uint32_t shift = 0;               // 256 - header size
    uint32_t passTable = 0;           // image offset of the pass entries in the body
    uint32_t programTables[6] = {};   // image offsets (0 when the stage has no program)
    uint32_t accessoryTable = 0;      // 0 when there are no accessories
    std::vector<uint32_t> bindingLists;  // image offset of each list
    uint32_t programBlock = 0;        // image offset of the program block
    uint32_t programBlockSize = 0;
    std::vector<uint32_t> programOffsets[6];  // relative to the program block
};

std::vector<uint8_t> WriteShaderFile(const ShaderFileSpec& spec, ShaderFileLayout layout,
                                     ShaderFileLayoutInfo* info = nullptr);

// The bytes of an option table (or the state blocks) from records laid out
// as the file holds them: render-state, skinning, input-format, texture-layout
// entries, 32-bit option masks, 4-byte variation codes.
template <class Entry>
std::vector<uint8_t> OptionTableBytes(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> bytes(entries.size() * sizeof(Entry));
    if (!entries.empty())
        std::memcpy(bytes.data(), entries.data(), bytes.size());
    return bytes;
}

// One entry of a parameter defaults block.
struct ShaderDefaultsEntry {
    uint32_t flags = 0;  // bit 3: skip
    uint32_t type = 4;
    uint32_t count = 0;
    std::string name;
    bool hasData = true;
    std::vector<float> data;
    bool hasOptions = false;
    std::string options;  // names separated by ";"
};

// A defaults block: {0, version, count, 0, 0, table offset}, the table of
// entry offsets (from the table), then the 40-byte entries, each followed by
// its name, data and option string (offsets from the entry).
std::vector<uint8_t> WriteParameterDefaults(uint32_t version, const std::vector<ShaderDefaultsEntry>& entries);

}  // namespace testsupport
