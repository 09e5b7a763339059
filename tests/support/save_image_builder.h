// The save image's game-data block for tests: 65,536 bytes filled with a
// canary, with the named regions that owners of save records write. A test
// writes only its own region and checks that every byte outside it still
// holds the canary. Later save owners add their regions to the map.
//
// Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace testsupport {

class SaveImageBuilder {
public:
    static constexpr size_t kGameDataSize = 65536;
    // Where the game-data block starts in the save image.
    static constexpr size_t kGameDataImageOffset = 128;
    static constexpr uint8_t kCanary = 0xA5;

    struct Region {
        const char* name;
        size_t offset;
        size_t size;
    };
    static constexpr Region kRegions[] = {
        {"bank background", 8736, 56},
        {"bank stage", 8792, 180},
        {"bank character", 8972, 1092},
        {"finder customisation", 448, 134},
        {"ghost catalogue", 28472, 6144},
        {"companion state", 352, 96},
        {"story fields", 2896, 24},
        {"story progress", 2920, 1296},
        {"story mission result", 4216, 4},
        {"story flags", 4224, 3328},
        {"persistent flags", 7552, 160},
        {"script variables", 7712, 1024},
        {"running events", 10112, 4096},
        {"return room", 28468, 4},
        {"rain byte", 34736, 1},
        {"story extras", 34738, 23},
        {"player state", 0, 352},
        {"costume", 2392, 496},
        {"stage objects", 10064, 48},
    };

    SaveImageBuilder() : m_gameData(kGameDataSize, kCanary) {}

    uint8_t* GameData() { return m_gameData.data(); }
    const uint8_t* GameData() const { return m_gameData.data(); }
    size_t Size() const { return m_gameData.size(); }

    static const Region* Find(const char* name)
    {
        for (const Region& region : kRegions)
            if (std::strcmp(region.name, name) == 0)
                return &region;
        return nullptr;
    }
    // Little-endian word at a byte offset of the block.
    int32_t Word(size_t offset) const
    {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(m_gameData[offset + b]) << (8 * b);
        return static_cast<int32_t>(v);
    }
    // True when no byte outside the named regions differs from the canary.
    bool OnlyRegionsChanged(std::initializer_list<const char*> names) const
    {
        std::vector<bool> inside(m_gameData.size(), false);
        for (const char* name : names)
            if (const Region* region = Find(name))
                for (size_t i = 0; i < region->size; ++i)
                    inside[region->offset + i] = true;
        for (size_t i = 0; i < m_gameData.size(); ++i)
            if (!inside[i] && m_gameData[i] != kCanary)
                return false;
        return true;
    }

private:
    std::vector<uint8_t> m_gameData;
};

}  // namespace testsupport
