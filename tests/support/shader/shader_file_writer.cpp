#include "support/shader/shader_file_writer.h"

#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kImageHeaderSize = 256;

bool IsQshl(ShaderFileLayout layout) { return layout == ShaderFileLayout::Qshl0117; }

// The body as image bytes from offset 256, with a writer that knows image offsets.
class BodyWriter {
public:
    uint32_t Here() const { return kImageHeaderSize + static_cast<uint32_t>(bytes.Size()); }
    ByteWriter bytes;
};

void Put32(uint8_t* header, uint32_t offset, uint32_t value) { std::memcpy(header + offset, &value, 4); }
void Put16(uint8_t* header, uint32_t offset, uint16_t value) { std::memcpy(header + offset, &value, 2); }

}  // namespace

uint32_t ShaderFileHeaderSize(ShaderFileLayout layout)
{
    switch (layout) {
    case ShaderFileLayout::G2S0001: return 220;
    case ShaderFileLayout::G2S0002: return 232;
    case ShaderFileLayout::G2S0003: return 256;
    case ShaderFileLayout::Qshl0117: return 184;
    }
    return 256;
}

uint64_t ShaderFileSpec::PassEntryCount() const
{
    uint64_t count = passCount;
    for (uint32_t n : optionCounts)
        count *= n != 0 ? n : 1;
    return count;
}

std::vector<uint8_t> WriteShaderFile(const ShaderFileSpec& spec, ShaderFileLayout layout, ShaderFileLayoutInfo* info)
{
    ShaderFileLayoutInfo placed;
    placed.headerSize = ShaderFileHeaderSize(layout);
    placed.shift = kImageHeaderSize - placed.headerSize;
    const uint32_t shift = placed.shift;
    // A shifted field in the file: the image offset less the shift (0 stays 0).
    auto fileOffset = [shift](uint32_t image) { return image != 0 ? image - shift : 0; };

    BodyWriter body;
    uint32_t nameOffset = 0;
    if (spec.nameInBody) {
        nameOffset = body.Here();
        body.bytes.CString(spec.name).Align(4);
    }
    uint32_t optionOffsets[7] = {};
    for (int n = 0; n < 7; ++n) {
        if (spec.optionTables[n].empty())
            continue;
        optionOffsets[n] = body.Here();
        body.bytes.Bytes(spec.optionTables[n].data(), spec.optionTables[n].size()).Align(4);
    }

    // Pass entries; binding-list offsets are patched once the lists are placed.
    placed.passTable = body.Here();
    std::vector<size_t> listFields;
    for (const ShaderFilePass& pass : spec.passes) {
        body.bytes.I16(pass.vertex).I16(pass.pixel);
        listFields.push_back(body.bytes.Placeholder32());
        if (!IsQshl(layout))
            body.bytes.I16(pass.hull).I16(pass.domain).I16(pass.geometry).I16(pass.compute);
    }
    // The library's 8-byte entries keep the 16-byte footprint, so that the
    // rest of the body sits where it does in the other layouts.
    if (IsQshl(layout))
        body.bytes.Fill(8 * spec.passes.size());

    // Program tables, stage order; offsets relative to the program block.
    uint32_t blockSize = 0;
    for (int stage = 0; stage < 6; ++stage) {
        if (spec.programs[stage].empty())
            continue;
        placed.programTables[stage] = body.Here();
        for (const std::vector<uint8_t>& program : spec.programs[stage]) {
            blockSize = (blockSize + 15) & ~15u;
            placed.programOffsets[stage].push_back(blockSize);
            body.bytes.U32(blockSize).U32(static_cast<uint32_t>(program.size()));
            blockSize += static_cast<uint32_t>(program.size());
        }
    }

    uint32_t accessoryTable = 0;
    if (!spec.accessories.empty()) {
        accessoryTable = body.Here();
        std::vector<size_t> fields;
        for (size_t n = 0; n < spec.accessories.size(); ++n)
            fields.push_back(body.bytes.Placeholder32());
        for (size_t n = 0; n < spec.accessories.size(); ++n) {
            const ShaderFileAccessory& accessory = spec.accessories[n];
            body.bytes.Patch32(fields[n], body.Here() - accessoryTable);
            body.bytes.U32(accessory.nameHash).U32(accessory.flags).U32(static_cast<uint32_t>(accessory.attributes.size()));
            for (const auto& attribute : accessory.attributes)
                body.bytes.U32(attribute.first).I32(attribute.second);
            body.bytes.CString(accessory.name).Align(4);
        }
    }
    placed.accessoryTable = accessoryTable;
    uint32_t dataOffset = 0;
    if (!spec.dataBlock.empty()) {
        dataOffset = body.Here();
        body.bytes.Bytes(spec.dataBlock.data(), spec.dataBlock.size()).Align(4);
    }
    uint32_t defaultsOffset = 0;
    if (!spec.defaultsBlock.empty()) {
        defaultsOffset = body.Here();
        body.bytes.Bytes(spec.defaultsBlock.data(), spec.defaultsBlock.size()).Align(4);
    }

    // Binding lists, then their names; name offsets are shifted fields.
    std::vector<std::vector<size_t>> nameFields(spec.bindingLists.size());
    for (size_t n = 0; n < spec.bindingLists.size(); ++n) {
        const ShaderFileBindingList& list = spec.bindingLists[n];
        placed.bindingLists.push_back(body.Here());
        body.bytes.U16(static_cast<uint16_t>(list.entries.size())).U16(list.extraSamplers);
        for (const ShaderFileBinding& binding : list.entries) {
            body.bytes.I16(binding.first).I16(binding.second).I16(binding.sampler).I16(binding.constant);
            nameFields[n].push_back(body.bytes.Placeholder32());
        }
    }
    for (size_t n = 0; n < spec.bindingLists.size(); ++n) {
        for (size_t e = 0; e < spec.bindingLists[n].entries.size(); ++e) {
            body.bytes.Patch32(nameFields[n][e], fileOffset(body.Here()));
            body.bytes.CString(spec.bindingLists[n].entries[e].name);
        }
    }
    for (size_t n = 0; n < spec.passes.size(); ++n) {
        const int32_t list = spec.passes[n].bindingList;
        const bool valid = list >= 0 && static_cast<size_t>(list) < placed.bindingLists.size();
        body.bytes.Patch32(listFields[n], valid ? fileOffset(placed.bindingLists[static_cast<size_t>(list)]) : 0);
    }
    body.bytes.Align(16);
    placed.programBlock = body.Here();
    placed.programBlockSize = blockSize;

    uint8_t header[kImageHeaderSize] = {};
    const bool qshl = IsQshl(layout);
    {
        ByteWriter magic;
        magic.Magic(qshl ? "QSHL" : "G2S_");
        switch (layout) {
        case ShaderFileLayout::G2S0001: magic.Magic("0001"); break;
        case ShaderFileLayout::G2S0002: magic.Magic("0002"); break;
        case ShaderFileLayout::G2S0003: magic.Magic("0003"); break;
        case ShaderFileLayout::Qshl0117: magic.Magic("0117"); break;
        }
        std::memcpy(header, magic.Data(), 8);
    }
    const uint32_t fileSize = placed.programBlock - shift + blockSize;
    Put32(header, 8, fileSize);
    Put16(header, 12, spec.headerWord12);
    Put16(header, 14, spec.kind);
    std::strncpy(reinterpret_cast<char*>(header + 16), spec.name.c_str(), 31);
    Put32(header, 48, spec.contentVersion);
    Put32(header, 52, spec.profiles[0]);
    Put32(header, 56, spec.profiles[1]);
    Put32(header, 60, spec.passCount);
    std::memcpy(header + 64, &spec.parameterMask, 8);
    for (int n = 0; n < 7; ++n)
        Put32(header, 72 + 4 * n, spec.optionCounts[n]);
    Put32(header, 100, spec.stateBlockSize);
    Put32(header, 104, static_cast<uint32_t>(spec.programs[0].size()));
    Put32(header, 108, static_cast<uint32_t>(spec.programs[1].size()));
    Put32(header, 112, static_cast<uint32_t>(spec.accessories.size()));
    Put32(header, 116, fileOffset(nameOffset));
    for (int n = 0; n < 7; ++n)
        Put32(header, 120 + 4 * n, fileOffset(optionOffsets[n]));
    Put32(header, 148, fileOffset(placed.passTable));
    Put32(header, 152, fileOffset(placed.programTables[0]));
    Put32(header, 156, fileOffset(placed.programTables[1]));
    Put32(header, 160, fileOffset(accessoryTable));
    Put32(header, 164, fileOffset(dataOffset));
    Put32(header, 168, static_cast<uint32_t>(spec.dataBlock.size()));
    Put32(header, 172, fileOffset(defaultsOffset));
    Put32(header, 176, fileOffset(placed.programBlock));
    Put32(header, 180, blockSize);
    Put32(header, 184, spec.profiles[2]);
    Put32(header, 188, spec.profiles[3]);
    Put32(header, 192, spec.profiles[4]);
    Put32(header, 196, static_cast<uint32_t>(spec.programs[2].size()));
    Put32(header, 200, static_cast<uint32_t>(spec.programs[3].size()));
    Put32(header, 204, static_cast<uint32_t>(spec.programs[4].size()));
    // Left as stored by the loader: image offsets.
    Put32(header, 208, placed.programTables[2]);
    Put32(header, 212, placed.programTables[3]);
    Put32(header, 216, placed.programTables[4]);
    Put32(header, 220, spec.profiles[5]);
    Put32(header, 224, static_cast<uint32_t>(spec.programs[5].size()));
    Put32(header, 228, placed.programTables[5]);

    ByteWriter file;
    file.Bytes(header, placed.headerSize);
    file.Bytes(body.bytes.Data(), body.bytes.Size());
    for (int stage = 0; stage < 6; ++stage) {
        for (size_t n = 0; n < spec.programs[stage].size(); ++n) {
            const uint64_t at = placed.programBlock - shift + placed.programOffsets[stage][n];
            if (file.Size() < at)
                file.Fill(at - file.Size());
            file.Bytes(spec.programs[stage][n].data(), spec.programs[stage][n].size());
        }
    }
    if (info != nullptr)
        *info = placed;
    return file.Take();
}

std::vector<uint8_t> WriteParameterDefaults(uint32_t version, const std::vector<ShaderDefaultsEntry>& entries)
{
    constexpr uint32_t kHeaderBytes = 24;
    ByteWriter bytes;
    bytes.U32(0).U32(version).U32(static_cast<uint32_t>(entries.size())).U32(0).U32(0).U32(kHeaderBytes);
    const size_t table = bytes.Size();
    std::vector<size_t> slots;
    for (size_t n = 0; n < entries.size(); ++n)
        slots.push_back(bytes.Placeholder32());
    for (size_t n = 0; n < entries.size(); ++n) {
        const ShaderDefaultsEntry& entry = entries[n];
        bytes.Align(4);
        const size_t at = bytes.Size();
        bytes.Patch32(slots[n], static_cast<uint32_t>(at - table));
        bytes.U32(entry.flags).U32(entry.type).U32(entry.count).U32(0);
        const size_t nameField = bytes.Placeholder32();
        bytes.Fill(12);
        const size_t dataField = bytes.Placeholder32();
        const size_t optionsField = bytes.Placeholder32();
        bytes.Patch32(nameField, static_cast<uint32_t>(bytes.Size() - at));
        bytes.CString(entry.name).Align(4);
        if (entry.hasData) {
            bytes.Patch32(dataField, static_cast<uint32_t>(bytes.Size() - at));
            for (float value : entry.data)
                bytes.F32(value);
        }
        if (entry.hasOptions) {
            bytes.Patch32(optionsField, static_cast<uint32_t>(bytes.Size() - at));
            bytes.CString(entry.options);
        }
    }
    bytes.Align(4);
    return bytes.Take();
}

}  // namespace testsupport
