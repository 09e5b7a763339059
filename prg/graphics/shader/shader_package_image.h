// The shader package image (".gspk"): a 40-byte header, two tables of N
// u32 entries and the shader files they point at. Little-endian:
//   20  u32  file count N
//   32  u32  offset of the file-offset table (0: no table)
//   36  u32  offset of the file-size table (0: no table)
// Bytes 0-19 and 24-31 are not interpreted. File i is present when the
// size table has a non-zero entry i; its bytes are [offset i, offset i +
// size i) when the offset table has a non-zero entry i, else it has none.
//
// Nothing here trusts the image: a header shorter than 40 bytes gives no
// files, N is capped by what the image can hold, a table that does not fit
// is absent, and a file whose range leaves the image has no data.
#pragma once
#include <cstdint>

namespace Graphics {

// Bytes of the package header.
constexpr uint64_t kShaderPackageHeaderBytes = 40;

class ShaderPackageView {
public:
    ShaderPackageView(const uint8_t* image, uint64_t size);

    // N as far as the image can hold it (0 without a valid header).
    uint32_t GetFileCount() const { return m_count; }
    // The size table says file i exists.
    bool IsPresent(uint32_t i) const;
    // File i's bytes; false (out untouched) when it is absent or has no data
    // inside the image.
    bool GetFile(uint32_t i, const uint8_t** data, uint64_t* size) const;

private:
    uint32_t Entry(uint64_t table, uint32_t i) const;

    const uint8_t* m_image;
    uint64_t m_size;
    uint32_t m_count = 0;
    uint64_t m_offsets = 0;  // 0: no table
    uint64_t m_sizes = 0;
};

}  // namespace Graphics
