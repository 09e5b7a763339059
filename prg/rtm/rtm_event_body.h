// Rtm::RtmEventBody: a read-only view of a cutscene event body image, the
// counted offset table whose entries hold the event header (0), origin
// tracks (1), camera track (2), objects (3), effects (6), curves (13),
// stage track (14) and stage motions (15); entries 4, 5 and 7 to 12 are not
// read. Every level is a counted table {count, {offset, size}...} with
// offsets from that table's start.
//
// Open checks the image before anything reads it: at least 16 entries, a
// header of 48 bytes or more, and entries 1, 3, 6, 14 and 15 inside the
// image and tables whose pairs fit (entry 14 with at least one entry).
// Anything less counts as a missing image. The readers below take only the
// whole records that lie inside their entry.
//
// Thread rules: a plain value over an image it does not own.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "system/resource/offset_table_view.h"

namespace Rtm {

// A byte range of the image.
struct RtmBlock {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// A counted table over a block, read through the sized offset-table view:
// entries outside the block read as empty blocks.
class RtmTable {
public:
    // False (and an empty table) unless the block holds the count and all
    // of its pairs.
    bool Open(const RtmBlock& block);
    uint32_t Count() const { return m_count; }
    // The entry's bytes; empty when it leaves the block.
    RtmBlock Entry(uint32_t i) const;

private:
    System::OffsetTableView m_view;
    uint32_t m_count = 0;
};

struct RtmEventHeader {
    std::array<float, 3> position{};
    float yaw = 0.0f;    // degrees, about Y
    float pitch = 0.0f;  // degrees, about X
    float roll = 0.0f;   // degrees, about Z
    float endFrame = 0.0f;
    std::array<int32_t, 3> stageIds{-1, -1, -1};
};

// An origin key: start and end frame (start plus length, a 16-bit sum) and
// the curves of the X, Y, Z offsets and of yaw, pitch and roll.
struct RtmOriginKey {
    uint16_t start = 0;
    uint16_t end = 0;
    std::array<uint16_t, 6> curves{};
};
using RtmOriginTrack = std::vector<RtmOriginKey>;

struct RtmStageKey {
    float start = 0.0f;
    float end = 0.0f;
    std::array<int32_t, 8> ids{};
};

struct RtmStageMotionKey {
    float start = 0.0f;
    float end = 0.0f;
    int32_t motion = -1;
    std::array<uint16_t, 3> curves{};
};

struct RtmStageMotionTrack {
    std::array<uint8_t, 32> objectKey{};
    std::vector<RtmStageMotionKey> keys;
};

namespace RtmBodyEntry {
constexpr uint32_t kHeader = 0;
constexpr uint32_t kOriginTracks = 1;
constexpr uint32_t kCamera = 2;
constexpr uint32_t kObjects = 3;
constexpr uint32_t kEffects = 6;
constexpr uint32_t kCurves = 13;
constexpr uint32_t kStageTrack = 14;
constexpr uint32_t kStageMotions = 15;
constexpr uint32_t kMinimumCount = 16;
}  // namespace RtmBodyEntry

class RtmEventBody {
public:
    // False for a missing or malformed image (see above).
    bool Open(const void* image, uint64_t size);
    bool IsOpen() const { return m_open; }

    const RtmEventHeader& Header() const { return m_header; }
    RtmBlock Entry(uint32_t i) const { return m_top.Entry(i); }
    const RtmTable& OriginTracks() const { return m_origins; }
    const RtmTable& Objects() const { return m_objects; }
    const RtmTable& Effects() const { return m_effects; }
    const RtmTable& StageMotions() const { return m_stageMotions; }

    void ReadOriginTracks(std::vector<RtmOriginTrack>* out) const;
    void ReadStageKeys(std::vector<RtmStageKey>* out) const;
    // Track i of entry 15; an empty track (count 0 or missing entries)
    // reads as no keys.
    void ReadStageMotionTrack(uint32_t i, RtmStageMotionTrack* out) const;

private:
    bool m_open = false;
    RtmTable m_top;
    RtmEventHeader m_header;
    RtmTable m_origins;
    RtmTable m_objects;
    RtmTable m_effects;
    RtmTable m_stageTrack;
    RtmTable m_stageMotions;
};

}  // namespace Rtm
