#include "support/package_writer.h"

#include <cstring>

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
