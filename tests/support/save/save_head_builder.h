// The save image's 128-byte head for tests: filled with a canary, with the
// named regions of its layout (format version, save time, the option
// record's part, the reserved bytes). A test writes the fields it needs and
// asks afterwards which bytes of another head differ from it.
//
// Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace testsupport {

class SaveHeadBuilder {
public:
    static constexpr size_t kHeadSize = 128;
    static constexpr uint8_t kCanary = 0xAA;

    struct Region {
        const char* name;
        size_t offset;
        size_t size;
    };
    static constexpr Region kRegions[] = {
        {"version", 0, 4},
        {"reserved word", 4, 4},
        {"save time", 8, 8},
        {"option part", 16, 62},
        {"reserved", 78, 50},
    };
    // The option record's whole area: the part and the reserved bytes.
    static constexpr size_t kOptionAreaOffset = 16;
    static constexpr size_t kOptionAreaSize = 112;

    SaveHeadBuilder() : m_head(kHeadSize, kCanary) {}

    uint8_t* Bytes() { return m_head.data(); }
    const uint8_t* Bytes() const { return m_head.data(); }
    uint8_t* OptionArea() { return m_head.data() + kOptionAreaOffset; }

    static const Region* Find(const char* name)
    {
        for (const Region& region : kRegions)
            if (std::strcmp(region.name, name) == 0)
                return &region;
        return nullptr;
    }
    void SetVersion(uint32_t version) { Put(0, version, 4); }
    void SetSaveTime(int64_t seconds) { Put(8, static_cast<uint64_t>(seconds), 8); }
    // Bytes of a region set to one value.
    void Fill(const char* name, uint8_t value)
    {
        if (const Region* region = Find(name))
            std::memset(m_head.data() + region->offset, value, region->size);
    }

    // The offsets at which `other` (128 bytes) differs from this head.
    std::vector<size_t> ChangedOffsets(const uint8_t* other) const
    {
        std::vector<size_t> changed;
        for (size_t i = 0; i < kHeadSize; ++i)
            if (other[i] != m_head[i])
                changed.push_back(i);
        return changed;
    }
    // The offsets [begin, end) of each range, in order: what ChangedOffsets
    // answers when exactly those bytes changed.
    static std::vector<size_t> Ranges(std::initializer_list<std::pair<size_t, size_t>> ranges)
    {
        std::vector<size_t> offsets;
        for (const auto& [begin, end] : ranges)
            for (size_t i = begin; i < end; ++i)
                offsets.push_back(i);
        return offsets;
    }

private:
    void Put(size_t offset, uint64_t value, size_t width)
    {
        for (size_t b = 0; b < width; ++b)
            m_head[offset + b] = static_cast<uint8_t>(value >> (8 * b));
    }

    std::vector<uint8_t> m_head;
};

}  // namespace testsupport
