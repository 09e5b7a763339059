// Assembles compiled behaviour-script images (".mudd") byte by byte: the
// version stamp, the eight tables (names with their stored hashes, symbols,
// imports, three name lists, native fix-ups, strings), the code size, the
// alignment byte and a code block of static cells and 16-bit code units.
// Positions in the image count from its first byte, as the loader's do.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The name hash the images store beside each name, computed independently
// of the runtime's so that the two check each other.
uint32_t MuddNameHash(std::string_view name);

struct MuddCell {
    uint32_t value = 0;
    uint16_t type = 0;
    uint16_t auxiliary = 0;
};

class MuddWriter {
public:
    MuddWriter();

    // Replaces the stamp field's bytes (the length byte is written from them).
    MuddWriter& Stamp(std::string_view bytes);
    // A name with its true hash, or with the hash given; returns its index.
    uint16_t Name(std::string_view text);
    uint16_t Name(std::string_view text, uint32_t storedHash);
    MuddWriter& Symbol(uint16_t nameIndex, uint16_t cellIndex, uint16_t kind);
    MuddWriter& Import(uint16_t nameIndex, uint16_t expectedType);
    // Appends to name list 1, 2 or 3.
    MuddWriter& ListEntry(int list, uint16_t nameIndex);
    MuddWriter& Fixup(uint16_t nativeIndex, uint16_t cellIndex);
    uint16_t String(std::string_view text);
    // Appends a static cell; returns its index.
    uint16_t Cell(const MuddCell& cell);
    void SetCell(uint16_t index, const MuddCell& cell) { m_cells[index] = cell; }
    MuddWriter& Code(uint16_t unit);
    // A script function: a name, a function symbol and a static cell whose
    // value is the entry offset of `units` (appended to the code). Call it
    // after every table entry, since entries move the code.
    uint16_t Function(std::string_view name, const std::vector<uint16_t>& units);

    // Bytes that come before the image in the buffer (the loader aligns
    // relative to where the image starts).
    MuddWriter& Prefix(uint32_t bytes);
    // Replaces the code size the image declares (for malformed images).
    MuddWriter& DeclareCodeSize(uint32_t size);

    // The offset in the buffer of the code block and of the code after the
    // static cells, for the tables and cells added so far.
    uint32_t CodeBlockOffset() const;
    uint32_t CodeOffset() const { return CodeBlockOffset() + 4 + 8 * static_cast<uint32_t>(m_cells.size()); }

    std::vector<uint8_t> Build() const;

private:
    struct Entry {
        uint16_t a;
        uint16_t b;
        uint16_t c;
    };
    struct NameEntry {
        std::string text;
        uint32_t hash;
    };
    uint32_t TablesSize() const;

    std::string m_stamp;
    uint32_t m_prefix = 0;
    std::vector<NameEntry> m_names;
    std::vector<Entry> m_symbols;
    std::vector<Entry> m_imports;
    std::vector<uint16_t> m_lists[3];
    std::vector<Entry> m_fixups;
    std::vector<std::string> m_strings;
    std::vector<MuddCell> m_cells;
    std::vector<uint16_t> m_code;
    bool m_declaredSizeSet = false;
    uint32_t m_declaredSize = 0;
};

}  // namespace testsupport
