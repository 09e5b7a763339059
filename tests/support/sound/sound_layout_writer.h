// Writes sound layout files: the 64-byte "_OLS" header and a "SLOD" body
// with its ten sections (reverb presets, ambient defaults, the extra block,
// the source, zone and stream area tables with their offset tables and key
// maps, listener options and the stream configuration), records of every
// shape kind and the prism cell grid.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

using Float4 = std::array<float, 4>;

enum class SoundShapeForm { None, Point, LineSet, Box, Slab, Prism };

struct SoundShapeSpec {
    SoundShapeForm form = SoundShapeForm::None;
    int16_t kind = 7;  // the number the record's table gives the shape
    Float4 position{0, 0, 0, 1};  // point, box centre, prism origin
    Float4 rotation{0, 0, 0, 0};  // Euler angles, or a quaternion
    std::array<float, 3> size{0, 0, 0};
    std::vector<Float4> points;  // line set points, slab vertices
    std::vector<std::array<int32_t, 2>> segments;
    float thickness = 0;
    std::vector<std::array<float, 2>> footprint;  // prism (x, z)
    std::vector<std::array<int32_t, 3>> triangles;
    int32_t columns = 0;
    int32_t rows = 0;
    // Row-major triangle lists; when empty each cell gets every triangle
    // whose footprint box touches it.
    std::vector<std::vector<int32_t>> cells;
};

// Shapes with the kind number of the source (and stream area) table; a
// zone's box, slab and prism are 0, 1 and 2 (ZoneKind below).
SoundShapeSpec PointShape(float x, float y, float z);
SoundShapeSpec LineSetShape(std::vector<Float4> points, std::vector<std::array<int32_t, 2>> segments);
SoundShapeSpec BoxShape(Float4 centre, std::array<float, 3> size, Float4 rotation = {0, 0, 0, 0});
SoundShapeSpec SlabShape(std::vector<Float4> vertices, float thickness);
SoundShapeSpec PrismShape(Float4 origin, std::array<float, 3> size,
                          std::vector<std::array<float, 2>> footprint,
                          std::vector<std::array<int32_t, 3>> triangles, int32_t columns,
                          int32_t rows, Float4 rotation = {0, 0, 0, 0});
// The same shape numbered as a zone's.
SoundShapeSpec ZoneKind(SoundShapeSpec shape);

struct SoundSourceSpec {
    int32_t condition = 0;
    uint32_t flags = 0;
    int16_t bankSlot = 0;
    int16_t sound = 0;
    int16_t holdMs = 0;
    float minDistance = 1;
    float maxDistance = 100;
    float volume = 1;
    float pitch = 0;
    float cutoff = 0;
    std::vector<uint8_t> block;  // attached block (count = blockCount)
    int32_t blockCount = 0;
    SoundShapeSpec shape;
};

struct SoundZoneSpec {
    int32_t condition = 0;
    uint32_t flags = 0;
    int16_t holdMs = 0;
    int32_t priority = 0;
    int32_t reverbPreset = -1;
    float reverbLevel = 1;
    int32_t reverbTimeMs = 0;
    int32_t ambientCategory = -1;
    int16_t ambientBankSlot = -1;
    int16_t ambientSound = -1;
    std::vector<uint8_t> block;
    int32_t blockCount = 0;
    SoundShapeSpec shape;
};

struct SoundChannelEntrySpec {
    uint8_t channel = 0;
    uint8_t flags = 0;
    uint16_t source = 0;
    float gain = 1;
    uint32_t fadeInMs = 0;
    uint32_t fadeOutMs = 0;
};

struct SoundAreaSpec {
    int32_t condition = 0;
    uint32_t flags = 0;
    uint16_t holdMs = 0;
    float fadeDistance = 0;
    int32_t priority = 0;
    std::vector<SoundChannelEntrySpec> channels;
    std::vector<uint8_t> block;
    int32_t blockCount = 0;
    SoundShapeSpec shape;
};

struct SoundStreamChannelSpec {
    int32_t source = -1;
    float gain = 1;
    uint32_t fadeMs = 0;
};

struct SoundLayoutSpec {
    uint32_t bodyVersion = 0x00040000;
    int32_t sectionCount = 10;
    int32_t bodySizeExtra = 0;  // added to the body size field
    uint16_t bankSlotCount = 0;
    std::vector<std::array<float, 11>> reverbPresets;
    int32_t defaultReverbPreset = -1;
    float defaultReverbLevel = 1;
    int32_t defaultReverbTimeMs = 0;
    std::vector<std::array<int32_t, 2>> ambientDefaults;  // {bank slot, sound}
    std::vector<uint8_t> extra;
    int32_t extraCount = 0;
    std::vector<SoundSourceSpec> sources;
    std::vector<SoundZoneSpec> zones;
    std::vector<SoundAreaSpec> areas;
    std::vector<std::array<int32_t, 2>> sourceKeys;  // {key, index}, ascending keys
    std::vector<std::array<int32_t, 2>> zoneKeys;
    std::vector<std::array<int32_t, 2>> areaKeys;
    bool listenerOptions = false;
    int32_t listenerFlags = 0;
    std::array<std::array<int32_t, 4>, 3> listenerLists{{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}};
    bool streamConfig = false;
    int32_t streamSourceCount = 0;
    std::vector<SoundStreamChannelSpec> streamChannels;
};

// The whole file: header with the total size, then the body.
std::vector<uint8_t> WriteSoundLayout(const SoundLayoutSpec& spec);

// Where the writer put things, as offsets into the body (file offset - 64).
struct SoundLayoutPlaces {
    std::vector<uint32_t> sources, zones, areas;  // record offsets
};
std::vector<uint8_t> WriteSoundLayout(const SoundLayoutSpec& spec, SoundLayoutPlaces* places);

// A layout with one record of every shape kind in each table, key maps,
// listener options, a stream configuration, an extra block and attached
// blocks: the seed of the reader's fuzz target and its truncation sweep.
SoundLayoutSpec FullSoundLayoutSpec();

}  // namespace testsupport
