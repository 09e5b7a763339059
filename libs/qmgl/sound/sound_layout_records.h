// The records of a sound layout body ("SLOD"): the body header, the fixed
// tables and the three record kinds with their shape payloads. All values
// are little-endian; offsets are from the body start unless a field says
// from the record start. The loader checks every table, record and payload
// against the body before any of these records is handed out, and every
// record and table starts on a 4-byte boundary, so they are read in place.
#pragma once
#include <cstdint>

namespace qmgl {

// "SLOD" read as a little-endian word.
constexpr uint32_t kSoundLayoutBodyMagic = 0x444F4C53;
// The upper half of every accepted body version.
constexpr uint32_t kSoundLayoutBodyVersionMajor = 0x00040000;
// Sections a body declares.
constexpr int32_t kSoundLayoutSectionCount = 10;
// Bytes of the body header.
constexpr uint32_t kSoundLayoutBodyHeaderSize = 128;
// Bytes in front of every record's shape payload.
constexpr uint32_t kSoundRecordHeaderSize = 48;
// Ambient categories a scene plays.
constexpr int32_t kSoundAmbientCategories = 4;
// Entries of each listener-option list.
constexpr int32_t kSoundListenerListLength = 4;

struct S_SOUND_LAYOUT_BODY_HEADER {
    uint32_t magic;
    uint32_t version;
    int32_t bodySize;
    int32_t sectionCount;
    uint32_t unused0[4];
    uint16_t bankSlotCount;
    uint16_t unused1;
    int32_t reverbPresetCount;
    uint32_t reverbPresetOffset;
    int32_t defaultReverbPreset;
    float defaultReverbLevel;
    int32_t defaultReverbTimeMs;
    int32_t ambientDefaultCount;
    uint32_t ambientDefaultOffset;
    uint32_t extraOffset;
    int32_t extraCount;
    int32_t sourceCount;
    uint32_t sourceTableOffset;
    int32_t sourceKeyCount;
    uint32_t sourceKeyOffset;
    int32_t zoneCount;
    uint32_t zoneTableOffset;
    int32_t zoneKeyCount;
    uint32_t zoneKeyOffset;
    uint32_t listenerOptionsOffset;
    uint32_t streamConfigOffset;
    int32_t areaCount;
    uint32_t areaTableOffset;
    int32_t areaKeyCount;
    uint32_t areaKeyOffset;
};
static_assert(sizeof(S_SOUND_LAYOUT_BODY_HEADER) == kSoundLayoutBodyHeaderSize, "body header");

// The reverb unit's eleven settings in the order the engine takes them.
constexpr int32_t kSoundReverbSettingCount = 11;
struct S_SOUND_REVERB_PRESET {
    float values[kSoundReverbSettingCount];
    uint32_t unused;
};
static_assert(sizeof(S_SOUND_REVERB_PRESET) == 48, "reverb preset");

struct S_SOUND_AMBIENT_DEFAULT {
    int32_t bankSlot;
    int32_t sound;
};
static_assert(sizeof(S_SOUND_AMBIENT_DEFAULT) == 8, "ambient default");

struct S_SOUND_KEY_ENTRY {
    int32_t key;
    int32_t index;
};
static_assert(sizeof(S_SOUND_KEY_ENTRY) == 8, "key entry");

struct S_SOUND_LISTENER_OPTIONS {
    int32_t flags;
    int32_t lists[3][kSoundListenerListLength];
};
static_assert(sizeof(S_SOUND_LISTENER_OPTIONS) == 52, "listener options");

struct S_SOUND_STREAM_CONFIG {
    int32_t sourceCount;
    int32_t channelCount;
};
struct S_SOUND_STREAM_CHANNEL_DEFAULT {
    int32_t source;  // negative: none
    float gain;
    uint32_t fadeMs;
    uint32_t unused;
};
static_assert(sizeof(S_SOUND_STREAM_CHANNEL_DEFAULT) == 16, "channel default");

// Source record flags.
constexpr uint32_t kSourceStartsDisabled = 1u << 0;
constexpr uint32_t kSourceDistanceMode = 1u << 1;
constexpr uint32_t kSourceNonPositional = 1u << 2;
constexpr uint32_t kSourceOwnDistanceRange = 1u << 4;
constexpr uint32_t kSourceQuaternion = 1u << 5;
constexpr uint32_t kSourceCutoff = 1u << 6;
// Several-listener fields: bit 8+j listener j counts as inside without a
// test; bits 12-13 the retrigger mode; bits 14-15 the listener choice
// (1 nearest N, 2 farthest N, else all); bits 28-31 N (taken modulo 15).
constexpr uint32_t kSourceInsideListener0 = 1u << 8;
constexpr uint32_t kSourceRetriggerShift = 12;
constexpr uint32_t kSourceChoiceShift = 14;
constexpr uint32_t kSourceChoiceCountShift = 28;
constexpr uint32_t kSourceChoiceCountModulo = 15;

struct S_SOUND_SOURCE_RECORD {
    int32_t condition;
    uint32_t flags;
    int16_t bankSlot;
    int16_t sound;
    int16_t shapeKind;
    int16_t holdMs;
    float minDistance;
    float maxDistance;
    float volume;
    float pitch;
    uint32_t blockOffset;  // from the record start
    int32_t blockCount;
    float cutoffDistance;
    uint32_t unused;
};
static_assert(sizeof(S_SOUND_SOURCE_RECORD) == kSoundRecordHeaderSize, "source record");

// Zone record flags.
constexpr uint32_t kZoneStartsDisabled = 1u << 0;
constexpr uint32_t kZoneActiveInside = 1u << 1;
constexpr uint32_t kZoneActiveOutside = 1u << 2;
constexpr uint32_t kZoneQuaternion = 1u << 3;

struct S_SOUND_ZONE_RECORD {
    int32_t condition;
    uint32_t flags;
    int16_t shapeKind;
    int16_t holdMs;
    int32_t priority;
    int32_t reverbPreset;
    float reverbLevel;
    int32_t reverbTimeMs;
    int32_t ambientCategory;
    int16_t ambientBankSlot;
    int16_t ambientSound;
    uint32_t blockOffset;
    int32_t blockCount;
    uint32_t unused;
};
static_assert(sizeof(S_SOUND_ZONE_RECORD) == kSoundRecordHeaderSize, "zone record");

// Stream area record flags.
constexpr uint32_t kAreaStartsDisabled = 1u << 0;
constexpr uint32_t kAreaQuaternion = 1u << 1;

struct S_SOUND_AREA_RECORD {
    int32_t condition;
    uint32_t flags;
    int16_t shapeKind;
    uint16_t holdMs;
    float fadeDistance;
    int32_t priority;
    int32_t channelCount;
    uint32_t channelOffset;  // from the record start
    uint32_t blockOffset;
    int32_t blockCount;
    uint32_t unused[3];
};
static_assert(sizeof(S_SOUND_AREA_RECORD) == kSoundRecordHeaderSize, "area record");

// Channel entry flags.
constexpr uint8_t kChannelUseFadeDistance = 1u << 0;
constexpr uint8_t kChannelGainOnly = 1u << 1;

struct S_SOUND_CHANNEL_ENTRY {
    uint8_t channel;
    uint8_t flags;
    uint16_t source;
    float gain;
    uint32_t fadeInMs;
    uint32_t fadeOutMs;
};
static_assert(sizeof(S_SOUND_CHANNEL_ENTRY) == 16, "channel entry");

// The five shapes, whatever number a table gives them.
enum class SoundShape : int32_t { None = -1, Point = 0, LineSet, Box, Slab, Prism };

// Sources and areas number the shapes 0-4; zones have box 0, slab 1 and
// prism 2 only.
SoundShape SourceShape(int32_t kind);
SoundShape ZoneShape(int32_t kind);
inline SoundShape AreaShape(int32_t kind) { return SourceShape(kind); }

// Shape payloads, at offset 48 of a record.
struct S_SOUND_SHAPE_POINT {
    float position[4];
};
struct S_SOUND_SHAPE_LINE_SET {
    int32_t pointCount;
    int32_t segmentCount;
    uint32_t unused[2];
    // float points[pointCount][4]; then int32 segments[segmentCount][2]
};
static_assert(sizeof(S_SOUND_SHAPE_LINE_SET) == 16, "line set");
struct S_SOUND_SHAPE_BOX {
    float centre[4];
    float rotation[4];  // Euler x, y, z, or a quaternion
    float size[3];      // full size along the local axes
};
struct S_SOUND_SHAPE_SLAB {
    int32_t vertexCount;
    float thickness;
    uint32_t unused[2];
    // float vertices[vertexCount][4]
};
static_assert(sizeof(S_SOUND_SHAPE_SLAB) == 16, "slab");
struct S_SOUND_SHAPE_PRISM {
    float origin[4];
    float rotation[4];
    float size[3];  // x extent, height, z extent
    uint32_t unused0;
    int32_t vertexCount;
    int32_t columns;
    int32_t rows;
    uint32_t unused;
    // float footprint[vertexCount][2]; int32 triangles[vertexCount - 2][3];
    // uint32 cellOffsets[rows * columns] (from the record start); each cell
    // a list of triangle indices ended by a negative value
};
static_assert(sizeof(S_SOUND_SHAPE_PRISM) == 64, "prism");

// Triangles of a prism footprint of `vertexCount` vertices.
inline int32_t PrismTriangleCount(int32_t vertexCount)
{
    return vertexCount >= 3 ? vertexCount - 2 : 0;
}

}  // namespace qmgl
