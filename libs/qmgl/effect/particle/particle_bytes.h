// Unaligned reads and writes of fields in effect data and particle records,
// which are laid out by byte offset.
#pragma once
#include <cstdint>
#include <cstring>

namespace qmgl {

template <typename T>
T LoadField(const void* base, uint32_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof(T));
    return value;
}

template <typename T>
void StoreField(void* base, uint32_t offset, T value)
{
    std::memcpy(static_cast<uint8_t*>(base) + offset, &value, sizeof(T));
}

// The address `offset` bytes from `field` (a self-relative offset). Formed
// through an integer: the target lies in the effect data around the field,
// not inside the field's own object.
inline uint8_t* SelfRelative(const void* field, int32_t offset)
{
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(field) + static_cast<intptr_t>(offset));
}

// The target of the self-relative int32 at base + at, or null for 0. The
// offset is read whole wherever it lies: tables of offsets sit at any
// position the data give, on no boundary.
template <typename T>
T* ResolveRelative(const void* base, uint32_t at)
{
    const void* field = static_cast<const uint8_t*>(base) + at;
    const auto offset = LoadField<int32_t>(field, 0);
    return offset == 0 ? nullptr : reinterpret_cast<T*>(SelfRelative(field, offset));
}

}  // namespace qmgl
