// Assembles script debug-information streams byte by byte: file names, the
// line table and names, each table's count written from its entries unless
// a test forges it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class DebugStreamWriter {
public:
    DebugStreamWriter& File(std::string_view name);
    DebugStreamWriter& Line(uint32_t position, uint16_t fileIndex, uint16_t line);
    // A name with its true name hash, or with the hash given.
    DebugStreamWriter& Name(std::string_view text);
    DebugStreamWriter& Name(std::string_view text, uint32_t hash);
    // Counts written in place of the true ones.
    DebugStreamWriter& FileCount(uint16_t count);
    DebugStreamWriter& LineCount(uint32_t count);
    DebugStreamWriter& NameCount(uint16_t count);

    std::vector<uint8_t> Build() const;

private:
    struct Text {
        std::string text;
        uint32_t hash;
    };
    struct LineEntry {
        uint32_t position;
        uint16_t fileIndex;
        uint16_t line;
    };
    std::vector<Text> m_files;
    std::vector<LineEntry> m_lines;
    std::vector<Text> m_names;
    std::optional<uint16_t> m_fileCount;
    std::optional<uint32_t> m_lineCount;
    std::optional<uint16_t> m_nameCount;
};

}  // namespace testsupport
