#include "graphics/shader/shader_package_image.h"

#include <cstring>

namespace Graphics {
namespace {

// Header fields.
constexpr uint64_t kPackageCountAt = 20;
constexpr uint64_t kPackageOffsetTableAt = 32;
constexpr uint64_t kPackageSizeTableAt = 36;
constexpr uint64_t kPackageEntryBytes = 4;

uint32_t ReadPackageWord(const uint8_t* image, uint64_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, image + at, sizeof(value));
    return value;
}

}  // namespace

ShaderPackageView::ShaderPackageView(const uint8_t* image, uint64_t size) : m_image(image), m_size(size)
{
    if (image == nullptr || size < kShaderPackageHeaderBytes)
        return;
    // N sizes the tables: never more entries than the image has bytes for.
    const uint64_t count = ReadPackageWord(image, kPackageCountAt);
    m_count = static_cast<uint32_t>(count < size / kPackageEntryBytes ? count : size / kPackageEntryBytes);
    auto table = [&](uint64_t field) -> uint64_t {
        const uint64_t at = ReadPackageWord(image, field);
        const uint64_t bytes = kPackageEntryBytes * m_count;
        return at != 0 && at <= size && bytes <= size - at ? at : 0;
    };
    m_offsets = table(kPackageOffsetTableAt);
    m_sizes = table(kPackageSizeTableAt);
}

uint32_t ShaderPackageView::Entry(uint64_t table, uint32_t i) const
{
    return ReadPackageWord(m_image, table + kPackageEntryBytes * i);
}

bool ShaderPackageView::IsPresent(uint32_t i) const
{
    return i < m_count && m_sizes != 0 && Entry(m_sizes, i) != 0;
}

bool ShaderPackageView::GetFile(uint32_t i, const uint8_t** data, uint64_t* size) const
{
    if (!IsPresent(i) || m_offsets == 0)
        return false;
    const uint64_t at = Entry(m_offsets, i);
    const uint64_t bytes = Entry(m_sizes, i);
    if (at == 0 || at > m_size || bytes > m_size - at)
        return false;
    *data = m_image + at;
    *size = bytes;
    return true;
}

}  // namespace Graphics
