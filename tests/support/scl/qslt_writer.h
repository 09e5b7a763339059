// Builds ".qslt" texture lists: the 64-byte header, the records of the
// version (8-byte records for "0011"/"0012", 56 + 20-byte records for
// "0013"), the names block and each entry's 72-byte texture header with its
// pixel data. Overrides bend counts, lengths, offsets and sizes for the
// reader's hostile-file tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct QsltTexture {
    uint32_t formatIndex = 0;
    int16_t width = 4;
    int16_t height = 4;
    uint32_t viewSelector = 0;
    uint32_t samplers[4] = {};
    uint32_t rowSize = 16;  // 0: width x 4
    std::vector<uint8_t> pixels;  // empty: rows x row size of a pattern
    int64_t dataSizeOverride = -1;
    int64_t rowSizeOverride = -1;  // the header's row size; the pixels follow rowSize
};

struct QsltEntry {
    std::string name;
    uint8_t kind = 0;  // 1: sprite sheet (version 13 only)
    uint32_t groupA[4] = {1, 2, 3, 4};
    uint32_t groupB[4] = {5, 6, 7, 8};
    QsltTexture texture;
    int32_t shareDataOf = -1;      // use the data of an earlier entry
    int64_t nameLengthOverride = -1;
    int64_t dataOffsetOverride = -1;
};

struct QsltSpec {
    std::string version = "0013";
    std::vector<QsltEntry> entries;
    int64_t countOverride = -1;
    int64_t namesSizeOverride = -1;
    std::string magic = "QSLT";
};

std::vector<uint8_t> WriteQslt(const QsltSpec& spec);

// Makes `entry` a sprite sheet of the rectangle (u0, v0)-(u1, v1) of its
// texture: group A the floats (u0, v0, u1, v0), group B (u0, v1, u1, v1).
void SetQsltSheetRect(QsltEntry* entry, float u0, float v0, float u1, float v1);

// The pixel bytes the writer puts into entry i's texture when none are given.
std::vector<uint8_t> QsltPattern(size_t size, uint32_t seed);

}  // namespace testsupport
