// One block of effect data built in a test: records, programs and shapes
// placed at aligned offsets, joined by self-relative slots, as the spawner,
// emitter and module-program code read them in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace testsupport {

class EffectImage {
public:
    static constexpr size_t kBytes = 16384;

    EffectImage() : m_bytes(new Storage{}) {}

    uint8_t* Data() { return m_bytes->bytes; }
    const uint8_t* Begin() const { return m_bytes->bytes; }
    const uint8_t* End() const { return m_bytes->bytes + m_used; }
    template <typename T>
    T* At(size_t offset)
    {
        return reinterpret_cast<T*>(Data() + offset);
    }

    // Reserves `size` zeroed bytes on `align` and returns their offset.
    size_t Reserve(size_t size, size_t align = 16)
    {
        m_used = (m_used + align - 1) / align * align;
        const size_t at = m_used;
        m_used += size;
        return at;
    }
    size_t Place(const void* bytes, size_t size, size_t align = 16)
    {
        const size_t at = Reserve(size, align);
        std::memcpy(Data() + at, bytes, size);
        return at;
    }
    // Points the int32 slot at `field` to `target` (both image offsets).
    void Link(size_t field, size_t target)
    {
        const auto value = static_cast<int32_t>(static_cast<int64_t>(target) - static_cast<int64_t>(field));
        std::memcpy(Data() + field, &value, sizeof(value));
    }
    // Ends the data at `used` bytes (to show a bound).
    void Trim(size_t used) { m_used = used; }
    size_t Used() const { return m_used; }

private:
    struct alignas(64) Storage {
        uint8_t bytes[kBytes];
    };
    std::unique_ptr<Storage> m_bytes;
    size_t m_used = 0;
};

}  // namespace testsupport
