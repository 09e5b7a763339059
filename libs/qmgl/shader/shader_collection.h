// Shader collections: one stream holding a set of complete shader files,
// each tagged with a draw-context slot and a class name, plus the kind of
// shadow mapper the set needs. Loading one gives a draw context whose named
// slots hold the created shaders, all sharing one shadow mapper and the
// parameter sets the caller hands in.
//
// Layout (little-endian): "CS1G", "1100", 40 ignored bytes, at 48 one more
// ignored word, at 52 the shadow-mapper type, at 56 the set-sharing flags
// (bit 0: every class also gets the wind sets; bit 1: the water sets), at
// 60 an ignored word, at 64 the shader count S, then S skipped words and S
// entries: a 20-byte record {slot (0-511), 16-byte NUL-terminated name}
// directly followed by a complete shader file. The class is chosen by the
// x31 hash of the name up to its first "-", which also names the slot.
//
// Any entry outside that (a slot of 512 or more, a name without its NUL,
// more than eight sets) fails the whole load before the entry's shader is
// made, like any other entry failure.
//
// Thread rules: the caller's thread; nothing is shared until it returns.
#pragma once
#include <cstdint>

namespace qmgl {

class CDrawContext;
class CGraphicsDevice;
class CInputStream;
class CShaderParameterSet;
class CShadowMapper;
class IMemoryAllocator;

constexpr uint32_t kShaderCollectionMagic = 0x47315343;    // "CS1G"
constexpr uint32_t kShaderCollectionVersion = 0x30303131;  // "1100"
constexpr uint32_t kShaderCollectionMaxSets = 8;
constexpr uint32_t kShaderCollectionRecordBytes = 20;
constexpr uint32_t kShaderCollectionNameBytes = 16;

enum ParameterSetKind : uint8_t {
    kParameterSetWind = 0,
    kParameterSetWater = 1,
    kParameterSetOther = 2,
};
enum ShaderCollectionFlag : uint32_t {
    kShareWindSets = 1u << 0,
    kShareWaterSets = 1u << 1,
};

// The draw context with one reference, or null.
CDrawContext* LoadShaderCollection(CInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                                   uint32_t setCount, CShaderParameterSet* const* sets);
// Creates the shader of one entry (its file read from the stream) and
// places it in `slot` of the draw context under the cut name.
bool CreateShaderFromFile(CDrawContext* drawContext, CInputStream* stream, CGraphicsDevice* device,
                          IMemoryAllocator* allocator, const char* name, int32_t slot, CShadowMapper* mapper,
                          const uint8_t* kinds, uint32_t setCount, CShaderParameterSet* const* sets, uint32_t flags);
// Wind, water or other, by the table each set was built from.
void ClassifyParameterSets(uint8_t* kinds, uint32_t count, CShaderParameterSet* const* sets);
// The list a class of `list` kind gets (wind, water, other; see the
// flags); at most eight. Answers the count.
uint32_t BuildClassSetList(uint32_t list, const uint8_t* kinds, uint32_t setCount, CShaderParameterSet* const* sets,
                           uint32_t flags, CShaderParameterSet* out[kShaderCollectionMaxSets]);
// Types 0 (base), 1 (light-space perspective); the cube (2, 3) and split
// (6, 7, 8) mappers are not available in this build and give null, as do
// 4, 5 and everything above 8. One reference for the caller.
CShadowMapper* CreateShadowMapper(uint32_t type, IMemoryAllocator* allocator);

}  // namespace qmgl
