// The template game's stage, BOCHI_00 (template_stage_layout.h): its object
// file, collision, light, wind and rain areas, model package (the rooms'
// floors, walls and ceilings, the door and a mirror, each with a texture
// set) and motion package in
// "stage/BOCHI_00/", the zone's stage areas ("area/BOCHI.sad") and its route
// graph ("zone/BOCHI/BOCHI_route.bin"), and the door's motions in the
// common motion package ("stage/common/common.gapk", which the door touch
// reads). The stage's effect pack is written with the other effect packages
// (template_items.cpp).
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/collision/collision_writer.h"
#include "support/content/template_content.h"
#include "support/content/characters/template_models.h"
#include "support/content/world/template_stage_layout.h"
#include "support/game/route_image_writer.h"
#include "support/game/sod_writer.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/package_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace stage_files {

namespace ts = template_stage;
namespace models = template_models;

// The door's open motion, in seconds.
constexpr float kDoorOpenSeconds = 1.0f;
// The door's touch slides it along the wall (-z) into the wall's piece
// beside the doorway, out of the way, in this many seconds; the model's
// one joint carries the door and its collision.
constexpr float kDoorSlideSeconds = 2.0f;
constexpr float kDoorSlide = -2.0f * ts::kDoorHalfWidth;
constexpr int32_t kDoorJoint = 0;
// The half height of a floor slab below the floor's top.
constexpr float kFloorHalfThickness = 10.0f;
// The colours of the rooms' light: a dim blue hall and a warmer room.
struct Colour {
    float r, g, b;
};
constexpr Colour kRoomALight{0.25f, 0.3f, 0.4f};
constexpr Colour kRoomBLight{0.45f, 0.35f, 0.25f};

std::string StagePath(const char* extension)
{
    return std::string("stage/") + ts::kFolder + "/" + ts::kFolder + extension;
}

// Every stage object: one model row with one instance and a model slot of
// its own each, in name order.
std::vector<std::string> ObjectNames()
{
    return {ts::kDoorObject, ts::kMirrorObject, ts::kPoolObject, ts::kRoomAObject, ts::kRoomBObject};
}

// The instances' kind bits: the rooms and the door cast the stage's shadows
// (their models join the stage's shadow casters); the mirror draws in the
// mirror pass instead of with the stage; the pool's water in the water
// pass.
constexpr uint32_t kCastsStageShadows = 0x2;
constexpr uint32_t kWaterKind = 0x4;
constexpr uint32_t kMirrorKind = 0x20;

std::vector<uint8_t> ObjectFile()
{
    SodSpec spec;
    const std::vector<std::string> names = ObjectNames();
    for (size_t i = 0; i < names.size(); ++i) {
        SodModelRow row;
        row.name = names[i];
        row.firstInstance = static_cast<int32_t>(i);
        row.endInstance = static_cast<int32_t>(i + 1);
        row.modelIndex = static_cast<int32_t>(i);
        spec.models.push_back(row);
        SodInstanceRow instance;
        instance.name = "set-SOBJ-" + names[i] + "_Instance1";
        instance.entryIndex = static_cast<uint32_t>(i);
        instance.modelRow = static_cast<uint32_t>(i);
        instance.modelIndex = static_cast<int32_t>(i);
        instance.flags = kCastsStageShadows;
        if (names[i] == ts::kDoorObject) {
            instance.placed = true;
            instance.position[0] = ts::kDoor.x;
            instance.position[1] = ts::kDoor.y;
            instance.position[2] = ts::kDoor.z;
        } else if (names[i] == ts::kPoolObject) {
            instance.flags = kWaterKind;
        } else if (names[i] == ts::kMirrorObject) {
            instance.flags = kMirrorKind;
            instance.placed = true;
            instance.position[0] = ts::kMirror.x;
            instance.position[1] = ts::kMirror.y;
            instance.position[2] = ts::kMirror.z;
        }
        spec.instances.push_back(instance);
    }
    // The effect anchor, after the objects with models: a marker row.
    SodModelRow anchorRow;
    anchorRow.name = ts::kEffectAnchorObject;
    anchorRow.firstInstance = static_cast<int32_t>(names.size());
    anchorRow.endInstance = anchorRow.firstInstance + 1;
    spec.models.push_back(anchorRow);
    SodInstanceRow anchor;
    anchor.name = std::string("set-SOBJ-") + ts::kEffectAnchorObject + "_Instance1";
    anchor.entryIndex = static_cast<uint32_t>(names.size());
    anchor.modelRow = static_cast<uint32_t>(names.size());
    anchor.placed = true;
    anchor.position[0] = ts::kEffectAnchor.x;
    anchor.position[1] = ts::kEffectAnchor.y;
    anchor.position[2] = ts::kEffectAnchor.z;
    spec.instances.push_back(anchor);
    spec.modelCount = static_cast<int32_t>(names.size());
    return BuildStageObjectFile(spec);
}

// A box centred on its node's position: the body stands there in its
// owner's frame (a shape's own centre gives way to the body's place).
CollisionNodeSpec BoxNode(float x, float y, float z, float halfX, float halfY, float halfZ)
{
    CollisionDataSpec box;
    box.kinds = {0};
    box.records = {BoxRecord(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Math::Vector4{halfX, halfY, halfZ, 0.0f})};
    CollisionNodeSpec node;
    node.shape = CollisionDataImage(box);
    node.hasPosition = true;
    node.position = {x, y, z};
    return node;
}

// A node whose shape block stands about its position, as a box's does.
CollisionNodeSpec ShapeNode(std::vector<uint8_t> shape, float x, float y, float z)
{
    CollisionNodeSpec node;
    node.shape = std::move(shape);
    node.hasPosition = true;
    node.position = {x, y, z};
    return node;
}

// A slab of floor as a triangle mesh about its centre (the top a grid of
// squares this many to a side), its top at the floor's top.
constexpr uint32_t kFloorMeshCells = 6;

MeshSpec FloorMesh(float halfX, float halfZ)
{
    return SlabMesh(Math::Vector4{halfX, kFloorHalfThickness, halfZ, 0.0f}, kFloorMeshCells);
}

// The flag-list elements of a floor mesh's faces, in its stored order: the
// top's faces are ground (element 0, which also stands for the whole
// body), the slab's edges and underside walls (element 1).
std::vector<uint16_t> FloorFaceElements(const MeshSpec& mesh)
{
    std::vector<uint16_t> elements;
    for (const auto& triangle : mesh.triangles)
        elements.push_back(TriangleNormal(mesh.vertices, triangle).y > 0.0f ? 0 : 1);
    return elements;
}

// Room B's floor: one triangle mesh in a collision data block (with its
// tree), whose faces take their flags one by one: the entry's flags field
// is minus the mesh's face count (see CollisionFile). Room A's floor stays
// a box.
CollisionNodeSpec MeshFloorNode(const ts::Point& centre, int32_t groundRow, int32_t wallRow)
{
    const MeshSpec mesh = FloorMesh(ts::kRoomHalf, ts::kRoomHalf);
    CollisionDataSpec data;
    data.content = 1;
    data.section = MeshBlock(mesh);
    CollisionNodeSpec node =
        ShapeNode(CollisionDataImage(data), centre.x, ts::kFloorTop - kFloorHalfThickness, centre.z);
    node.flagList = {groundRow, wallRow};
    node.faceRuns = CollisionFaceRuns(FloorFaceElements(mesh));
    return node;
}

int32_t FloorFaceCount()
{
    return static_cast<int32_t>(FloorMesh(ts::kRoomHalf, ts::kRoomHalf).triangles.size());
}

// Room A's floor slab, a box, its top at the floor's top.
CollisionNodeSpec FloorNode(const ts::Point& centre)
{
    return BoxNode(centre.x, ts::kFloorTop - kFloorHalfThickness, centre.z, ts::kRoomHalf, kFloorHalfThickness,
                   ts::kRoomHalf);
}

// One of the two pieces of the dividing wall beside the doorway, a convex
// polyhedron: the piece towards -z (`side` -1) in a collision data block,
// the one towards +z (+1) a polyhedron block of its own.
CollisionNodeSpec WallPieceNode(float side)
{
    const float inner = ts::kDoor.z + side * ts::kDoorHalfWidth;
    const float outer = ts::kDoor.z + side * ts::kRoomHalf;
    const float halfY = ts::kWallHeight / 2.0f;
    const float halfZ = (outer - inner) * side / 2.0f;
    PolyhedronSpec piece = BoxPolyhedron(Math::Vector4{ts::kWallHalfThickness, halfY, halfZ, 0.0f});
    piece.computeOctants = true;
    std::vector<uint8_t> block = PolyhedronBlock(piece);
    if (side < 0.0f) {
        CollisionDataSpec data;
        data.content = 2;
        data.section = std::move(block);
        block = CollisionDataImage(data);
    }
    return ShapeNode(std::move(block), ts::kDoor.x, ts::kFloorTop + halfY, (inner + outer) / 2.0f);
}

// The hall's floor behind room A's far wall, its top at the floor's top: a
// mesh block of its own (no collision data around it).
CollisionNodeSpec HallNode()
{
    const float halfZ = ts::kHallDepth / 2.0f;
    return ShapeNode(MeshBlock(FloorMesh(ts::kRoomHalf, halfZ)), ts::kRoomA.x, ts::kFloorTop - kFloorHalfThickness,
                     ts::kRoomA.z - ts::kRoomHalf - halfZ);
}

// The primitive kinds of a collision data block's records.
constexpr int8_t kSphereKind = 1;
constexpr int8_t kCylinderKind = 2;
constexpr int8_t kCapsuleKind = 3;

// Room B's pillars, floor to ceiling about their foot's centre: the one a
// triangle mesh block of its own (a slab of one cell a side), the other a
// polyhedron in a collision data block.
CollisionNodeSpec MeshPillarNode()
{
    const float halfY = ts::kWallHeight / 2.0f;
    const Math::Vector4 half{ts::kPillarHalf, halfY, ts::kPillarHalf, 0.0f};
    return ShapeNode(MeshBlock(SlabMesh(half, 1)), ts::kMeshPillar.x, ts::kFloorTop + halfY, ts::kMeshPillar.z);
}

CollisionNodeSpec PolyhedronPillarNode()
{
    const float halfY = ts::kWallHeight / 2.0f;
    PolyhedronSpec pillar = BoxPolyhedron(Math::Vector4{ts::kPillarHalf, halfY, ts::kPillarHalf, 0.0f});
    pillar.computeOctants = true;
    CollisionDataSpec data;
    data.content = 2;
    data.section = PolyhedronBlock(pillar);
    return ShapeNode(CollisionDataImage(data), ts::kPolyhedronPillar.x, ts::kFloorTop + halfY,
                     ts::kPolyhedronPillar.z);
}

// Room B's round shapes, each the one record of a collision data block of
// primitives about its node: the cylinder and the capsule (its caps within
// the height) upright from floor to ceiling, the lamp's globe and the stone
// ball spheres.
CollisionNodeSpec RoundPillarNode(int8_t kind, const ts::Point& at, float radius = ts::kRoundPillarRadius)
{
    const float halfY = ts::kWallHeight / 2.0f;
    const Math::Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    const Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    CollisionDataSpec data;
    data.kinds = {kind};
    if (kind == kSphereKind) {
        data.records = {SphereRecord(origin, radius)};
        return ShapeNode(CollisionDataImage(data), at.x, at.y, at.z);
    }
    const float halfLength = kind == kCapsuleKind ? halfY - ts::kRoundPillarRadius : halfY;
    data.records = {AxialRecord(origin, up, halfLength, ts::kRoundPillarRadius)};
    return ShapeNode(CollisionDataImage(data), at.x, ts::kFloorTop + halfY, at.z);
}

// The earth patch: a QHM_ block about its node (a height map stands with
// the middle of its grid and of its heights there), its samples rippling
// by cell between the patch's low and high heights above the floor.
CollisionNodeSpec EarthPatchNode()
{
    const auto cellsX = static_cast<uint16_t>((ts::kEarthToX - ts::kEarthFromX) / ts::kEarthCell);
    const auto cellsZ = static_cast<uint16_t>(2.0f * ts::kEarthHalfZ / ts::kEarthCell);
    std::vector<float> heights;
    for (uint16_t r = 0; r <= cellsZ; ++r)
        for (uint16_t c = 0; c <= cellsX; ++c)
            heights.push_back((c + r) % 2 == 0 ? ts::kEarthLow : ts::kEarthHigh);
    const float middleX = ts::kEarthFromX + cellsX * ts::kEarthCell / 2.0f;
    return ShapeNode(HeightMapImage(HeightMapFromHeights(cellsX, cellsZ, ts::kEarthCell, heights, {})), middleX,
                     ts::kFloorTop + (ts::kEarthLow + ts::kEarthHigh) / 2.0f, ts::kDoor.z);
}

// A fallen column of the rubble: a cylinder about its node, which the
// node's rotation lays down.
CollisionNodeSpec RubbleColumnNode(const ts::Point& at, float halfLength, const std::array<float, 4>& rotation)
{
    CollisionDataSpec data;
    data.kinds = {kCylinderKind};
    data.records = {AxialRecord(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                                halfLength, ts::kRubbleRadius)};
    CollisionNodeSpec node = ShapeNode(CollisionDataImage(data), at.x, at.y, at.z);
    node.hasRotation = true;
    node.rotation = rotation;
    return node;
}

// A block of the rubble: a cube polyhedron in a collision data block.
CollisionNodeSpec RubbleBlockNode(const ts::Point& at)
{
    PolyhedronSpec block =
        BoxPolyhedron(Math::Vector4{ts::kRubbleRadius, ts::kRubbleRadius, ts::kRubbleRadius, 0.0f});
    block.computeOctants = true;
    CollisionDataSpec data;
    data.content = 2;
    data.section = PolyhedronBlock(block);
    return ShapeNode(CollisionDataImage(data), at.x, at.y, at.z);
}

// A quarter turn about z lays a column's axis along x, one about x along z.
constexpr float kHalfSqrt2 = 0.70710678f;
constexpr std::array<float, 4> kAlongX{0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2};
constexpr std::array<float, 4> kAlongZ{kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2};

// The pool's water, from the floor's top to its surface.
CollisionNodeSpec PoolNode()
{
    const float halfY = ts::kPoolDepth / 2.0f;
    return BoxNode(ts::kPool.x, ts::kFloorTop + halfY, ts::kPool.z, ts::kPoolHalfX, halfY, ts::kPoolHalfZ);
}

// The door fills the doorway, its box about its joint (where the door
// stands, so that it moves with the door's motion); room A owns its floor
// and the hall's behind it, the wall and the pool, room B its floor, its two
// pillars, its round shapes, its earth patch and the stone ball on it and the
// rubble in its corner. Each object's run names its model row. The
// floors are ground (flag bit 9: what characters stand on), the wall, the
// door and room B's pillars walls (flag bit 35: what pushes characters back),
// the pool a surface (bit 8: what the surface probes find) of clear water
// (bit 26: what the water tests look for). Room B's mesh floor gives its
// faces their flags one by one (its top ground, its edges walls); the
// body as a whole takes its first list element's, ground. Its earth patch
// is ground with the earth's surface bit.
std::vector<uint8_t> CollisionFile()
{
    CollisionFileSpec file;
    constexpr int32_t kGroundFlagRow = 0;
    constexpr int32_t kWallFlagRow = 1;
    constexpr int32_t kWaterFlagRow = 2;
    constexpr int32_t kEarthFlagRow = 3;
    file.flagSets = {CollisionFlagSetSpec{{{9, true}}}, CollisionFlagSetSpec{{{35, true}}},
                     CollisionFlagSetSpec{{{8, true}, {26, true}}},
                     CollisionFlagSetSpec{{{9, true}, {ts::kEarthSurfaceBit, true}}}};
    const float halfY = ts::kWallHeight / 2.0f;
    file.nodes = {BoxNode(0.0f, halfY, 0.0f, ts::kWallHalfThickness / 2.0f, halfY, ts::kDoorHalfWidth),
                  FloorNode(ts::kRoomA),
                  HallNode(),
                  WallPieceNode(-1.0f),
                  WallPieceNode(1.0f),
                  PoolNode(),
                  MeshFloorNode(ts::kRoomB, kGroundFlagRow, kWallFlagRow),
                  MeshPillarNode(),
                  PolyhedronPillarNode(),
                  RoundPillarNode(kCylinderKind, ts::kCylinderPillar),
                  RoundPillarNode(kSphereKind, ts::kLampGlobe),
                  RoundPillarNode(kCapsuleKind, ts::kCapsulePillar),
                  EarthPatchNode(),
                  RoundPillarNode(kSphereKind, ts::kStoneBall, ts::kStoneBallRadius),
                  RubbleColumnNode(ts::kRubbleColumnAlongX, ts::kRubbleColumnHalf, kAlongX),
                  RubbleColumnNode(ts::kRubbleColumnAlongZ, ts::kRubbleColumnAlongZHalf, kAlongZ),
                  RubbleBlockNode(ts::kRubbleBlocks[0]),
                  RubbleBlockNode(ts::kRubbleBlocks[1])};
    // Each entry's flags field: a flag-set row, or minus the mesh's faces.
    const int32_t flagRows[] = {kWallFlagRow,  kGroundFlagRow,    kGroundFlagRow, kWallFlagRow, kWallFlagRow,
                                kWaterFlagRow, -FloorFaceCount(), kWallFlagRow,   kWallFlagRow,
                                kWallFlagRow,  kWallFlagRow,      kWallFlagRow,   kEarthFlagRow,
                                kWallFlagRow,  kWallFlagRow,      kWallFlagRow,   kWallFlagRow,
                                kWallFlagRow};
    // The node ranges of the objects that collide, in name order (the
    // mirror lies flat on its wall and has none).
    struct Run {
        const char* object;
        int32_t first, end;
    };
    const Run runs[] = {{ts::kDoorObject, 0, 1}, {ts::kRoomAObject, 1, 6}, {ts::kRoomBObject, 6, 18}};
    for (const Run& run : runs) {
        const uint32_t name = AddCollisionName(&file, run.object);
        const int32_t joint = std::string(run.object) == ts::kDoorObject ? kDoorJoint : -1;
        for (int32_t node = run.first; node < run.end; ++node)
            AppendCollisionEntry(&file, name, node, flagRows[node], joint);
    }
    return CollisionFileImage(file);
}

std::string Box(const ts::Point& centre, float height)
{
    char text[160];
    std::snprintf(text, sizeof text, R"(rotation="0 0 0" scaling="%g %g %g" translation="%g %g %g")",
                  2.0f * ts::kRoomHalf, height, 2.0f * ts::kRoomHalf, centre.x, centre.y + height / 2.0f, centre.z);
    return text;
}

// The rooms' lights: room A a lamp under its ceiling (a point light whose
// shadows the stage casts) and a dim fill from above; room B the daylight
// through its skylight (a parallel light straight down, casting the
// stage's shadows through its cascades).
constexpr float kLampBelowCeiling = 40.0f;
constexpr float kLampReachStart = 50.0f;
constexpr float kLampReach = 700.0f;
constexpr const char kShadow[] = R"(<Shadow alpha_threshold="0.5" bias="0.001" slope_bias="1" start="10" />)";

std::string Light(const char* name, int type, const char* rotation, const ts::Point& at, const char* shadow,
                  const char* softLight)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "        <Light name=\"%s\" Light_Type=\"%d\" rotation=\"%s\" scaling=\"1 1 1\""
                  " translation=\"%g %g %g\">\n            %s\n            %s\n        </Light>\n",
                  name, type, rotation, at.x, at.y, at.z, shadow, softLight);
    return text;
}

std::string RoomALights()
{
    const ts::Point lamp{ts::kRoomA.x, ts::kFloorTop + ts::kWallHeight - kLampBelowCeiling, ts::kRoomA.z};
    char soft[160];
    std::snprintf(soft, sizeof soft, R"(<SoftLight color="1 0.9 0.7 1" start="%g" stop="%g" />)", kLampReachStart,
                  kLampReach);
    constexpr int kPoint = 0;
    constexpr int kParallel = 1;
    return Light("lamp", kPoint, "0 0 0", lamp, kShadow, soft) +
           Light("fill", kParallel, "-90 0 0", ts::kRoomA, "", R"(<SoftLight color="0.2 0.2 0.3 1" />)");
}

std::string RoomBLights()
{
    constexpr int kParallel = 1;
    return Light("daylight", kParallel, "-90 0 0", ts::kRoomB, kShadow, R"(<SoftLight color="0.9 0.9 1 1" />)");
}

std::string LightArea(const char* name, const ts::Point& centre, const Colour& ambient, const std::string& lights)
{
    char colour[128];
    std::snprintf(colour, sizeof colour,
                  R"(area_ambient_color_r="%g" area_ambient_color_g="%g" area_ambient_color_b="%g")", ambient.r,
                  ambient.g, ambient.b);
    return std::string("    <Area name=\"") + name + "\" enable=\"-1\" " + Box(centre, ts::kWallHeight) + "\n          " +
           colour + ">\n        <HDR />\n" + lights + "    </Area>\n";
}

std::string LightAreas()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<LightAreaData version=\"3.2\" scaling=\"1\">\n" +
           LightArea("roomA", ts::kRoomA, kRoomALight, RoomALights()) +
           LightArea("roomB", ts::kRoomB, kRoomBLight, RoomBLights()) + "</LightAreaData>\n";
}

// A draught through the doorway from room A into room B.
std::string WindAreas()
{
    return "<WindAreaData version=\"0.2\" scaling=\"1\">\n    <Area name=\"draught\" " + Box(ts::kRoomB, ts::kWallHeight) +
           ">\n        <Gust gust_dir_x=\"1\" gust_dir_y=\"0\" gust_dir_z=\"0\" gust_power=\"0.5\""
           " gust_interval_time=\"6\" />\n    </Area>\n</WindAreaData>\n";
}

// Rain leaks into room B through its roof; room A stays dry. An area's
// attributes missing from its file stay 0 (no range, no alpha, no speed:
// no drop would show), so the file gives every one: the weather's own
// defaults, 200 drops a little wider than theirs, falling straight down
// (the direction's Euler angles, in degrees, all 0).
struct RainAttribute {
    const char* name;
    const char* value;
};
constexpr RainAttribute kRainAttributes[] = {
    {"rain_ambient_color_r", "0.5"}, {"rain_ambient_color_g", "0.5"}, {"rain_ambient_color_b", "0.5"},
    {"rain_diffuse_color_r", "0.9"}, {"rain_diffuse_color_g", "1.1"}, {"rain_diffuse_color_b", "1.3"},
    {"rain_dir_x", "0"},             {"rain_dir_y", "0"},             {"rain_dir_z", "0"},
    {"rain_alpha_min", "0.05"},      {"rain_alpha_max", "0.3"},       {"rain_range", "1500"},
    {"rain_wind", "1"},              {"rain_random", "2.5"},          {"rain_length_min", "16"},
    {"rain_length_max", "100"},      {"rain_speed_min", "30"},        {"rain_speed_max", "40"},
    {"rain_count", "200"},           {"rain_width", "0.01"},
};
constexpr RainAttribute kSplashAttributes[] = {
    {"splash_ambient_color_r", "0.4"}, {"splash_ambient_color_g", "0.4"}, {"splash_ambient_color_b", "0.4"},
    {"splash_diffuse_color_r", "0.2"}, {"splash_diffuse_color_g", "0.225"}, {"splash_diffuse_color_b", "0.25"},
    {"splash_near", "150"},            {"splash_far", "500"},             {"splash_alpha_min", "1"},
    {"splash_alpha_max", "1.5"},       {"splash_size_min", "6"},          {"splash_size_max", "14"},
    {"splash_life", "4"},              {"splash_density", "200"},         {"splash_count", "32"},
};
constexpr RainAttribute kRippleAttributes[] = {
    {"ripple_life", "20"},  {"ripple_size_min", "2"},      {"ripple_size_max", "2.5"},
    {"ripple_alpha", "1"},  {"ripple_fadeout_frame", "5"}, {"ripple_fadeout_scale", "10"},
};

template <size_t N>
std::string RainElement(const char* element, const RainAttribute (&attributes)[N])
{
    std::string text = std::string("        <") + element;
    for (const RainAttribute& a : attributes)
        text += std::string(" ") + a.name + "=\"" + a.value + "\"";
    return text + " />\n";
}

// Where the roof over room B's side of the doorway holds, the rain does not
// reach: a strip as wide as the doorway and this deep, which she crosses
// on her way in.
constexpr float kShelterDepth = 60.0f;

std::string RainShelter()
{
    const float x = ts::kRoomB.x - ts::kRoomHalf + kShelterDepth / 2.0f;
    char text[200];
    std::snprintf(text, sizeof text,
                  R"(    <ExclusiveArea name="lintel" rotation="0 0 0" scaling="%g %g %g" translation="%g %g %g" />)"
                  "\n",
                  kShelterDepth, ts::kWallHeight, 2.0f * ts::kDoorHalfWidth, x, ts::kDoor.y + ts::kWallHeight / 2.0f,
                  ts::kDoor.z);
    return text;
}

std::string RainAreas()
{
    return "<RainAreaData version=\"0.1\" scaling=\"1\">\n    <Area name=\"leak\" " + Box(ts::kRoomB, ts::kWallHeight) +
           ">\n" + RainElement("Rain", kRainAttributes) + RainElement("Splash", kSplashAttributes) +
           RainElement("Ripple", kRippleAttributes) + "    </Area>\n" + RainShelter() + "</RainAreaData>\n";
}

std::string StageLoad(uint32_t stageId)
{
    char load[96];
    std::snprintf(load, sizeof load, R"(        <Load stage="%08x" is_view="1" is_bg="0" collision_active="1"/>)",
                  stageId);
    return std::string(load) + "\n";
}

// A stage area over each room, meeting in the dividing wall: the stage is
// loaded, shown and collides in both, and walking through the doorway makes
// room B's area current. Room B's area also loads the terrain stage, whose
// ground patch lies over its floor.
std::string StageArea(const char* name, float fromX, float toX, bool withTerrain)
{
    char box[200];
    std::snprintf(box, sizeof box, R"(translation="%g %g %g 0" rotation="0 0 0 0" scaling="%g %g %g 0")",
                  (fromX + toX) / 2.0f, ts::kFloorTop + ts::kWallHeight / 2.0f, ts::kDoor.z, toX - fromX,
                  ts::kWallHeight, 2.0f * ts::kRoomHalf);
    return std::string("    <Area name=\"") + name + "\" " + box + ">\n" + StageLoad(ts::kStageId) +
           (withTerrain ? StageLoad(ts::kTerrainStageId) : std::string()) + "    </Area>\n";
}

std::string StageAreas()
{
    return std::string("<Root version=\"1.0\" scaling=\"1.0\">\n") +
           StageArea(ts::kRoomAArea, ts::kRoomA.x - ts::kRoomHalf, ts::kDoor.x, false) +
           StageArea(ts::kRoomBArea, ts::kDoor.x, ts::kRoomB.x + ts::kRoomHalf, true) + "</Root>\n";
}

// The route graph: a node in each room's middle and one in the doorway
// (the door's number on it), linked in a line; each room's floor is the
// area of its node. The encounter variant gives room A a zone of the
// encounters' map and the trace a path.
std::vector<uint8_t> RouteGraph(bool ghostEncounters)
{
    const int32_t rooms[2] = {ghostEncounters ? ts::kEncounterRoomANumber : ts::kRoomNumbers[0], ts::kRoomNumbers[1]};
    RouteImageWriter route;
    constexpr int32_t kDoorNumber = 1;
    route.AddNode({ts::kRoomA.x, ts::kFloorTop, ts::kRoomA.z, 0, rooms[0], -1, 0, 0});
    route.AddNode({ts::kDoor.x, ts::kFloorTop, ts::kDoor.z, 0, rooms[0], kDoorNumber, 0, 1});
    route.AddNode({ts::kRoomB.x, ts::kFloorTop, ts::kRoomB.z, 0, rooms[1], -1, 0, 2});
    // A negative cost: the distance.
    route.AddLink(0, 1, -1).AddLink(1, 2, -1);
    if (ghostEncounters)
        route.AddPath(ts::kTraceRoute, {0, 1, 2});
    // On the encounter variant room A's far end is a zone of its own.
    const float farEnd = ghostEncounters ? ts::kEncounterFarEndDepth : 0.0f;
    const float roomAFar = ts::kRoomA.z - ts::kRoomHalf;
    route.AddArea({{ts::kRoomA.x - ts::kRoomHalf, ts::kFloorTop, roomAFar + farEnd},
                   {2.0f * ts::kRoomHalf, ts::kWallHeight, 2.0f * ts::kRoomHalf - farEnd},
                   {0.0f, 0.0f, 0.0f},
                   0});
    route.AddArea({{ts::kRoomB.x - ts::kRoomHalf, ts::kFloorTop, ts::kRoomB.z - ts::kRoomHalf},
                   {2.0f * ts::kRoomHalf, ts::kWallHeight, 2.0f * ts::kRoomHalf},
                   {0.0f, 0.0f, 0.0f},
                   2});
    if (ghostEncounters) {
        constexpr int32_t kFarEndNode = 3;
        route.AddNode({ts::kRoomA.x, ts::kFloorTop, roomAFar + farEnd / 2.0f, 0, ts::kEncounterFarEndNumber, -1, 0,
                       kFarEndNode});
        route.AddLink(0, kFarEndNode, -1);
        route.AddArea({{ts::kRoomA.x - ts::kRoomHalf, ts::kFloorTop, roomAFar},
                       {2.0f * ts::kRoomHalf, ts::kWallHeight, farEnd},
                       {0.0f, 0.0f, 0.0f},
                       kFarEndNode});
    }
    return route.Build();
}

// The colours of the stage's texture checkers: the shared set, the rooms
// and the door.
constexpr uint32_t kSharedInk = 0x808080;
constexpr uint32_t kRoomAInk = 0x607090;
constexpr uint32_t kRoomBInk = 0x906040;
constexpr uint32_t kDoorInk = 0x704020;
constexpr uint32_t kMirrorInk = 0xC0C0C8;
constexpr uint32_t kPoolInk = 0x305870;
// The slabs of floor and ceiling and the outer walls are this thick.
constexpr float kSlabHalf = 10.0f;

// A stage object's one joint, a chain of its own (so that the world
// matrices reach it).
G1MSkeletonSpec OneJointSkeleton()
{
    G1MSkeletonSpec skeleton;
    skeleton.ids = {static_cast<int16_t>(kDoorJoint)};
    skeleton.joints.resize(1);
    skeleton.extra = {0};
    return skeleton;
}

models::MeshBox StageBox(float x, float y, float z, float halfX, float halfY, float halfZ)
{
    return models::MeshBox{kDoorJoint, {x, y, z}, {halfX, halfY, halfZ}};
}

// A room's floor, ceiling and outer walls about its centre; `openSide` is
// the side (-1 towards -x, +1 towards +x) that the dividing wall closes.
std::vector<models::MeshBox> RoomBoxes(const ts::Point& centre, float openSide)
{
    const float wallY = ts::kFloorTop + ts::kWallHeight / 2.0f;
    const float halfY = ts::kWallHeight / 2.0f;
    const float outerX = centre.x - openSide * (ts::kRoomHalf + kSlabHalf);
    return {
        StageBox(centre.x, ts::kFloorTop - kSlabHalf, centre.z, ts::kRoomHalf, kSlabHalf, ts::kRoomHalf),
        StageBox(centre.x, ts::kFloorTop + ts::kWallHeight + kSlabHalf, centre.z, ts::kRoomHalf, kSlabHalf,
                 ts::kRoomHalf),
        StageBox(outerX, wallY, centre.z, kSlabHalf, halfY, ts::kRoomHalf),
        StageBox(centre.x, wallY, centre.z - ts::kRoomHalf - kSlabHalf, ts::kRoomHalf, halfY, kSlabHalf),
        StageBox(centre.x, wallY, centre.z + ts::kRoomHalf + kSlabHalf, ts::kRoomHalf, halfY, kSlabHalf),
    };
}

// The dividing wall's piece beside the doorway, as its collision has it.
models::MeshBox WallPieceBox(float side)
{
    const float inner = ts::kDoor.z + side * ts::kDoorHalfWidth;
    const float outer = ts::kDoor.z + side * ts::kRoomHalf;
    const float halfY = ts::kWallHeight / 2.0f;
    return StageBox(ts::kDoor.x, ts::kFloorTop + halfY, (inner + outer) / 2.0f, ts::kWallHalfThickness, halfY,
                    (outer - inner) * side / 2.0f);
}

// Room B's skylight, where the rain leaks in: a glass pane under its
// ceiling, half as wide as the room.
models::MeshBox SkylightBox()
{
    const float below = ts::kFloorTop + ts::kWallHeight - kSlabHalf;
    return StageBox(ts::kRoomB.x, below, ts::kRoomB.z, ts::kRoomHalf / 2.0f, kSlabHalf / 2.0f, ts::kRoomHalf / 2.0f);
}

// Room A's cobweb in its far corner under the ceiling, alpha-tested and
// seen from both sides (its material's own cull mode: none), and the damp
// stain on its floor by the pool, blended over the floor in the forward
// pass. Their materials carry the values their accessories read: the
// cobweb's alpha threshold and cull mode, the stain's blend (subtracted by
// its alpha: the wet floor darkens) and a depth bias that keeps it in front
// of the floor it lies on.
constexpr const char kCobwebShader[] = "STD_AtRc";
constexpr const char kStainShader[] = "STD_FbN";
constexpr float kCobwebAlphaThreshold = 0.5f;
constexpr int32_t kCobwebCullNone = 0;
constexpr int32_t kStainSubtractByAlpha = 3;
constexpr float kStainDepthBias = -1.0f;
constexpr float kCobwebInset = 40.0f;
constexpr float kCobwebHalf = 30.0f;
constexpr float kStainHalf = 40.0f;
constexpr float kStainLift = 0.5f;

models::MeshBox CobwebBox()
{
    const float corner = ts::kRoomHalf - kCobwebInset;
    return StageBox(ts::kRoomA.x - corner, ts::kFloorTop + ts::kWallHeight - kCobwebInset, ts::kRoomA.z - corner,
                    kCobwebHalf, kCobwebHalf, kSlabHalf / 8.0f);
}

models::MeshBox StainBox()
{
    return StageBox(ts::kPool.x - ts::kPoolHalfX - kStainHalf, ts::kFloorTop + kStainLift, ts::kPool.z, kStainHalf,
                    kStainLift / 2.0f, kStainHalf);
}

// A potted plant in room B beside the doorway, south of the player's way
// in: a tree material (alpha-tested leaves seen from both sides), whose
// shader takes the room model's wind each time it is drawn.
constexpr const char kPlantShader[] = "TRCP_AtRc";
constexpr float kPlantInset = 70.0f;
constexpr float kPlantSouth = 130.0f;
constexpr float kPlantHalf = 20.0f;
constexpr float kPlantHalfHeight = 45.0f;

models::MeshBox PlantBox()
{
    return StageBox(ts::kRoomB.x - ts::kRoomHalf + kPlantInset, ts::kFloorTop + kPlantHalfHeight,
                    ts::kDoor.z - kPlantSouth, kPlantHalf, kPlantHalfHeight, kPlantHalf);
}

// Room B's hanging lamp: a polished globe that mirrors the room about it
// (an environment-mapped material with a normal map), in a halo of its
// light, a card about it turned square to the camera (a constant-colour
// material of its own).
constexpr const char kLampGlobeShader[] = "STD_EN";
constexpr const char kLampHaloShader[] = "CNS_At";
constexpr float kLampHaloScale = 1.5f;

// The plant's leaves: cards above its pot that turn about the plant's up
// axis to the view (their own tree material, with a normal map).
constexpr const char kLeafCardShader[] = "TRCP_AtNRc";
constexpr float kLeafCardHalfHeight = 25.0f;

models::MeshBox LeafCardBox()
{
    const models::MeshBox pot = PlantBox();
    return StageBox(pot.centre[0], pot.centre[1] + kPlantHalfHeight + kLeafCardHalfHeight, pot.centre[2], kPlantHalf,
                    kLeafCardHalfHeight, kSlabHalf / 8.0f);
}

// Room A's candle on its stand in the corner below the cobweb: the stand is
// the room's own material, the flame a card standing upright towards the
// eye (alpha-tested, its texture scrolling as it flickers).
constexpr const char kCandleFlameShader[] = "STD_AtT0";
constexpr float kCandleHalf = 5.0f;
constexpr float kCandleHalfHeight = 40.0f;
constexpr float kFlameHalf = 6.0f;

models::MeshBox CandleBox()
{
    const float corner = ts::kRoomHalf - kCobwebInset;
    return StageBox(ts::kRoomA.x - corner, ts::kFloorTop + kCandleHalfHeight, ts::kRoomA.z - corner, kCandleHalf,
                    kCandleHalfHeight, kCandleHalf);
}

models::MeshBox FlameBox()
{
    const models::MeshBox candle = CandleBox();
    return StageBox(candle.centre[0], candle.centre[1] + kCandleHalfHeight + kFlameHalf, candle.centre[2],
                    kFlameHalf / 2.0f, kFlameHalf, kSlabHalf / 8.0f);
}

// Room A owns the dividing wall with its doorway; room B only its own walls
// and its skylight, translucent: the forward pass draws it, in the main
// set's second range, and its depth goes in first, in the second-pass
// set's second range (the depth-only pass before the forward parts), so
// that what stands behind the pane is hidden as the pane is drawn.
std::vector<uint8_t> RoomModelFile(bool roomA)
{
    models::MeshPart part{models::kOpaqueShader, RoomBoxes(roomA ? ts::kRoomA : ts::kRoomB, roomA ? 1.0f : -1.0f)};
    if (roomA) {
        part.boxes.push_back(WallPieceBox(-1.0f));
        part.boxes.push_back(WallPieceBox(1.0f));
        part.boxes.push_back(CandleBox());
        const models::MeshPart cobweb{kCobwebShader,
                                      {CobwebBox()},
                                      {models::FloatValue("fUIATest", kCobwebAlphaThreshold),
                                       models::IntValue("nUICullMode", kCobwebCullNone)}};
        const models::MeshPart flame{kCandleFlameShader, {FlameBox()}};
        const models::MeshPart stain{kStainShader,
                                     {StainBox()},
                                     {models::IntValue("nUIBlendType", kStainSubtractByAlpha),
                                      models::FloatValue("fUIDepthBias", kStainDepthBias)}};
        return models::ModelFile(OneJointSkeleton(), models::MeshSpec{{part, cobweb, flame}, {stain}, {}});
    }
    for (const ts::Point& pillar : {ts::kMeshPillar, ts::kPolyhedronPillar})
        part.boxes.push_back(StageBox(pillar.x, ts::kFloorTop + ts::kWallHeight / 2.0f, pillar.z, ts::kPillarHalf,
                                      ts::kWallHeight / 2.0f, ts::kPillarHalf));
    // The round shapes draw as the boxes that bound them.
    for (const ts::Point& pillar : {ts::kCylinderPillar, ts::kCapsulePillar})
        part.boxes.push_back(StageBox(pillar.x, ts::kFloorTop + ts::kWallHeight / 2.0f, pillar.z,
                                      ts::kRoundPillarRadius, ts::kWallHeight / 2.0f, ts::kRoundPillarRadius));
    part.boxes.push_back(StageBox(ts::kStoneBall.x, ts::kStoneBall.y, ts::kStoneBall.z, ts::kStoneBallRadius,
                                  ts::kStoneBallRadius, ts::kStoneBallRadius));
    const float r = ts::kRubbleRadius;
    const ts::Point& alongX = ts::kRubbleColumnAlongX;
    const ts::Point& alongZ = ts::kRubbleColumnAlongZ;
    part.boxes.push_back(StageBox(alongX.x, alongX.y, alongX.z, ts::kRubbleColumnHalf, r, r));
    part.boxes.push_back(StageBox(alongZ.x, alongZ.y, alongZ.z, r, r, ts::kRubbleColumnAlongZHalf));
    for (const ts::Point& block : ts::kRubbleBlocks)
        part.boxes.push_back(StageBox(block.x, block.y, block.z, r, r, r));
    const models::MeshPart globe{kLampGlobeShader, {StageBox(ts::kLampGlobe.x, ts::kLampGlobe.y, ts::kLampGlobe.z,
                                                             ts::kRoundPillarRadius, ts::kRoundPillarRadius,
                                                             ts::kRoundPillarRadius)}};
    const float halo = kLampHaloScale * ts::kRoundPillarRadius;
    const models::MeshPart lampHalo{kLampHaloShader, {StageBox(ts::kLampGlobe.x, ts::kLampGlobe.y, ts::kLampGlobe.z,
                                                               halo, halo, kSlabHalf / 8.0f)}};
    const models::MeshPart leaves{kLeafCardShader, {LeafCardBox()}};
    const models::MeshPart glass{models::kGlassShader, {SkylightBox()}};
    const models::MeshPart glassDepth{models::kOpaqueShader, {SkylightBox()}};
    const models::MeshPart plant{kPlantShader, {PlantBox()}};
    return models::ModelFile(OneJointSkeleton(),
                             models::MeshSpec{{part, plant, leaves, globe, lampHalo}, {glass}, {}, {glassDepth}});
}

// The door: a panel that fills the doorway about its joint, where its
// collision box stands, so that it slides with its motion.
std::vector<uint8_t> DoorModelFile()
{
    const float halfY = ts::kWallHeight / 2.0f;
    const models::MeshPart panel{models::kOpaqueShader,
                                 {StageBox(0.0f, halfY, 0.0f, ts::kWallHalfThickness / 2.0f, halfY, ts::kDoorHalfWidth)}};
    return models::ModelFile(OneJointSkeleton(), models::MeshSpec{{panel}, {}, {}});
}

// The mirror: a thin pane about its joint 1, the joint whose matrix places
// the mirror's plane (through its origin, normal to its y axis): the joint
// is turned a quarter about x, so that its y axis points out of the wall
// into the room (+z) and the pane lies in the wall's plane.
constexpr float kMirrorHalfThickness = 1.0f;
constexpr float kSinEighthTurn = 0.70710677f;

std::vector<uint8_t> MirrorModelFile()
{
    G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    skeleton.joints[1].parent = 0;
    skeleton.joints[1].rotation[0] = kSinEighthTurn;
    skeleton.joints[1].rotation[3] = kSinEighthTurn;
    skeleton.extra = {0};
    const models::MeshPart pane{models::kMirrorShader,
                                {models::MeshBox{1, {0.0f, 0.0f, 0.0f},
                                                 {ts::kMirrorHalfWidth, kMirrorHalfThickness, ts::kMirrorHalfHeight}}}};
    return models::ModelFile(skeleton, models::MeshSpec{{pane}, {}, {}});
}

// The pool's water: its body from the floor's top to its surface, drawn
// with the water surface material (the water pass draws it after the
// reflection and refraction of the surface nearest the camera). Its two
// ends are the engine's water materials: at the north end, where the
// inflow runs in, stream water; at the south end the still shallows, calm
// water in its west half and the second calm water in its east half. All
// of them lie within the body's bound, so the pool's plane stays where it
// is.
constexpr const char kWaterSurfaceShader[] = "T5WTSF00_N";
constexpr const char kStreamWaterShader[] = "T5SWATER";
constexpr const char kCalmWaterShader[] = "T5CWATER";
constexpr const char kCalmWater2Shader[] = "T5CWATER2";
constexpr float kPoolEndHalfZ = 15.0f;

std::vector<uint8_t> PoolModelFile()
{
    const float halfY = ts::kPoolDepth / 2.0f;
    const float y = ts::kFloorTop + halfY;
    const float bodyHalfZ = ts::kPoolHalfZ - 2.0f * kPoolEndHalfZ;
    const float endOffset = ts::kPoolHalfZ - kPoolEndHalfZ;
    const float halfX = ts::kPoolHalfX / 2.0f;
    const models::MeshPart water{kWaterSurfaceShader,
                                 {StageBox(ts::kPool.x, y, ts::kPool.z, ts::kPoolHalfX, halfY, bodyHalfZ)}};
    const models::MeshPart stream{kStreamWaterShader, {StageBox(ts::kPool.x, y, ts::kPool.z + endOffset,
                                                                ts::kPoolHalfX, halfY, kPoolEndHalfZ)}};
    const models::MeshPart calm{kCalmWaterShader, {StageBox(ts::kPool.x - halfX, y, ts::kPool.z - endOffset, halfX,
                                                            halfY, kPoolEndHalfZ)}};
    const models::MeshPart calm2{kCalmWater2Shader, {StageBox(ts::kPool.x + halfX, y, ts::kPool.z - endOffset,
                                                              halfX, halfY, kPoolEndHalfZ)}};
    return models::ModelFile(OneJointSkeleton(), models::MeshSpec{{water, stream, calm, calm2}, {}, {}});
}

// The model package: an entry for the shared texture slot and one for every
// stage object (in name order: the door, the mirror, the pool, room A, room B), each
// with its model and its texture set.
std::vector<uint8_t> ModelPackage()
{
    ModelPackageSpec spec;
    spec.names = {"_shared"};
    for (const std::string& name : ObjectNames())
        spec.names.push_back(name);
    spec.blobs = {models::TextureFile(kSharedInk),
                  DoorModelFile(),       models::TextureFile(kDoorInk),
                  MirrorModelFile(),     models::TextureFile(kMirrorInk),
                  PoolModelFile(),       models::TextureFile(kPoolInk),
                  RoomModelFile(true),   models::TextureFile(kRoomAInk),
                  RoomModelFile(false),  models::TextureFile(kRoomBInk)};
    spec.entries = {ModelPackageEntrySpec{-2, -1, 0, -1}, ModelPackageEntrySpec{-2, 1, 2, -1},
                    ModelPackageEntrySpec{-2, 3, 4, -1}, ModelPackageEntrySpec{-2, 5, 6, -1},
                    ModelPackageEntrySpec{-2, 7, 8, -1}, ModelPackageEntrySpec{-2, 9, 10, -1}};
    return BuildModelPackage(spec).bytes;
}

// The motion package: the door's open motion.
std::vector<uint8_t> MotionPackage()
{
    G1ASpec open;
    open.duration = kDoorOpenSeconds;
    open.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(1.0f, kDoorOpenSeconds)}}}}};
    ItemPackageSpec spec;
    spec.items = {BuildG1A(open).bytes};
    spec.nameIndex = BuildNameIndexBlock({ts::kDoorOpenMotion});
    return BuildItemPackage(spec).bytes;
}

// The door touch's motions of the door (its kinds 7 and 9 both slide it to
// the left): open slides the joint from the doorway into the wall, close
// slides it back, closed holds it shut. The joint's track: Euler rotation,
// then translation.
std::vector<uint8_t> DoorMotionPackage()
{
    constexpr int32_t kEulerTranslationTrack = 3;
    struct Slide {
        const char* name;
        float from, to;
    };
    const Slide slides[] = {{"door_left_slide_open", 0.0f, kDoorSlide},
                            {"door_left_slide_close", kDoorSlide, 0.0f},
                            {"door_left_slide_closed", 0.0f, 0.0f}};
    ItemPackageSpec spec;
    std::vector<std::string> names;
    for (const Slide& slide : slides) {
        G1ASpec clip;
        clip.duration = kDoorSlideSeconds;
        const G1ACurveSpec still = ConstantCurve(0.0f, kDoorSlideSeconds);
        const G1ACurveSpec z{{{0.0f, 0.0f, slide.to - slide.from, slide.from}}, {kDoorSlideSeconds}};
        clip.groups = {{G1AEntrySpec{kDoorJoint, {kEulerTranslationTrack, {still, still, still, still, still, z}}}}};
        spec.items.push_back(BuildG1A(clip).bytes);
        names.push_back(slide.name);
    }
    spec.nameIndex = BuildNameIndexBlock(names);
    return BuildItemPackage(spec).bytes;
}

}  // namespace stage_files

void TemplateContent::WriteStage()
{
    using namespace stage_files;
    Write(StagePath(".sod"), ObjectFile());
    Write(StagePath(".cod"), CollisionFile());
    Write(StagePath(".lad"), LightAreas());
    Write(StagePath(".wad"), WindAreas());
    Write(StagePath(".rad"), RainAreas());
    Write(StagePath(".gmpk"), ModelPackage());
    Write(StagePath(".gapk"), MotionPackage());
    Write("area/BOCHI.sad", StageAreas());
    Write("zone/BOCHI/BOCHI_route.bin",
          RouteGraph(m_ghostEncounters));
    Write("stage/common/common.gapk", DoorMotionPackage());
}

}  // namespace testsupport
