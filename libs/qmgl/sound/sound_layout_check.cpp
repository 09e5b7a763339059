// The one check of a sound layout body. Everything the scene and the layout
// manager later read in place is proved to lie inside the body here: table
// offsets and counts, record offsets, shape payloads with their counts,
// segment and triangle indices, prism cells and their lists, channel
// entries and the attached blocks' starts.
#include <cstddef>
#include <cstring>

#include "qmgl/sound/sound_layout_data.h"

namespace qmgl {

namespace {

class BodyCheck {
public:
    BodyCheck(const uint8_t* body, uint64_t size) : m_body(body), m_size(size) {}

    // `bytes` bytes at `offset`, which starts on a 4-byte boundary.
    bool Range(uint64_t offset, uint64_t bytes) const
    {
        return offset % 4 == 0 && offset <= m_size && bytes <= m_size - offset;
    }
    // A table of `count` entries of `entrySize` bytes; empty tables are
    // never read, whatever their offset.
    bool Table(int32_t count, uint64_t offset, uint64_t entrySize) const
    {
        return count >= 0 && (count == 0 || Range(offset, entrySize * uint64_t(count)));
    }
    // An attached block's start, from the record start; its contents are
    // never read, so only where it begins is checked.
    bool Block(uint64_t record, uint32_t offset, int32_t count) const
    {
        return offset == 0 || count == 0 || record + offset <= m_size;
    }
    int32_t Int(uint64_t offset) const
    {
        int32_t value;
        std::memcpy(&value, m_body + offset, sizeof(value));
        return value;
    }
    uint32_t Word(uint64_t offset) const { return static_cast<uint32_t>(Int(offset)); }

    bool Shape(uint64_t record, SoundShape shape) const;
    bool Records(int32_t count, uint32_t tableOffset, int kind) const;

private:
    bool LineSet(uint64_t payload) const;
    bool Slab(uint64_t payload) const;
    bool Prism(uint64_t record, uint64_t payload) const;

    const uint8_t* m_body;
    uint64_t m_size;
};

bool BodyCheck::LineSet(uint64_t payload) const
{
    if (!Range(payload, sizeof(S_SOUND_SHAPE_LINE_SET)))
        return false;
    const int32_t points = Int(payload);
    const int32_t segments = Int(payload + 4);
    if (points < 0 || segments < 0)
        return false;
    const uint64_t pointStart = payload + sizeof(S_SOUND_SHAPE_LINE_SET);
    const uint64_t segmentStart = pointStart + 16 * uint64_t(points);
    if (!Range(pointStart, 16 * uint64_t(points) + 8 * uint64_t(segments)))
        return false;
    for (uint64_t i = 0; i < 2 * uint64_t(segments); ++i) {
        const int32_t index = Int(segmentStart + 4 * i);
        if (index < 0 || index >= points)
            return false;
    }
    return true;
}

bool BodyCheck::Slab(uint64_t payload) const
{
    if (!Range(payload, sizeof(S_SOUND_SHAPE_SLAB)))
        return false;
    const int32_t vertices = Int(payload);
    return vertices >= 0 && Range(payload + sizeof(S_SOUND_SHAPE_SLAB), 16 * uint64_t(vertices));
}

bool BodyCheck::Prism(uint64_t record, uint64_t payload) const
{
    if (!Range(payload, sizeof(S_SOUND_SHAPE_PRISM)))
        return false;
    const int32_t vertices = Int(payload + offsetof(S_SOUND_SHAPE_PRISM, vertexCount));
    const int32_t columns = Int(payload + offsetof(S_SOUND_SHAPE_PRISM, columns));
    const int32_t rows = Int(payload + offsetof(S_SOUND_SHAPE_PRISM, rows));
    if (vertices < 0 || columns < 0 || rows < 0)
        return false;
    const uint64_t triangles = uint64_t(PrismTriangleCount(vertices));
    const uint64_t footprint = payload + sizeof(S_SOUND_SHAPE_PRISM);
    const uint64_t triangleStart = footprint + 8 * uint64_t(vertices);
    const uint64_t cellStart = triangleStart + 12 * triangles;
    const uint64_t cells = uint64_t(columns) * uint64_t(rows);
    if (!Range(footprint, 8 * uint64_t(vertices) + 12 * triangles + 4 * cells))
        return false;
    for (uint64_t i = 0; i < 3 * triangles; ++i) {
        const int32_t index = Int(triangleStart + 4 * i);
        if (index < 0 || index >= vertices)
            return false;
    }
    // Each cell list must end (a negative entry) inside the body and name
    // only triangles of this prism.
    for (uint64_t c = 0; c < cells; ++c) {
        uint64_t at = record + Word(cellStart + 4 * c);
        for (;;) {
            if (!Range(at, 4))
                return false;
            const int32_t triangle = Int(at);
            if (triangle < 0)
                break;
            if (uint64_t(triangle) >= triangles)
                return false;
            at += 4;
        }
    }
    return true;
}

bool BodyCheck::Shape(uint64_t record, SoundShape shape) const
{
    const uint64_t payload = record + kSoundRecordHeaderSize;
    switch (shape) {
    case SoundShape::Point:
        return Range(payload, sizeof(S_SOUND_SHAPE_POINT));
    case SoundShape::LineSet:
        return LineSet(payload);
    case SoundShape::Box:
        return Range(payload, sizeof(S_SOUND_SHAPE_BOX));
    case SoundShape::Slab:
        return Slab(payload);
    case SoundShape::Prism:
        return Prism(record, payload);
    case SoundShape::None:
        break;
    }
    return true;
}

// Record kinds of the three tables.
constexpr int kSourceTable = 0;
constexpr int kZoneTable = 1;
constexpr int kAreaTable = 2;

bool BodyCheck::Records(int32_t count, uint32_t tableOffset, int kind) const
{
    if (!Table(count, tableOffset, 4))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t record = Word(tableOffset + 4 * uint64_t(i));
        if (!Range(record, kSoundRecordHeaderSize))
            return false;
        S_SOUND_SOURCE_RECORD source;
        S_SOUND_ZONE_RECORD zone;
        S_SOUND_AREA_RECORD area;
        SoundShape shape = SoundShape::None;
        bool blockFits = false;
        if (kind == kSourceTable) {
            std::memcpy(&source, m_body + record, sizeof(source));
            shape = SourceShape(source.shapeKind);
            blockFits = Block(record, source.blockOffset, source.blockCount);
        } else if (kind == kZoneTable) {
            std::memcpy(&zone, m_body + record, sizeof(zone));
            shape = ZoneShape(zone.shapeKind);
            blockFits = Block(record, zone.blockOffset, zone.blockCount);
        } else {
            std::memcpy(&area, m_body + record, sizeof(area));
            shape = AreaShape(area.shapeKind);
            blockFits = Block(record, area.blockOffset, area.blockCount) &&
                        Table(area.channelCount, record + area.channelOffset,
                              sizeof(S_SOUND_CHANNEL_ENTRY));
        }
        if (!blockFits || !Shape(record, shape))
            return false;
    }
    return true;
}

}  // namespace

bool CSoundLayoutData::IsSoundBody(const uint8_t* body, uint64_t size)
{
    if (body == nullptr || size < kSoundLayoutBodyHeaderSize ||
        !IsValidBody(S_SOUND_LAYOUT_VIEW{body, static_cast<int64_t>(size), false}))
        return false;
    S_SOUND_LAYOUT_BODY_HEADER h;
    std::memcpy(&h, body, sizeof(h));
    const BodyCheck check(body, size);
    if (!check.Table(h.reverbPresetCount, h.reverbPresetOffset, sizeof(S_SOUND_REVERB_PRESET)) ||
        !check.Table(h.ambientDefaultCount, h.ambientDefaultOffset, sizeof(S_SOUND_AMBIENT_DEFAULT)) ||
        !check.Block(0, h.extraOffset, h.extraCount) ||
        !check.Table(h.sourceKeyCount, h.sourceKeyOffset, sizeof(S_SOUND_KEY_ENTRY)) ||
        !check.Table(h.zoneKeyCount, h.zoneKeyOffset, sizeof(S_SOUND_KEY_ENTRY)) ||
        !check.Table(h.areaKeyCount, h.areaKeyOffset, sizeof(S_SOUND_KEY_ENTRY)))
        return false;
    if (h.listenerOptionsOffset != 0 &&
        !check.Range(h.listenerOptionsOffset, sizeof(S_SOUND_LISTENER_OPTIONS)))
        return false;
    if (h.streamConfigOffset != 0) {
        if (!check.Range(h.streamConfigOffset, sizeof(S_SOUND_STREAM_CONFIG)))
            return false;
        const int32_t sources = check.Int(h.streamConfigOffset);
        const int32_t channels = check.Int(h.streamConfigOffset + 4);
        if (sources < 0 || !check.Table(channels, uint64_t(h.streamConfigOffset) + 8,
                                        sizeof(S_SOUND_STREAM_CHANNEL_DEFAULT)))
            return false;
    }
    return check.Records(h.sourceCount, h.sourceTableOffset, kSourceTable) &&
           check.Records(h.zoneCount, h.zoneTableOffset, kZoneTable) &&
           check.Records(h.areaCount, h.areaTableOffset, kAreaTable);
}

}  // namespace qmgl
