// The save image's game-data block for tests: 34,768 bytes filled with a
// canary, with the named regions that owners of save records write. A test
// writes only its own region and checks that every byte outside it still
// holds the canary. The map names every owner's region; the gaps between
// them are reserved bytes that nobody writes.
//
// TransferBuffer builds the 65,536 bytes of the "GAMEDATA" file: the
// 128-byte head (version, save time), the block, and a tail that a load
// reads and the next save writes back unchanged.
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
    static constexpr size_t kGameDataSize = 34768;
    // Where the game-data block starts in the save image.
    static constexpr size_t kGameDataImageOffset = 128;
    // The save image: the head and the block.
    static constexpr size_t kImageSize = kGameDataImageOffset + kGameDataSize;  // 34,896
    // The file and the transfer buffer it is read into.
    static constexpr size_t kTransferSize = 65536;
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
        {"ghost trace routes", 34616, 120},
        {"player state", 0, 352},
        {"item slots", 584, 1800},
        {"inventory points", 2384, 8},
        {"costume", 2392, 496},
        {"unlock bits", 2888, 8},
        // Start point, zone pair, difficulty, play time, carried score.
        {"story fields", 2896, 24},
        {"story progress", 2920, 1296},
        {"story mission result", 4216, 4},
        {"story flags", 4224, 3328},
        {"persistent flags", 7552, 160},
        {"script variables", 7712, 1024},
        {"stage objects", 10064, 48},
        {"running events", 10112, 4096},
        {"map discovery", 14208, 14260},
        {"return room", 28468, 4},
        {"rain byte", 34736, 1},
        {"saved flag", 34737, 1},
        // Final-mission flag, clear mark, saved extras, saved-extra byte.
        {"story extras", 34738, 23},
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

    // The file's bytes: head {version u32, 0, save time i64, 112 zero
    // bytes}, this block, then `tailByte` up to 65,536.
    std::vector<uint8_t> TransferBuffer(uint32_t version, int64_t saveTime, uint8_t tailByte) const
    {
        std::vector<uint8_t> bytes(kTransferSize, tailByte);
        std::memset(bytes.data(), 0, kGameDataImageOffset);
        for (size_t b = 0; b < 4; ++b)
            bytes[b] = static_cast<uint8_t>(version >> (8 * b));
        for (size_t b = 0; b < 8; ++b)
            bytes[8 + b] = static_cast<uint8_t>(static_cast<uint64_t>(saveTime) >> (8 * b));
        std::memcpy(bytes.data() + kGameDataImageOffset, m_gameData.data(), kGameDataSize);
        return bytes;
    }

private:
    std::vector<uint8_t> m_gameData;
};

}  // namespace testsupport
