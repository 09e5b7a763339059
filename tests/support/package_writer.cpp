#include "support/package_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/byte_writer.h"
#include "support/name_table_writer.h"

namespace testsupport {

namespace {

constexpr uint32_t kTypeInt = 0x02000000u;
constexpr uint32_t kTypeTable = 0x40000000u;
constexpr uint32_t kTypeNameIndex = 0x16000000u;
// Key hashes of the model package.
constexpr uint32_t kEntryListKey = 0x4B93CB1Bu;
constexpr uint32_t kNameIndexKey = 0x66AED255u;
constexpr uint32_t kCountKey = 0x796E2A80u;
constexpr uint32_t kModelKey = 0x95C726D7u;
constexpr uint32_t kTextureKey = 0xDCC2F8FBu;
constexpr uint32_t kMorphKey = 0x96BFCF1Eu;

std::vector<uint32_t> KeyWords(uint32_t hash)
{
    return {2u << 24, hash};
}

void Patch(std::vector<uint8_t>* bytes, size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An entry list: one row of eight cells per entry (id, model, texture and
// morph, each a present mark and the value).
std::vector<uint8_t> EntryList(const ModelPackageSpec& spec)
{
    KeyedTableWriter list("entries", spec.magic, 4, 8);
    list.AddEntry(KeyWords(kCountKey), kCountKey, kTypeInt, 0);
    list.AddEntry(KeyWords(kModelKey), kModelKey, kTypeInt, 2);
    list.AddEntry(KeyWords(kTextureKey), kTextureKey, kTypeInt, 4);
    list.AddEntry(KeyWords(kMorphKey), kMorphKey, kTypeInt, 6);
    for (const ModelPackageEntrySpec& entry : spec.entries) {
        const auto pair = [](int64_t value, bool present) {
            return std::vector<uint32_t>{present ? 1u : 0u, present ? static_cast<uint32_t>(value) : 0u};
        };
        std::vector<uint32_t> cells;
        for (const auto& part : {pair(entry.id, entry.id != -2), pair(entry.model, entry.model >= 0),
                                 pair(entry.texture, entry.texture >= 0), pair(entry.morph, entry.morph >= 0)})
            cells.insert(cells.end(), part.begin(), part.end());
        list.AddRow(cells);
    }
    return list.Build();
}

}  // namespace

std::vector<uint8_t> BuildNameIndexBlock(const std::vector<std::string>& names, uint32_t slotCount)
{
    NameIndexWriter writer("names", slotCount != 0 ? slotCount : static_cast<uint32_t>(names.size()), false);
    for (const std::string& name : names)
        writer.Add(name, "");
    std::vector<uint8_t> block = writer.Build();
    while (block.size() % 4 != 0)
        block.push_back(0);
    Patch(&block, 12, static_cast<uint32_t>(block.size()));
    return block;
}

void ModelPackageFile::Patch32(size_t position, uint32_t value)
{
    Patch(&bytes, position, value);
}

ModelPackageFile BuildModelPackage(const ModelPackageSpec& spec)
{
    ModelPackageFile file;
    // Root row: entry list (cell 0), name index (cell 1), count word (cells 2-3).
    KeyedTableWriter root("package", spec.magic, 3, 4);
    std::vector<uint32_t> row(4, 0);
    uint32_t listAt = 0;
    uint32_t namesAt = 0;
    if (spec.withEntryList) {
        listAt = root.AddData(EntryList(spec));
        root.AddEntry(KeyWords(kEntryListKey), kEntryListKey, kTypeTable, 0);
        row[0] = listAt;
    }
    if (spec.withNameIndex) {
        namesAt = root.AddData(BuildNameIndexBlock(spec.names));
        root.AddEntry(KeyWords(kNameIndexKey), kNameIndexKey, kTypeNameIndex, 1);
        row[1] = namesAt;
    }
    if (spec.withCountWord) {
        root.AddEntry(KeyWords(kCountKey), kCountKey, kTypeInt, 2);
        row[2] = 1;
        row[3] = static_cast<uint32_t>(spec.countWord);
    }
    root.AddRow(row);
    ByteWriter w;
    const std::vector<uint8_t> table = root.Build();
    w.Bytes(table.data(), table.size()).Align(16);
    file.directoryOffset = w.Size();
    file.nameIndexOffset = namesAt;
    file.entryListOffset = listAt;
    // Directory pairs, then each blob 16-aligned (offsets from the directory).
    const size_t directory = w.Size();
    std::vector<size_t> pairs;
    for (size_t i = 0; i < spec.blobs.size(); ++i)
        pairs.push_back(w.Size()), w.U32(0).U32(0);
    for (size_t i = 0; i < spec.blobs.size(); ++i) {
        if (spec.blobs[i].empty())
            continue;
        w.Align(16);
        w.Patch32(pairs[i], static_cast<uint32_t>(w.Size() - directory));
        w.Patch32(pairs[i] + 4, static_cast<uint32_t>(spec.blobs[i].size()));
        w.Bytes(spec.blobs[i].data(), spec.blobs[i].size());
    }
    file.bytes = w.Take();
    Patch(&file.bytes, 12, static_cast<uint32_t>(directory));
    return file;
}

void ItemPackageFile::Patch32(size_t position, uint32_t value)
{
    Patch(&bytes, position, value);
}

ItemPackageFile BuildItemPackage(const ItemPackageSpec& spec)
{
    ItemPackageFile file;
    ByteWriter w;
    const uint32_t count = static_cast<uint32_t>(spec.items.size());
    w.Magic("PKG_").Fill(16).U32(count).Fill(8);
    const size_t offsetsWord = w.Placeholder32();
    const size_t sizesWord = w.Placeholder32();
    const size_t namesWord = w.Placeholder32();
    w.Align(16);
    file.offsetTable = w.Size();
    w.Patch32(offsetsWord, static_cast<uint32_t>(file.offsetTable));
    std::vector<size_t> offsetCells;
    for (uint32_t i = 0; i < count; ++i)
        offsetCells.push_back(w.Size()), w.U32(0);
    if (spec.withSizes) {
        file.sizeTable = w.Size();
        w.Patch32(sizesWord, static_cast<uint32_t>(file.sizeTable));
        for (const std::vector<uint8_t>& item : spec.items)
            w.U32(static_cast<uint32_t>(item.size()));
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (spec.items[i].empty())
            continue;
        w.Align(16);
        w.Patch32(offsetCells[i], static_cast<uint32_t>(w.Size()));
        w.Bytes(spec.items[i].data(), spec.items[i].size());
    }
    if (!spec.nameIndex.empty()) {
        w.Align(16);
        file.nameIndexOffset = w.Size();
        w.Patch32(namesWord, static_cast<uint32_t>(w.Size()));
        w.Bytes(spec.nameIndex.data(), spec.nameIndex.size());
    }
    file.bytes = w.Take();
    return file;
}

}  // namespace testsupport

namespace testsupport {

void DataBlockFile::Patch32(size_t position, uint32_t value)
{
    Patch(&bytes, position, value);
}

DataBlockFile BuildDataBlock(const std::vector<std::vector<uint8_t>>& entries, uint32_t word40)
{
    DataBlockFile file;
    ByteWriter w;
    const uint32_t count = static_cast<uint32_t>(entries.size());
    w.Magic("DBLK").Fill(4).U8(0).U8(0).U8(1).U8(0).Fill(8).U32(count).Fill(8);
    const size_t arrayWord = w.Placeholder32();
    w.U32(0).U32(word40);
    w.Align(16);
    file.offsetArray = w.Size();
    w.Patch32(arrayWord, static_cast<uint32_t>(file.offsetArray));
    for (uint32_t i = 0; i < count; ++i)
        w.U32(0);
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].empty()) {
            file.entryOffsets.push_back(0);
            continue;
        }
        w.Align(16);
        file.entryOffsets.push_back(w.Size());
        w.Patch32(file.offsetArray + 4 * i, static_cast<uint32_t>(w.Size()));
        w.Bytes(entries[i].data(), entries[i].size());
    }
    w.Align(16);
    file.bytes = w.Take();
    return file;
}

std::vector<uint8_t> BuildClipDescriptor(const std::string& clipName, uint16_t startFrame, int16_t length,
                                         int16_t endAdjustment)
{
    ByteWriter w;
    w.Chars(clipName.substr(0, 14)).Fill(14 - std::min<size_t>(clipName.size(), 14));
    w.U16(startFrame).I16(length).I16(endAdjustment);
    return w.Take();
}

std::vector<uint8_t> BuildSoundEventBlock(const SoundEventSpec& spec)
{
    ByteWriter params;
    params.F32(spec.offset[0]).F32(spec.offset[1]).F32(spec.offset[2]);
    params.I16(spec.group).I8(spec.index).U8(0).I16(spec.gainTenths).Fill(2);
    params.I8(spec.timeFrames).I8(spec.placement).I8(spec.joint).U8(0);
    std::vector<std::vector<uint8_t>> entries{params.Take()};
    for (const auto& trigger : spec.triggers) {
        ByteWriter t;
        t.U16(trigger.first).U16(trigger.second);
        entries.push_back(t.Take());
    }
    return BuildDataBlock(entries).bytes;
}

std::vector<uint8_t> BuildEffectEvent(const std::string& name, int16_t selector, int16_t id,
                                      uint16_t startFrame, uint16_t endFrame)
{
    std::vector<uint8_t> event(120, 0);
    event[14] = static_cast<uint8_t>(selector);
    event[15] = static_cast<uint8_t>(static_cast<uint16_t>(selector) >> 8);
    std::memcpy(event.data() + 16, name.data(), std::min<size_t>(name.size(), 48));
    event[86] = static_cast<uint8_t>(startFrame);
    event[87] = static_cast<uint8_t>(startFrame >> 8);
    event[88] = static_cast<uint8_t>(endFrame);
    event[89] = static_cast<uint8_t>(endFrame >> 8);
    event[92] = static_cast<uint8_t>(id);
    event[93] = static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8);
    return event;
}

std::vector<uint8_t> BuildMotionBlock(const std::vector<uint8_t>& clip,
                                      const std::vector<std::vector<uint8_t>>* sounds,
                                      const std::vector<std::vector<uint8_t>>* effects)
{
    std::vector<std::vector<uint8_t>> entries{clip};
    if (sounds != nullptr || effects != nullptr)
        entries.push_back(BuildDataBlock(sounds != nullptr ? *sounds : std::vector<std::vector<uint8_t>>{}).bytes);
    if (effects != nullptr)
        entries.push_back(BuildDataBlock(*effects).bytes);
    return BuildDataBlock(entries).bytes;
}

void AnimationPackFile::Patch32(size_t position, uint32_t value)
{
    Patch(&bytes, position, value);
}

AnimationPackFile BuildAnimationPack(const AnimationPackSpec& spec)
{
    // Entry 0: the parameter table (stride at 4, first row at 12).
    ByteWriter table;
    table.U32(0).U32(spec.rowStride).U32(0).U32(16);
    for (const std::vector<uint8_t>& row : spec.rows) {
        std::vector<uint8_t> padded = row;
        padded.resize(spec.rowStride, 0);
        table.Bytes(padded.data(), padded.size());
    }
    std::vector<std::vector<uint8_t>> entries{table.Take()};
    for (const std::vector<uint8_t>& block : spec.motionBlocks)
        entries.push_back(block);
    DataBlockFile root = BuildDataBlock(entries);
    AnimationPackFile file;
    file.offsetArray = root.offsetArray;
    file.paramTableOffset = root.entryOffsets[0];
    file.motionOffsets.assign(root.entryOffsets.begin() + 1, root.entryOffsets.end());
    file.bytes = std::move(root.bytes);
    if (spec.withNameIndex) {
        NameIndexWriter names(spec.packName, static_cast<uint32_t>(spec.motionNames.size()), false);
        for (const std::string& name : spec.motionNames)
            names.Add(name, "");
        const std::vector<uint8_t> block = names.Build();
        file.nameIndexOffset = file.bytes.size();
        file.bytes.insert(file.bytes.end(), block.begin(), block.end());
        while (file.bytes.size() % 16 != 0)
            file.bytes.push_back(0);
        Patch(&file.bytes, 40, static_cast<uint32_t>(file.nameIndexOffset));
    }
    return file;
}

}  // namespace testsupport
