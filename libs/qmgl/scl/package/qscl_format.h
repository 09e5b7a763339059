// Layout packages (".qscl"): the file's constants and the records the reader
// keeps in memory. The file is "LCSQ" (the little-endian word 'QSCL'), a
// four-digit version stored with its digits reversed, a header whose size
// and layout depend on the version, then sections: each a 28-byte section
// record (type, total size, record-area size, rest size, dictionary count,
// record count, data offset, dictionary offset) and its body.
//
// A section's body holds fixed-size records (record-area size / record
// count bytes each; shorter stored records read with a zero tail), a data
// area addressed by byte offsets (pane bodies) and a dictionary of items
// (names, lists, key arrays) that records refer to by a signed 16-bit item
// index. Offsets count from the first byte of the section record, so every
// offset used must be at least 28 and lie inside the body.
//
// Versions compare as the little-endian word of their stored bytes, so the
// stored version "5500" is kVersion0055 and orders like its digit text.
//
// Pane records and kind bodies are described in qscl_pane_reader.cpp, the
// animation sections in qscl_animation_reader.cpp.
#pragma once
#include <cstdint>

namespace qmgl::scl::qscl {

// The word of four version digits as stored (digits reversed).
constexpr uint32_t VersionCode(const char (&digits)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(digits[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(digits[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(digits[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(digits[3]));
}

// "LCSQ" read as a little-endian word.
constexpr uint32_t kMagic = 0x5153434Cu;

constexpr uint32_t kVersion0024 = VersionCode("0024");  // oldest accepted
constexpr uint32_t kVersion0025 = VersionCode("0025");  // settings flag bit 1 reaches the layout
constexpr uint32_t kVersion0028 = VersionCode("0028");  // 92-byte header; curve target index
constexpr uint32_t kVersion0031 = VersionCode("0031");  // 68-byte header, layout A
constexpr uint32_t kVersion0032 = VersionCode("0032");  // 36-byte animation records
constexpr uint32_t kVersion0042 = VersionCode("0042");  // 72-byte event records
constexpr uint32_t kVersion0044 = VersionCode("0044");  // 112-byte settings record
constexpr uint32_t kVersion0046 = VersionCode("0046");  // 28-byte texture-layer records
constexpr uint32_t kVersion0048 = VersionCode("0048");  // 40-byte old-form curve records
constexpr uint32_t kVersion0052 = VersionCode("0052");  // 64-byte pane records, 44-byte animations
constexpr uint32_t kVersion0053 = VersionCode("0053");  // pane user strings
constexpr uint32_t kVersion0055 = VersionCode("0055");  // layout B; sections 9 and new section 2
constexpr uint32_t kVersion0056 = VersionCode("0056");  // kind-6 render-state block
constexpr uint32_t kVersion0057 = VersionCode("0057");  // kind-6 blur scale and mode
constexpr uint32_t kVersion0060 = VersionCode("0060");  // newest accepted; animation flag bit 16

// An item index that names no item.
constexpr uint16_t kNoItem = 0xFFFF;

constexpr uint32_t kMagicAndVersionSize = 8;
constexpr uint32_t kHeaderSize48 = 48;  // before '0028'
constexpr uint32_t kHeaderSize92 = 92;  // '0028' to '0030'
constexpr uint32_t kHeaderSize68 = 68;  // from '0031' (layouts A and B)
constexpr uint32_t kSectionRecordSize = 28;
// Head of a dictionary entry: kind, an unread word, the item count.
constexpr uint32_t kDictionaryEntryHeadSize = 12;

enum SectionType : uint32_t {
    kSectionResourceNames = 0,
    kSectionPanes = 1,
    kSectionCurveBindings = 2,  // old-form key curves before '0055'
    kSectionGroups = 3,
    kSectionAnimations = 4,
    kSectionSettings = 5,
    kSectionEvents = 6,
    kSectionVertexHandles = 7,
    kSectionVertexCurves = 8,
    kSectionKeyCurves = 9,
};

enum DictionaryKind : uint32_t {
    kItemResourceName = 0,
    kItemPaneName = 1,
    kItemResourceList = 2,
    kItemKeys = 3,
    kItemLayerRecords = 4,
    kItemTexCoords = 5,
    kItemTextBoxText = 6,
    kItemGroupName = 7,
    kItemGroupMembers = 8,
    kItemAnimationName = 9,
    kItemAnimationGroups = 10,
    kItemMeshVertices = 11,
    kItemMeshIndices = 12,
    kItemUserString = 13,
};

// The header in one form for every version (76 bytes); fields a version
// does not carry are 0.
struct S_QSCL_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t unusedWord;
    uint32_t sectionCount;
    uint16_t resourceNameCount;   // section 0
    uint16_t keyCurveCount;       // section 9 (from '0055')
    uint16_t paneCount;           // section 1
    uint16_t kind0Count;
    uint16_t kind1Count;
    uint16_t kind2Count;
    uint16_t kind3Count;
    uint16_t section2Count;       // old-form curves before '0055', bindings from it
    uint16_t groupCount;          // section 3
    uint16_t animationCount;      // section 4
    uint16_t eventCount;          // section 6
    uint16_t kind4Count;
    uint16_t kind6Count;
    uint16_t kind7Count;
    uint16_t kind8Count;
    uint16_t section8Count;
    uint32_t keyCount;
    uint32_t keyCountCopy;
    uint32_t curveKeyCount;       // stored keys of section 9 (from '0055')
    uint32_t oldCurveKeyCount;    // before '0055'
    uint16_t section7Count;
    uint16_t kind10Count;
    uint16_t kind11Count;
    uint16_t kind12Count;
    uint32_t kind13Count;         // no layout fills it
};
static_assert(sizeof(S_QSCL_HEADER) == 76, "the header is 76 bytes in every form");

// A section record and the file offset it began at.
struct S_SECTION_INFO {
    uint32_t type;
    uint32_t totalSize;
    uint32_t recordAreaSize;
    uint32_t restSize;
    uint16_t dictionaryCount;
    uint16_t recordCount;
    uint32_t dataOffset;
    uint32_t dictionaryOffset;
    uint64_t fileOffset;
};

// Bytes of the header that follows magic and version in packages of
// `version` (48, 92 or 68).
uint32_t GetHeaderSize(uint32_t version);

// Reads the magic, the version and the header of that version's layout
// from `bytes` into one form. False when the bytes are short or the magic
// does not match; `consumed` then says nothing.
bool ReadHeader(const uint8_t* bytes, uint64_t size, S_QSCL_HEADER* out, uint64_t* consumed);

// The header count of panes of `kind` (0 for kinds without one).
uint32_t GetHeaderKindCount(const S_QSCL_HEADER& header, int32_t kind);

}  // namespace qmgl::scl::qscl

namespace qmgl::scl::qscl {

// The option bits (0-11) of an animation record from the package record's
// flag word F: bit 0 = F0, bit 1 = F16 from '0060' (always set before),
// bit 2 = F3, bit 3 = F2, bit 4 = F4-F7, bit 5 = F8-F10, bit 6 = F1,
// bit 7 = F13, bit 8 = F11, bit 9 = F12, bit 10 = F14, bit 11 = F15; the
// bits of `current` above 11 stay.
uint32_t MapAnimationOptionBits(uint32_t flags, uint32_t version, uint32_t current);
// Sub-track bits 0-6 = F bits 4-10; the bits of `current` above 6 stay.
uint32_t MapAnimationSubTrackBits(uint32_t flags, uint32_t current);

}  // namespace qmgl::scl::qscl
