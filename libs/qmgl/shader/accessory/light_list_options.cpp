#include "qmgl/shader/accessory/light_list_options.h"

#include "qmgl/shader/accessory/shader_accessory.h"

namespace qmgl {

namespace {

// Attenuation curve mode and occlusion flag when the options leave them out.
constexpr int32_t kDefaultCurveMode = 1;
constexpr int32_t kDefaultOcclusion = 0;

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < kLightListSlotCount;
}

// A required slot: false when it is absent or outside the cached slots.
bool ReadSlot(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t* slot)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* attribute = FindAttribute(entry, name);
    if (attribute == nullptr || !ValidSlot(attribute->value))
        return false;
    *slot = attribute->value;
    return true;
}

// The slot of an extended buffer: read (and required) only when the
// light's records have extended entries.
bool ReadExtendedSlot(const S_SHADER_ACCESSORY_ENTRY* entry, const char* curveName, const char* occlusionName,
                      const char* slotName, int32_t* slot)
{
    const S_LIGHT_EXTENDED_ENTRIES entries = LightExtendedEntries(
        GetAttributeValue(entry, curveName, kDefaultCurveMode), GetAttributeValue(entry, occlusionName, kDefaultOcclusion));
    *slot = kLightListNoSlot;
    return entries.count == 0 || ReadSlot(entry, slotName, slot);
}

bool ReadPointSlots(const S_SHADER_ACCESSORY_ENTRY* entry, int32_t* slots)
{
    return ReadSlot(entry, "PositionsSlot", &slots[kLightBufferPositions]) &&
           ReadSlot(entry, "AttributesSlot", &slots[kLightBufferAttributes]) &&
           ReadExtendedSlot(entry, "AttCurv", "OccRate", "ExAttributesSlot", &slots[kLightBufferExtended]);
}

bool ReadSpotSlots(const S_SHADER_ACCESSORY_ENTRY* entry, int32_t* slots)
{
    // The spot attribute buffer is optional: without it spot lights are not drawn by this list.
    const S_SHADER_ACCESSORY_ATTRIBUTE* spot = FindAttribute(entry, "SptAttributesSlot");
    if (spot != nullptr) {
        if (!ValidSlot(spot->value))
            return false;
        slots[kLightBufferSpotAttributes] = spot->value;
    }
    return ReadExtendedSlot(entry, "SptAttCurv", "SptOccRate", "SptExAttributesSlot", &slots[kLightBufferSpotExtended]);
}

void ClearSlots(int32_t* slots)
{
    for (uint32_t i = 0; i < kLightBufferCount; ++i)
        slots[i] = kLightListNoSlot;
}

}  // namespace

S_LIGHT_EXTENDED_ENTRIES LightExtendedEntries(int32_t curveMode, int32_t occlusion)
{
    const bool curve = curveMode == 0 || (curveMode & 0x80) != 0;
    const bool secondary = curveMode == 3 || (curve && (curveMode & 8) != 0);
    const bool occluded = occlusion != 0;
    S_LIGHT_EXTENDED_ENTRIES entries;
    entries.curve = curve ? 0 : -1;
    entries.occlusion = occluded ? (curve ? 1 : 0) : -1;
    entries.secondary = secondary ? (curve ? 1 : 0) + (occluded ? 1 : 0) : -1;
    entries.count = (curve ? 1 : 0) + (occluded ? 1 : 0) + (secondary ? 1 : 0);
    return entries;
}

int32_t GetExtAttributeXPosition(int32_t curveMode)
{
    return LightExtendedEntries(curveMode, 0).curve;
}

int32_t GetExtAttributeZPosition(int32_t curveMode, bool occlusion)
{
    return LightExtendedEntries(curveMode, occlusion ? 1 : 0).secondary;
}

int32_t GetExtAttributeYPosition(int32_t curveMode, bool occlusion)
{
    return LightExtendedEntries(curveMode, occlusion ? 1 : 0).occlusion;
}

int32_t CountExtAttributes(int32_t curveMode, bool occlusion)
{
    return LightExtendedEntries(curveMode, occlusion ? 1 : 0).count;
}

bool UsesExtAttributeX(int32_t curveMode)
{
    return GetExtAttributeXPosition(curveMode) >= 0;
}

bool UsesExtAttributeZ(int32_t curveMode)
{
    // Z's presence does not depend on occlusion, only its position does.
    return GetExtAttributeZPosition(curveMode, false) >= 0;
}

bool ReadTileLightListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_TILE_LIGHT_LIST_OPTIONS* out)
{
    S_TILE_LIGHT_LIST_OPTIONS options;
    ClearSlots(options.slots);
    if (entry == nullptr || !ReadSlot(entry, "IndicesSlot", &options.slots[kLightBufferIndices]) ||
        !ReadPointSlots(entry, options.slots) || !ReadSpotSlots(entry, options.slots))
        return false;
    const S_SHADER_ACCESSORY_ATTRIBUTE* tileSize = FindAttribute(entry, "TileSize");
    // A tile size of 0 would divide by zero at every Begin.
    if (tileSize == nullptr || tileSize->value < 1)
        return false;
    options.tileSize = tileSize->value;
    *out = options;
    return true;
}

bool ReadClusterLightListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_CLUSTER_LIGHT_LIST_OPTIONS* out)
{
    if (entry == nullptr)
        return false;
    S_CLUSTER_LIGHT_LIST_OPTIONS options;
    ClearSlots(options.slots);
    const int32_t target = GetAttributeValue(entry, "Target", kClusterTargetPoint | kClusterTargetSpot);
    if ((target & 3) != 0 && !ReadSlot(entry, "IndicesSlot", &options.slots[kLightBufferIndices]))
        return false;
    if ((target & kClusterTargetPoint) != 0 && !ReadPointSlots(entry, options.slots))
        return false;
    if ((target & kClusterTargetSpot) != 0 && !ReadSpotSlots(entry, options.slots))
        return false;
    const S_SHADER_ACCESSORY_ATTRIBUTE* size = FindAttribute(entry, "ClusterSize");
    const S_SHADER_ACCESSORY_ATTRIBUTE* slices = FindAttribute(entry, "ClusterZNum");
    const S_SHADER_ACCESSORY_ATTRIBUTE* fade = FindAttribute(entry, "FadeOut");
    // A size of 0 divides by zero; fewer than one slice has no depth mapping.
    if (size == nullptr || size->value < 1 || slices == nullptr || slices->value < 1 || fade == nullptr)
        return false;
    options.clusterSize = size->value;
    options.sliceCount = slices->value;
    options.fade = fade->value != 0;
    options.parameterFlags = (GetAttributeValue(entry, "ProjType", 0) != 0 ? kClusterWritesInverseProjection : 0) |
                             (GetAttributeValue(entry, "Scaling", 0) != 0 ? kClusterWritesScale : 0);
    *out = options;
    return true;
}

uint32_t ClusterParameterCount(int32_t parameterFlags)
{
    if ((parameterFlags & kClusterWritesScale) != 0)
        return 5;
    return (parameterFlags & kClusterWritesInverseProjection) != 0 ? 4 : 3;
}

}  // namespace qmgl
