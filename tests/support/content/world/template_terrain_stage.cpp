// The template game's terrain stage, TEST0_00 (template_stage_layout.h): its
// object file (the marker row of its one static record) and its terrain
// file "stage/TEST0_00/TEST0_00.trd", a package of the terrain data, the
// terrain shader it draws with and the shadow shader its casters draw with. The terrain is one leaf with one patch, a
// quad over room B's floor: its base range, its screen-buffer detail range
// and the range its G-buffer pass draws; its height map is the stage's
// ground where it meets room B.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/shader/accessory/light_map_accessory.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_records.h"
#include "support/byte_writer.h"
#include "support/collision/collision_writer.h"
#include "support/collision/terrain_writer.h"
#include "support/device/g1t_writer.h"
#include "support/content/characters/template_models.h"
#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/game/sod_writer.h"
#include "support/package_writer.h"
#include "support/shader/class_shader_file_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace terrain_stage_files {

namespace ts = template_stage;

std::string TerrainStagePath(const char* extension)
{
    return std::string("stage/") + ts::kTerrainFolder + "/" + ts::kTerrainFolder + extension;
}

// The marker row (no model, no body) whose instance the stage's static
// record names, at the patch's middle.
std::vector<uint8_t> ObjectFile()
{
    SodSpec spec;
    SodModelRow row;
    row.name = ts::kTerrainMarkerObject;
    row.firstInstance = 0;
    row.endInstance = 1;
    spec.models.push_back(row);
    SodInstanceRow instance;
    instance.name = std::string("set-SOBJ-") + ts::kTerrainMarkerObject + "_Instance1";
    instance.placed = true;
    instance.position[0] = ts::kRoomB.x;
    instance.position[1] = ts::kFloorTop + ts::kTerrainAboveFloor;
    instance.position[2] = ts::kRoomB.z;
    spec.instances.push_back(instance);
    return BuildStageObjectFile(spec);
}

// The terrain's height map, the ground its stage collides with. A height
// map stands where its grid puts it, its first sample at the world's
// origin, so the grid runs from there along +x and +z and meets room B's
// floor in the strip between z = 0 and the room's +z wall: there its
// samples lie on the terrain's surface (kTerrainAboveFloor above the floor,
// where the patch draws); its cells towards -x, under room A and the
// dividing wall, are holes deep under the floors, which the collision
// world's rays and sweeps pass through.
constexpr float kHeightMapCell = 10.0f;
constexpr float kHoleDepth = -50.0f;
constexpr uint8_t kHoleCell = 2;

std::vector<uint8_t> HeightMap()
{
    const float fromX = ts::kRoomB.x - ts::kRoomHalf;
    const auto cellsX = static_cast<uint16_t>((ts::kRoomB.x + ts::kRoomHalf) / kHeightMapCell);
    const auto cellsZ = static_cast<uint16_t>((ts::kRoomB.z + ts::kRoomHalf) / kHeightMapCell);
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (uint16_t r = 0; r <= cellsZ; ++r) {
        for (uint16_t c = 0; c <= cellsX; ++c) {
            const bool inRoomB = c * kHeightMapCell >= fromX;
            heights.push_back(inRoomB ? ts::kFloorTop + ts::kTerrainAboveFloor : kHoleDepth);
            flags.push_back(inRoomB ? 0 : kHoleCell);
        }
    }
    return HeightMapImage(HeightMapFromHeights(cellsX, cellsZ, kHeightMapCell, heights, flags));
}

// The patch's ranges: 0 the base (shadows and masks), 1 the detail the
// screen buffer draws, 2 the G-buffer's (lod zones A and B). Each draws the
// quad as one strip of four indices.
constexpr uint32_t kRangeCount = 3;
constexpr uint16_t kQuadIndices = 4;

// The terrain's baked light map, its texture pack C: one texture (a checker
// of the floor's dim light), whose light-map record (17) says its values are
// stored at a quarter of their range (HDR scale 4) with record words 0 and
// 0. The patch's parameter names it (its pack B and C index, 0), so that
// each draw of the patch hands it to the terrain shader's light-map
// accessory.
constexpr uint16_t kLightMapRecord = 17;
constexpr float kLightMapHdrScale = 4.0f;
constexpr uint32_t kLightMapInk = 0x404038;
constexpr uint8_t kRgba8Format = 0;
constexpr uint8_t kLightMapLog2Side = 4;
static_assert((1u << kLightMapLog2Side) == template_models::kTextureSide, "the checker's side as the file stores it");

std::vector<uint8_t> LightMapPack()
{
    G1TTextureSpec texture;
    texture.format = kRgba8Format;
    texture.log2Width = kLightMapLog2Side;
    texture.log2Height = kLightMapLog2Side;
    texture.pixels = template_models::TexturePixels(kLightMapInk);
    uint32_t hdr = 0;
    std::memcpy(&hdr, &kLightMapHdrScale, sizeof(hdr));
    texture.attributes.push_back({kLightMapRecord, {0, 0, hdr}});
    G1TWriter writer;
    writer.Texture(texture);
    return writer.Build();
}

TerrainFileSpec TerrainData()
{
    TerrainFileSpec spec;
    spec.layers.resize(1);
    TerrainNodeSpec leaf;
    leaf.centre[0] = ts::kRoomB.x;
    leaf.centre[1] = ts::kFloorTop + ts::kTerrainAboveFloor;
    leaf.centre[2] = ts::kRoomB.z;
    leaf.halfExtents[0] = ts::kRoomHalf;
    leaf.halfExtents[1] = 1.0f;
    leaf.halfExtents[2] = ts::kRoomHalf;
    spec.nodes = {leaf};
    TerrainPatchSpec patch;
    patch.firstRange = 0;
    patch.detailEnd = 2;
    patch.zoneAEnd = 3;
    patch.zoneBEnd = 3;
    patch.runEnd = 3;
    patch.flags = qmgl::kTerrainPatchDetail | qmgl::kTerrainPatchZonesAB;
    spec.patches = {patch};
    spec.ranges.assign(kRangeCount, TerrainRangeSpec{});
    for (TerrainRangeSpec& range : spec.ranges) {
        range.layerCount = 1;
        range.indexCount = kQuadIndices;
    }
    // Positions (the vertex format's one element) in strip order, and the
    // strip's 16-bit indices.
    const float y = ts::kFloorTop + ts::kTerrainAboveFloor;
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    ByteWriter vertices;
    for (const auto& corner : corners)
        vertices.F32(ts::kRoomB.x + corner[0] * ts::kRoomHalf).F32(y).F32(ts::kRoomB.z + corner[1] * ts::kRoomHalf);
    spec.vertexData = vertices.Take();
    ByteWriter indices;
    for (uint16_t i = 0; i < kQuadIndices; ++i)
        indices.U16(i);
    spec.indexData = indices.Take();
    spec.heightMap = HeightMap();
    spec.packC = LightMapPack();
    return spec;
}

// The terrain shader: one pass whose programs declare the shader's own
// parameters and those of the engine's shared light-map block, and a
// variation for the terrain's one key (its ranges' key 0, the base key),
// which binding the shader to the terrain looks up. It names the engine's
// light-map accessory, which takes the light map each patch draw hands it
// and uploads the shared block before the draw.
constexpr uint32_t kTerrainShaderVersion = 0x30303032;

std::vector<uint8_t> TerrainShaderFile()
{
    ClassShaderFileSpec spec;
    spec.name = "TERRAIN";
    spec.contentVersion = kTerrainShaderVersion;
    spec.ranges.push_back(&qmgl::kBlendMapTerrainParameters);
    spec.ranges.push_back(qmgl::GetLightMapParameterTable());
    spec.accessories.push_back({"LightMap"});
    spec.variationKeys = {qmgl::kTerrainDefaultVariationKey};
    return WriteClassShaderFile(spec);
}

// The terrain's shadow shader: its own two parameters and the settings set
// of the mapper the terrain makes for it, which it shares; a shadow-map
// shader's file is refused below content version "0002".
std::vector<uint8_t> TerrainShadowShaderFile()
{
    ClassShaderFileSpec spec;
    spec.name = "TERRAIN_SHADOW";
    spec.contentVersion = qmgl::kShadowMapMinContentVersion;
    spec.ranges = {&qmgl::kBlendMapTerrainShadowParameters, qmgl::DefaultShadowSettingsTable()};
    return WriteClassShaderFile(spec);
}

std::vector<uint8_t> TerrainFile()
{
    ItemPackageSpec spec;
    spec.items = {WriteTerrainFile(TerrainData()), TerrainShaderFile(), TerrainShadowShaderFile()};
    return BuildItemPackage(spec).bytes;
}

}  // namespace terrain_stage_files

void TemplateContent::WriteTerrainStage()
{
    using namespace terrain_stage_files;
    Write(TerrainStagePath(".sod"), ObjectFile());
    Write(TerrainStagePath(".trd"), TerrainFile());
}

}  // namespace testsupport
