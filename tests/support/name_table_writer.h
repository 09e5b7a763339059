// Writers of the name-index ("NID1") and keyed-table ("SDP1"/"SPB1") blocks
// that data files embed, laid out as the engine's tools do: the first key of
// every hash value in its home slot, the others of the chain in slots whose
// home is unused. Names are hashed with the engine's own MurmurHash2; keyed
// tables store whatever hash the test gives, so collisions can be forced.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A name-index block followed by its string block (descriptor words, then
// the length-prefixed pieces).
class NameIndexWriter {
public:
    NameIndexWriter(std::string blockName, uint32_t slotCount, bool withValues);

    // Adds a name as prefix + suffix; its entry is the order of addition.
    NameIndexWriter& Add(std::string_view prefix, std::string_view suffix, uint32_t value = 0);

    std::vector<uint8_t> Build() const;
    // Where the string block starts in the built bytes.
    uint64_t StringBlockOffset() const;

    // The home slot of a name in a table of `slotCount` slots.
    static uint32_t Home(std::string_view name, uint32_t slotCount);

private:
    struct Item {
        std::string prefix;
        std::string suffix;
        uint32_t value;
    };
    std::string m_blockName;
    uint32_t m_slotCount;
    bool m_withValues;
    std::vector<Item> m_items;
};

// A keyed-table block: header, data blobs, entries, keys, then the rows.
class KeyedTableWriter {
public:
    KeyedTableWriter(std::string blockName, uint32_t magic, uint32_t entryCount, uint32_t cellsPerRow);

    // Adds an entry whose key is `keyWords` (first word: count << 24 | ...)
    // stored with `hash`; its home is hash mod the entry count.
    KeyedTableWriter& AddEntry(std::vector<uint32_t> keyWords, uint32_t hash, uint32_t type,
                               uint32_t cellIndex);
    // Appends bytes (4-aligned) to the data area; returns their offset from
    // the block start, to be stored in cells.
    uint32_t AddData(const std::vector<uint8_t>& bytes);
    KeyedTableWriter& AddRow(std::vector<uint32_t> cells);

    std::vector<uint8_t> Build() const;

private:
    struct Item {
        std::vector<uint32_t> key;
        uint32_t hash;
        uint32_t type;
        uint32_t cellIndex;
    };
    std::string m_blockName;
    uint32_t m_magic;
    uint32_t m_entryCount;
    uint32_t m_cellsPerRow;
    std::vector<Item> m_items;
    std::vector<uint8_t> m_data;
    std::vector<std::vector<uint32_t>> m_rows;
};

// Magic words as the blocks store them.
constexpr uint32_t kNameIndexMagic = 0x4E494431u;  // bytes "1DIN"
constexpr uint32_t kKeyedMagicSdp = 0x53445031u;   // bytes "1PDS"
constexpr uint32_t kKeyedMagicSpb = 0x31425053u;   // bytes "SPB1"

}  // namespace testsupport
