// Builds little-endian binary fixtures byte by byte: words of each width,
// four-character magics (stored reversed, as the engine compares them as
// integers), four-digit versions, alignment, and offsets patched in later.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ByteWriter {
public:
    ByteWriter& U8(uint8_t value);
    ByteWriter& U16(uint16_t value);
    ByteWriter& U32(uint32_t value);
    ByteWriter& U64(uint64_t value);
    ByteWriter& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
    ByteWriter& I16(int16_t value) { return U16(static_cast<uint16_t>(value)); }
    ByteWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    ByteWriter& I64(int64_t value) { return U64(static_cast<uint64_t>(value)); }
    ByteWriter& F32(float value);
    ByteWriter& F64(double value);

    // A four-character name read as a 32-bit word from its most significant
    // byte: "G1TG" is written as the bytes 'G','T','1','G'.
    ByteWriter& Magic(std::string_view fourChars);
    // The characters as they stand, no terminator.
    ByteWriter& Chars(std::string_view text);
    // Four ASCII digits, e.g. Version("0600").
    ByteWriter& Version(std::string_view fourDigits) { return Chars(fourDigits); }
    // Text with its terminating 0.
    ByteWriter& CString(std::string_view text);
    ByteWriter& Bytes(const void* data, size_t size);
    ByteWriter& Fill(size_t count, uint8_t value = 0);
    // Pads with `value` up to the next multiple of `alignment`.
    ByteWriter& Align(size_t alignment, uint8_t value = 0);

    // Reserves a 32-bit word to be patched later; returns its position.
    size_t Placeholder32();
    void Patch32(size_t position, uint32_t value);
    void Patch16(size_t position, uint16_t value);
    void Patch8(size_t position, uint8_t value);
    // Patches the placeholder with the current size (an offset from 0).
    void PatchHere(size_t position) { Patch32(position, static_cast<uint32_t>(Size())); }

    size_t Size() const { return m_bytes.size(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace testsupport
