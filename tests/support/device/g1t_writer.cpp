#include "support/device/g1t_writer.h"

#include "support/byte_writer.h"

namespace testsupport {
namespace {

// Versions from "0050" on carry the code and the attribute block size.
bool HasLongHeader(const std::string& digits) { return digits >= "0050"; }

// The version digits as the file stores them: the word read from its most
// significant byte, so "0060" is written "0600".
std::string Reversed(const std::string& digits) { return std::string(digits.rbegin(), digits.rend()); }

}  // namespace

G1TWriter& G1TWriter::Version(const std::string& digits)
{
    m_version = digits;
    return *this;
}

G1TWriter& G1TWriter::Code(uint32_t code)
{
    m_code = code;
    return *this;
}

G1TWriter& G1TWriter::HeaderSize(uint32_t size)
{
    m_headerSize = size;
    return *this;
}

G1TWriter& G1TWriter::HeaderPadding(uint32_t bytes)
{
    m_headerPadding = bytes;
    return *this;
}

G1TWriter& G1TWriter::Texture(G1TTextureSpec spec)
{
    m_textures.push_back(std::move(spec));
    return *this;
}

G1TWriter& G1TWriter::TextureCount(uint32_t count)
{
    m_countOverride = count;
    return *this;
}

G1TWriter& G1TWriter::Offsets(std::vector<uint32_t> offsets)
{
    m_offsets = std::move(offsets);
    m_offsetsSet = true;
    return *this;
}

G1TWriter& G1TWriter::AttributePadding(uint32_t bytes)
{
    m_attributePadding = bytes;
    return *this;
}

std::vector<uint8_t> G1TWriter::Build() const
{
    ByteWriter attributes;
    for (const G1TTextureSpec& texture : m_textures) {
        for (const G1TAttributeRecord& record : texture.attributes) {
            attributes.U16(record.identifier).U8(static_cast<uint8_t>(record.words.size())).U8(record.lastFlag);
            for (uint32_t word : record.words)
                attributes.U32(word);
        }
    }
    attributes.Fill(m_attributePadding);

    std::vector<ByteWriter> bodies;
    for (const G1TTextureSpec& texture : m_textures) {
        ByteWriter body;
        const uint32_t attributeCount = texture.attributeCountOverride >= 0
                                            ? static_cast<uint32_t>(texture.attributeCountOverride)
                                            : static_cast<uint32_t>(texture.attributes.size());
        body.U8(static_cast<uint8_t>((texture.kind & 0xF) | (texture.mips << 4)));
        body.U8(texture.format);
        body.U8(static_cast<uint8_t>((texture.log2Width & 0xF) | (texture.log2Height << 4)));
        body.U8(static_cast<uint8_t>((texture.log2Depth & 0xF) | (attributeCount << 4)));
        body.U32((texture.sampler & 0x0FFFFFFFu) | (texture.extended ? 0x10000000u : 0u));
        if (texture.extended) {
            body.U32(texture.extendedSize).F32(texture.mipBias).U32(texture.extendedWord);
            if (texture.extendedSize >= 16)
                body.U32(texture.width);
            if (texture.extendedSize >= 20)
                body.U32(texture.height);
            if (texture.extendedSize > 20)
                body.Fill(texture.extendedSize - 20);
        }
        body.Bytes(texture.pixels.data(), texture.pixels.size());
        bodies.push_back(std::move(body));
    }

    const bool longHeader = HasLongHeader(m_version);
    const uint32_t fixed = longHeader ? 28 : 20;
    const uint32_t headerSize = m_headerSize != 0 ? m_headerSize : fixed + m_headerPadding;
    const auto count = static_cast<uint32_t>(m_countOverride >= 0 ? m_countOverride : m_textures.size());
    ByteWriter file;
    file.Magic("G1TG").Chars(Reversed(m_version)).U32(0).U32(headerSize).U32(count);
    if (longHeader)
        file.U32(m_code).U32(static_cast<uint32_t>(attributes.Size()));
    file.Fill(m_headerPadding);
    std::vector<uint32_t> offsets = m_offsets;
    if (!m_offsetsSet) {
        uint32_t at = static_cast<uint32_t>(m_textures.size() * 4 + attributes.Size());
        for (const ByteWriter& body : bodies) {
            offsets.push_back(at);
            at += static_cast<uint32_t>(body.Size());
        }
    }
    for (uint32_t offset : offsets)
        file.U32(offset);
    file.Bytes(attributes.Data(), attributes.Size());
    for (const ByteWriter& body : bodies)
        file.Bytes(body.Data(), body.Size());
    return file.Take();
}

std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t index = 0; index < count; ++index)
        bytes[index] = static_cast<uint8_t>(seed + index * 7);
    return bytes;
}

}  // namespace testsupport
