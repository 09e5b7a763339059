// Value writes of a parameter set: compare-and-set into the inline storage,
// or copies into the memory a caller bound. A write that would go through an
// unbound pointer, past the bound bytes, or past the 16 inline bytes is
// refused whole: nothing written, nothing marked.
#include <cstring>

#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

// Inline int and bool values: four 32-bit words.
constexpr uint32_t kParameterInlineWords = kParameterInlineBytes / 4;

bool IsBound(const S_SHADER_PARAMETER& record)
{
    return record.sourceMode == kSourceValue || record.sourceMode == kSourceBlock ||
           record.sourceMode == kSourceArray;
}

uint8_t* BoundData(S_SHADER_PARAMETER& record)
{
    return const_cast<uint8_t*>(CShaderParameterSet::ValueData(record));
}

// The bound memory takes `bytes`.
bool BoundHolds(const S_SHADER_PARAMETER& record, uint64_t bytes)
{
    return IsBound(record) && CShaderParameterSet::ValueData(record) != nullptr &&
           bytes <= CShaderParameterSet::WritableBytes(record);
}

// Dirty range after writing `count` elements from element 0.
void WidenFromZero(S_SHADER_PARAMETER& record, uint32_t count)
{
    const uint32_t oldEnd = static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength;
    const uint32_t end = oldEnd > count ? oldEnd : count;
    record.dirtyStart = 0;
    record.dirtyLength = static_cast<uint16_t>(end > 0xFFFF ? 0xFFFF : end);
}

// Dirty range after writing elements [first, end).
void Widen(S_SHADER_PARAMETER& record, uint32_t first, uint32_t end)
{
    const uint32_t oldEnd = static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength;
    const uint32_t start = record.dirtyStart < first ? record.dirtyStart : first;
    const uint32_t newEnd = oldEnd > end ? oldEnd : end;
    record.dirtyStart = static_cast<uint16_t>(start);
    const uint32_t length = newEnd - start;
    record.dirtyLength = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
}

// Copies words into the inline storage at word `first`; true when one differed.
bool CopyInline(S_SHADER_PARAMETER& record, uint32_t first, uint32_t count, const void* words)
{
    uint8_t* target = record.value + 4ull * first;
    const bool changed = std::memcmp(target, words, 4ull * count) != 0;
    std::memcpy(target, words, 4ull * count);
    return changed;
}

}  // namespace

bool CShaderParameterSet::SetConstant(int32_t index, int32_t type, uint32_t count, const void* data)
{
    const uint32_t elementSize = ShaderParameterElementSize(type);
    if (elementSize == 0 || index < 0 || index >= m_parameterCount || data == nullptr)
        return false;
    S_SHADER_PARAMETER& record = Records()[index];
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    if ((type == kParameterInt || type == kParameterBool) && record.elementCount <= kParameterInlineWords) {
        if (count > kParameterInlineWords)
            return false;
        record.sourceMode = kSourceInline;
        if (CopyInline(record, 0, count, data)) {
            m_dirtyMask |= DirtyBit(index);
            WidenFromZero(record, count);
        }
        return true;
    }
    if (!BoundHolds(record, bytes))
        return false;
    WidenFromZero(record, count);
    std::memcpy(BoundData(record), data, bytes);
    m_dirtyMask |= DirtyBit(index);
    return true;
}

bool CShaderParameterSet::SetFloatVector(int32_t index, int32_t type, const void* data)
{
    const uint32_t elementSize = ShaderParameterElementSize(type);
    if (elementSize == 0 || index < 0 || index >= m_parameterCount || data == nullptr)
        return false;
    S_SHADER_PARAMETER& record = Records()[index];
    if (type == kParameterMatrix) {
        if (!BoundHolds(record, elementSize))
            return false;
        float incoming[16];
        float stored[16];
        std::memcpy(incoming, data, sizeof(incoming));
        std::memcpy(stored, BoundData(record), sizeof(stored));
        bool equal = true;
        for (int n = 0; n < 16; ++n)
            equal = equal && incoming[n] == stored[n];
        if (equal)
            return true;
        m_dirtyMask |= DirtyBit(index);
        std::memcpy(BoundData(record), incoming, sizeof(incoming));
        return true;
    }
    if (type == kParameterInt || type == kParameterBool) {
        if (record.sourceMode == kSourceInline && std::memcmp(record.value, data, 4) == 0)
            return true;
        m_dirtyMask |= DirtyBit(index);
        std::memcpy(record.value, data, 4);
        record.sourceMode = kSourceInline;
        return true;
    }
    // Floats compare as floats: a NaN never equals, so it always dirties.
    const uint32_t components = elementSize / 4;
    float incoming[4];
    float stored[4];
    std::memcpy(incoming, data, elementSize);
    std::memcpy(stored, record.value, elementSize);
    bool equal = record.sourceMode == kSourceInline;
    for (uint32_t n = 0; n < components && equal; ++n)
        equal = incoming[n] == stored[n];
    if (equal)
        return true;
    m_dirtyMask |= DirtyBit(index);
    std::memcpy(record.value, incoming, elementSize);
    record.sourceMode = kSourceInline;
    return true;
}

bool CShaderParameterSet::SetVector4(int32_t index, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    return SetFloatVector(index, kParameterFloat4, value);
}

bool CShaderParameterSet::SetVector3(int32_t index, float x, float y, float z)
{
    const float value[3] = {x, y, z};
    return SetFloatVector(index, kParameterFloat3, value);
}

bool CShaderParameterSet::SetScalarRange(int32_t index, uint32_t first, uint32_t count, const void* words)
{
    if (index < 0 || index >= m_parameterCount || (words == nullptr && count != 0))
        return false;
    S_SHADER_PARAMETER& record = Records()[index];
    const uint64_t end = static_cast<uint64_t>(first) + count;
    if (record.elementCount <= kParameterInlineWords) {
        if (end > kParameterInlineWords)
            return false;
        record.sourceMode = kSourceInline;
        if (count != 0 && CopyInline(record, first, count, words)) {
            m_dirtyMask |= DirtyBit(index);
            Widen(record, first, static_cast<uint32_t>(end));
        }
        return true;
    }
    if (!BoundHolds(record, 4 * end))
        return false;
    Widen(record, first, static_cast<uint32_t>(end));
    std::memcpy(BoundData(record) + 4ull * first, words, 4ull * count);
    m_dirtyMask |= DirtyBit(index);
    return true;
}

}  // namespace qmgl
