#include "graphics/model/cloth_parameter_set_file.h"

#include <cstring>

#include "qmgl/cloth/part/cloth_parameters.h"

namespace Graphics {
namespace {

constexpr uint64_t kCountField = 20;
constexpr uint64_t kTableField = 32;
constexpr uint64_t kNamesField = 40;
constexpr uint64_t kHeaderBytes = 44;
constexpr uint64_t kSetHeaderBytes = 36;
constexpr int kBlendedFloats = 19;
constexpr uint64_t kFlagBytesAt = 76;

uint32_t ReadWord(const uint8_t* data, uint64_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, data + at, sizeof(value));
    return value;
}

// Whether [offset, offset + bytes) lies inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t bytes, uint64_t size)
{
    return offset <= size && bytes <= size - offset;
}

}  // namespace

ClothParameterSetFile::ClothParameterSetFile(const uint8_t* data, uint64_t size) : m_data(data), m_size(size)
{
    if (data == nullptr || !Inside(0, kHeaderBytes, size))
        return;
    const uint64_t count = ReadWord(data, kCountField);
    const uint64_t table = ReadWord(data, kTableField);
    if (Inside(table, count * 4, size)) {
        m_setCount = static_cast<uint32_t>(count);
        m_setTable = table;
    }
    const uint64_t names = ReadWord(data, kNamesField);
    if (names == 0 || names >= size)
        return;
    m_names = qmx::data::NameIndexTable::FromData(data + names, size - names);
    if (m_names.block == nullptr)
        return;
    const uint64_t strings = qmx::data::NameIndexTable::kHeaderSize +
                             uint64_t{m_names.slotCount} * (m_names.hasValues ? 12 : 8);
    if (strings <= m_names.size)
        m_strings = qmx::data::ByteRange{m_names.block + strings, m_names.size - strings};
}

int64_t ClothParameterSetFile::FindSet(const char* name, size_t length) const
{
    if (m_names.block == nullptr || name == nullptr)
        return -1;
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &m_strings};
    const auto result = qmx::data::NameIndexTable::Find(m_names, qmx::data::Name{name, length}, compare);
    if (!qmx::data::NameIndexTable::IsFound(result))
        return -1;
    return m_names.hasValues ? int64_t{*result.value} : static_cast<int64_t>(result.entry);
}

uint64_t ClothParameterSetFile::SetOffset(int64_t set) const
{
    if (set < 0 || set >= int64_t{m_setCount})
        return 0;
    const uint64_t offset = ReadWord(m_data, m_setTable + static_cast<uint64_t>(set) * 4);
    return offset != 0 && Inside(offset, kSetHeaderBytes, m_size) ? offset : 0;
}

const uint8_t* ClothParameterSetFile::GetRecord(int64_t set, int64_t index) const
{
    const uint64_t base = SetOffset(set);
    if (base == 0 || index < 0)
        return nullptr;
    const uint64_t count = ReadWord(m_data, base + kCountField);
    const uint64_t table = base + ReadWord(m_data, base + kTableField);
    if (static_cast<uint64_t>(index) >= count || !Inside(table, count * 4, m_size))
        return nullptr;
    const uint64_t relative = ReadWord(m_data, table + static_cast<uint64_t>(index) * 4);
    const uint64_t record = base + relative;
    if (relative == 0 || !Inside(record, kRecordBytes, m_size))
        return nullptr;
    return m_data + record;
}

bool ClothParameterSetFile::Blend(const uint8_t* dry, const uint8_t* wet, float wetness, qmgl::ClothParameters* out)
{
    if (dry == nullptr || wet == nullptr || out == nullptr)
        return false;
    uint8_t bytes[sizeof(qmgl::ClothParameters)] = {};
    for (int i = 0; i < kBlendedFloats; ++i) {
        float a = 0.0f;
        float b = 0.0f;
        std::memcpy(&a, dry + i * 4, 4);
        std::memcpy(&b, wet + i * 4, 4);
        const float blended = (1.0f - wetness) * a + wetness * b;
        std::memcpy(bytes + i * 4, &blended, 4);
    }
    const uint8_t* flags = wetness < 0.5f ? dry : wet;
    std::memcpy(bytes + kFlagBytesAt, flags + kFlagBytesAt, 3);
    std::memcpy(out, bytes, sizeof(bytes));
    return true;
}

}  // namespace Graphics
