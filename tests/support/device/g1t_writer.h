// Builds texture container files ("GT1G" on disk) byte by byte: the header
// of any version, the offset table, the attribute block and each texture's
// header, optional extended header and pixel bytes (given by the test).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct G1TAttributeRecord {
    uint16_t identifier = 0;
    std::vector<uint32_t> words;
    uint8_t lastFlag = 0;  // as stored; the reader rewrites it
};

struct G1TTextureSpec {
    uint8_t kind = 0;     // 0 2D, 1 cube, 2 volume, 3 2D array, 4 cube array
    uint8_t mips = 1;
    uint8_t format = 0;   // engine format index
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
    uint8_t log2Depth = 0;
    uint32_t sampler = 0;  // bits 0-27 of the second header word
    // Attribute records this texture owns (written into the attribute block).
    std::vector<G1TAttributeRecord> attributes;
    // Overrides the record count of the header when not negative.
    int32_t attributeCountOverride = -1;

    bool extended = false;
    uint32_t extendedSize = 12;  // 12, 16, 20 or more (the rest is zero bytes)
    float mipBias = 0.0f;
    uint32_t extendedWord = 0;   // min LOD bits 0-3, count bits 4-15, sRGB bit 24
    uint32_t width = 0;          // written when the size reaches 16
    uint32_t height = 0;         // written when the size reaches 20

    std::vector<uint8_t> pixels;  // everything behind the headers
};

class G1TWriter {
public:
    // Four digits as the version reads, e.g. "0060" (stored reversed).
    G1TWriter& Version(const std::string& digits);
    G1TWriter& Code(uint32_t code);
    // 0 (default): the fixed header size of the version.
    G1TWriter& HeaderSize(uint32_t size);
    // Pads this many bytes between the fixed header and the offset table.
    G1TWriter& HeaderPadding(uint32_t bytes);
    G1TWriter& Texture(G1TTextureSpec spec);
    // Overrides the texture count field.
    G1TWriter& TextureCount(uint32_t count);
    // Overrides the offset table's entries (positions from the table start).
    G1TWriter& Offsets(std::vector<uint32_t> offsets);
    // Extra bytes appended to the attribute block.
    G1TWriter& AttributePadding(uint32_t bytes);

    std::vector<uint8_t> Build() const;

private:
    std::string m_version = "0060";
    uint32_t m_code = 0;
    uint32_t m_headerSize = 0;
    uint32_t m_headerPadding = 0;
    int64_t m_countOverride = -1;
    uint32_t m_attributePadding = 0;
    std::vector<G1TTextureSpec> m_textures;
    std::vector<uint32_t> m_offsets;
    bool m_offsetsSet = false;
};

// `count` bytes of a repeating pattern that starts at `seed`.
std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed);

}  // namespace testsupport
