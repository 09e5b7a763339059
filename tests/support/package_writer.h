// Builds the game's package files for tests, on the byte writer and the
// keyed-table writer:
// - model packages (".gmpk"): a root keyed table (entry list, NID1 name
//   index, count word) whose header word at byte 12 locates the blob
//   directory, then the directory and the blobs;
// - item-table packages: motion packages (".gapk": item count at byte 20,
//   offset and size tables at 32 and 36, NID1 at 40) and terrain files
//   (".trd", the same header, items 0-2).
// Keys are the two words {2 << 24, hash}, as the game looks them up. Build
// also reports where each header word and table lies, so that tests can
// patch them into broken files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// An NID1 block of these names (one slot each unless `slotCount` says
// more), its size word (byte 12) holding the block's whole size.
std::vector<uint8_t> BuildNameIndexBlock(const std::vector<std::string>& names, uint32_t slotCount = 0);

// One entry of a model package; -1 leaves a key out.
struct ModelPackageEntrySpec {
    int64_t id = -2;  // -2: no id key (the entry reads id 0)
    int32_t model = -1;
    int32_t texture = -1;
    int32_t morph = -1;
};

struct ModelPackageSpec {
    uint32_t magic = 0x31425053u;  // bytes "SPB1"; 0x53445031 ("1PDS") reads the same
    std::vector<std::string> names;
    bool withNameIndex = true;
    bool withEntryList = true;
    bool withCountWord = true;
    int32_t countWord = 0;
    std::vector<ModelPackageEntrySpec> entries;
    std::vector<std::vector<uint8_t>> blobs;
};

struct ModelPackageFile {
    std::vector<uint8_t> bytes;
    size_t directoryOffset = 0;  // also stored at byte 12
    size_t nameIndexOffset = 0;  // 0 without a name index
    size_t entryListOffset = 0;  // 0 without an entry list

    void Patch32(size_t position, uint32_t value);
};

ModelPackageFile BuildModelPackage(const ModelPackageSpec& spec);

struct ItemPackageSpec {
    std::vector<std::vector<uint8_t>> items;  // an empty item is stored with offset 0
    bool withSizes = true;
    std::vector<uint8_t> nameIndex;  // stored after the items when not empty
};

// Header words of the item-table packages.
constexpr size_t kItemCountWord = 20;
constexpr size_t kItemOffsetsWord = 32;
constexpr size_t kItemSizesWord = 36;
constexpr size_t kItemNameIndexWord = 40;

struct ItemPackageFile {
    std::vector<uint8_t> bytes;
    size_t offsetTable = 0;
    size_t sizeTable = 0;  // 0 without sizes
    size_t nameIndexOffset = 0;  // 0 without a name index

    void Patch32(size_t position, uint32_t value);
};

ItemPackageFile BuildItemPackage(const ItemPackageSpec& spec);

}  // namespace testsupport

namespace testsupport {

// A data block of the animation pack's form: 44-byte header (byte 8 = 0,
// byte 10 = 1, entry count at 20, offset array at 32, word 40 as given),
// the offset array, then the entries 16-aligned (offsets from the block
// start; an empty entry is stored with offset 0).
struct DataBlockFile {
    std::vector<uint8_t> bytes;
    size_t offsetArray = 0;
    std::vector<size_t> entryOffsets;  // 0 for empty entries

    void Patch32(size_t position, uint32_t value);
};
DataBlockFile BuildDataBlock(const std::vector<std::vector<uint8_t>>& entries, uint32_t word40 = 0);

// Pieces of an animation pack (".anmpk").
std::vector<uint8_t> BuildClipDescriptor(const std::string& clipName, uint16_t startFrame, int16_t length,
                                         int16_t endAdjustment);
struct SoundEventSpec {
    float offset[3] = {0.0f, 0.0f, 0.0f};
    int16_t group = 0;
    int8_t index = 0;
    int16_t gainTenths = 10;
    int8_t timeFrames = 0;
    int8_t placement = 0;
    int8_t joint = 0;
    std::vector<std::pair<uint16_t, uint16_t>> triggers;
};
std::vector<uint8_t> BuildSoundEventBlock(const SoundEventSpec& spec);
// A 120-byte effect event: name (bytes as given, up to 48), selector and id.
std::vector<uint8_t> BuildEffectEvent(const std::string& name, int16_t selector, int16_t id,
                                      uint16_t startFrame, uint16_t endFrame);
// A motion block: clip descriptor, then the sound list and the effect list
// when given (an empty list vector still writes the list block).
std::vector<uint8_t> BuildMotionBlock(const std::vector<uint8_t>& clip,
                                      const std::vector<std::vector<uint8_t>>* sounds,
                                      const std::vector<std::vector<uint8_t>>* effects);

struct AnimationPackSpec {
    std::string packName = "G_RUV_A";
    std::vector<std::string> motionNames;  // the name index: M = its size
    uint32_t rowStride = 36;
    std::vector<std::vector<uint8_t>> rows;  // each padded to the stride
    // Root entries 1..; may be fewer than the motions; an empty one is absent.
    std::vector<std::vector<uint8_t>> motionBlocks;
    bool withNameIndex = true;
};
struct AnimationPackFile {
    std::vector<uint8_t> bytes;
    size_t offsetArray = 0;
    size_t paramTableOffset = 0;
    size_t nameIndexOffset = 0;
    std::vector<size_t> motionOffsets;  // 0 for absent motions

    void Patch32(size_t position, uint32_t value);
};
AnimationPackFile BuildAnimationPack(const AnimationPackSpec& spec);

}  // namespace testsupport
