// Builds message files (".fmsg") byte by byte: an 8-byte lead, the entry
// count, the label table offset and the entry-0 offset, then the entries
// (stored length, step, UTF-16LE text with or without its null unit) and
// the label table. Each entry may override its stored length and its step
// (negative, zero, outside the image); the file may override N and the
// entry-0 offset, so that broken chains can be built.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct FmsgEntry {
    FmsgEntry(std::u16string entryText, std::optional<uint32_t> stored = std::nullopt,
              std::optional<int32_t> entryStep = std::nullopt)
        : text(std::move(entryText)), storedLength(stored), step(entryStep)
    {
    }
    std::u16string text;
    std::optional<uint32_t> storedLength;  // default: text units
    std::optional<int32_t> step;           // default: to the next entry
    bool terminated = true;                // the null unit is written
};

struct FmsgSpec {
    std::vector<FmsgEntry> entries;
    std::optional<int32_t> count;        // default: entries.size()
    std::optional<int32_t> firstOffset;  // default: right after the header
    bool labelTable = true;              // false: the file ends after the last entry
};

// The file image; entries start on 4-byte boundaries.
std::vector<uint8_t> BuildFmsg(const FmsgSpec& spec);
// The offset at which each entry was written (in file order).
std::vector<uint32_t> FmsgEntryOffsets(const FmsgSpec& spec);
// A file of plain terminated texts.
std::vector<uint8_t> BuildFmsg(const std::vector<std::u16string>& texts);

}  // namespace testsupport
