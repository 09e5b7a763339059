#include "support/name_table_writer.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "qmx/math/murmur_hash.h"
#include "support/byte_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kChainHead = 0x80000000u;
constexpr uint32_t kNameHeaderSize = 24;
constexpr uint32_t kKeyedHeaderSize = 40;
constexpr uint32_t kEntrySize = 16;

struct Slot {
    uint32_t entry = 0;
    uint32_t link = 0;
};

// Places items (by home) into `count` slots: heads at home, the rest of each
// chain in slots that are nobody's home. Ends each chain with a link of
// exactly `count` (any value >= count ends a chain). Returns the slot of
// each item.
std::vector<uint32_t> PlaceChains(const std::vector<uint32_t>& homes, uint32_t count,
                                  std::vector<Slot>* slots)
{
    slots->assign(count, Slot{});
    std::vector<bool> isHome(count, false);
    for (uint32_t home : homes)
        isHome[home] = true;
    std::vector<uint32_t> spare;
    for (uint32_t i = 0; i < count; ++i) {
        if (!isHome[i])
            spare.push_back(i);
    }
    std::map<uint32_t, uint32_t> tail;  // home -> last slot of its chain
    std::vector<uint32_t> placed(homes.size());
    size_t nextSpare = 0;
    for (size_t i = 0; i < homes.size(); ++i) {
        const uint32_t home = homes[i];
        auto found = tail.find(home);
        uint32_t slot = home;
        if (found == tail.end()) {
            (*slots)[home].link = kChainHead | count;
        } else {
            if (nextSpare == spare.size()) {
                std::fprintf(stderr, "name table writer: more names than slots\n");
                std::abort();
            }
            slot = spare[nextSpare++];
            Slot& previous = (*slots)[found->second];
            previous.link = (previous.link & kChainHead) | slot;
            (*slots)[slot].link = count;
        }
        tail[home] = slot;
        placed[i] = slot;
    }
    return placed;
}

}  // namespace

NameIndexWriter::NameIndexWriter(std::string blockName, uint32_t slotCount, bool withValues)
    : m_blockName(std::move(blockName)), m_slotCount(slotCount), m_withValues(withValues)
{
}

NameIndexWriter& NameIndexWriter::Add(std::string_view prefix, std::string_view suffix, uint32_t value)
{
    m_items.push_back(Item{std::string(prefix), std::string(suffix), value});
    return *this;
}

uint32_t NameIndexWriter::Home(std::string_view name, uint32_t slotCount)
{
    return qmx::math::MurmurHash2Name(name.data(), name.size()) % slotCount;
}

uint64_t NameIndexWriter::StringBlockOffset() const
{
    return kNameHeaderSize + uint64_t{m_slotCount} * (m_withValues ? 12 : 8);
}

std::vector<uint8_t> NameIndexWriter::Build() const
{
    std::vector<uint32_t> homes;
    for (const Item& item : m_items)
        homes.push_back(Home(item.prefix + item.suffix, m_slotCount));
    std::vector<Slot> slots;
    const std::vector<uint32_t> placed = PlaceChains(homes, m_slotCount, &slots);
    for (size_t i = 0; i < m_items.size(); ++i)
        slots[placed[i]].entry = static_cast<uint32_t>(i);

    ByteWriter w;
    w.Chars(m_blockName.substr(0, 8)).Fill(8 - std::min<size_t>(m_blockName.size(), 8));
    w.U32(kNameIndexMagic).U32(0).U32(m_slotCount).U32(m_withValues ? 1 : 0);
    for (const Slot& slot : slots)
        w.U32(slot.entry).U32(slot.link);
    if (m_withValues) {
        for (uint32_t i = 0; i < m_slotCount; ++i)
            w.U32(i < m_items.size() ? m_items[i].value : 0);
    }
    // String block: one descriptor word per entry, then the pieces.
    ByteWriter strings;
    ByteWriter pieces;
    const uint32_t piecesStart = static_cast<uint32_t>(m_items.size() * 4);
    for (const Item& item : m_items) {
        const uint32_t prefixOffset = piecesStart + static_cast<uint32_t>(pieces.Size());
        pieces.U8(static_cast<uint8_t>(item.prefix.size())).Chars(item.prefix);
        const uint32_t suffixOffset = piecesStart + static_cast<uint32_t>(pieces.Size());
        pieces.U8(static_cast<uint8_t>(item.suffix.size())).Chars(item.suffix);
        strings.U32((prefixOffset << 16) | suffixOffset);
    }
    strings.Bytes(pieces.Data(), pieces.Size());
    w.Bytes(strings.Data(), strings.Size());
    return w.Take();
}

KeyedTableWriter::KeyedTableWriter(std::string blockName, uint32_t magic, uint32_t entryCount,
                                   uint32_t cellsPerRow)
    : m_blockName(std::move(blockName)), m_magic(magic), m_entryCount(entryCount), m_cellsPerRow(cellsPerRow)
{
}

KeyedTableWriter& KeyedTableWriter::AddEntry(std::vector<uint32_t> keyWords, uint32_t hash, uint32_t type,
                                             uint32_t cellIndex)
{
    m_items.push_back(Item{std::move(keyWords), hash, type, cellIndex});
    return *this;
}

uint32_t KeyedTableWriter::AddData(const std::vector<uint8_t>& bytes)
{
    const uint32_t offset = kKeyedHeaderSize + static_cast<uint32_t>(m_data.size());
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    while (m_data.size() % 4 != 0)
        m_data.push_back(0);
    return offset;
}

KeyedTableWriter& KeyedTableWriter::AddRow(std::vector<uint32_t> cells)
{
    cells.resize(m_cellsPerRow, 0);
    m_rows.push_back(std::move(cells));
    return *this;
}

std::vector<uint8_t> KeyedTableWriter::Build() const
{
    std::vector<uint32_t> homes;
    for (const Item& item : m_items)
        homes.push_back(m_entryCount > 0 ? item.hash % m_entryCount : 0);
    std::vector<Slot> slots;
    const std::vector<uint32_t> placed = PlaceChains(homes, m_entryCount, &slots);

    const uint32_t entryArray = kKeyedHeaderSize + static_cast<uint32_t>(m_data.size());
    const uint32_t keysStart = entryArray + m_entryCount * kEntrySize;
    // Key offsets are in words from the entry array.
    std::vector<uint32_t> keyOffsets(m_items.size());
    uint32_t keyWords = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        keyOffsets[i] = (keysStart - entryArray) / 4 + keyWords;
        keyWords += static_cast<uint32_t>(m_items[i].key.size());
    }
    const uint32_t cellArea = keysStart + keyWords * 4;

    std::vector<Item> entries(m_entryCount, Item{{}, 0, 0, 0});
    std::vector<uint32_t> entryKey(m_entryCount, 0);  // unused entries: any word in the block
    for (size_t i = 0; i < m_items.size(); ++i) {
        entries[placed[i]] = m_items[i];
        entryKey[placed[i]] = keyOffsets[i];
    }

    ByteWriter w;
    w.Chars(m_blockName.substr(0, 8)).Fill(8 - std::min<size_t>(m_blockName.size(), 8));
    w.U32(m_magic).U32(0).U32(m_entryCount).U32(0).U32(static_cast<uint32_t>(m_rows.size()));
    w.U32(m_cellsPerRow).U32(entryArray).U32(cellArea);
    w.Bytes(m_data.data(), m_data.size());
    for (uint32_t i = 0; i < m_entryCount; ++i)
        w.U32(entries[i].type).U32(entries[i].cellIndex).U32(entryKey[i]).U32(slots[i].link);
    for (const Item& item : m_items) {
        for (uint32_t word : item.key)
            w.U32(word);
    }
    for (const std::vector<uint32_t>& row : m_rows) {
        for (uint32_t cell : row)
            w.U32(cell);
    }
    return w.Take();
}

}  // namespace testsupport
