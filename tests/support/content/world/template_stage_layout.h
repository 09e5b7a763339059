// The template game's stage, BOCHI_00, as numbers that its stage files, its
// mission's story and the tests that walk it share: two rooms side by side
// along x, each 600 x 600 with its floor's top at y = -2 (where the zone
// change that enters the stage stands the player), and a wall between them
// with a doorway of 120 that a door stage object fills. Room A holds the
// start, the save point and the hint; room B the item and the ghost's
// encounter. The missions' stories (template_story.cpp,
// template_story_second.cpp) name the places.
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_stage {

// The stage's folder and stage id (the folder name packed in base 38).
constexpr const char kFolder[] = "BOCHI_00";
constexpr uint32_t kStageId = 0x01251F78u;
// The zone the stage lies in and the row of the zone change table that
// enters it at kStart.
constexpr int32_t kZone = 16;
constexpr int32_t kZoneChangeRow = 39;
// The rooms' numbers on the route graph (the room ids, stage x 100000 +
// block x 1000 + room, that the map and the ghost manager read where she
// stands): rooms 0 and 1 of stage 16's block 0, which are rooms of the
// stage's map (so the second-screen map follows her) and in no zone map of
// the game's encounter tables (so no encounter draws a group in the rooms;
// the encounter variant renumbers room A, below).
constexpr int32_t kRoomNumbers[2] = {1600000, 1600001};
// The encounter variant's number for room A: room 0 of stage 16's block 1,
// a zone the encounters' zone map 1 holds (its weight row draws a group of
// wandering ghosts there); room B keeps its number and its story ghost.
constexpr int32_t kEncounterRoomANumber = 1601000;
// The encounter variant's far end of room A (the strip along the far wall,
// the mirror's, the room's whole width): room 1 of stage 16's block 1,
// another zone of zone map 1 with a weight row of its own, so that walking
// into it has the zone's encounter draw again.
constexpr int32_t kEncounterFarEndNumber = 1601001;
constexpr float kEncounterFarEndDepth = 250.0f;
// The variant's route path for the ghost trace: from room A's node through
// the doorway's to room B's.
constexpr int32_t kTraceRoute = 1;

struct Point {
    float x, y, z;
};

// The floor's top; every room spans kRoomHalf about its centre in x and z.
constexpr float kFloorTop = -2.0f;
constexpr float kRoomHalf = 300.0f;
constexpr float kWallHeight = 300.0f;
constexpr float kWallHalfThickness = 30.0f;
constexpr Point kRoomA{-30.0f, kFloorTop, -230.0f};
constexpr Point kRoomB{630.0f, kFloorTop, -230.0f};
// The doorway in the wall at x = 300, centred on the rooms' z.
constexpr Point kDoor{300.0f, kFloorTop, -230.0f};
constexpr float kDoorHalfWidth = 60.0f;

// Where play begins (the zone change row's position) and the places the
// story names.
constexpr Point kStart{-30.7f, kFloorTop, -230.3f};
constexpr Point kSavePoint{-230.0f, kFloorTop, -430.0f};
constexpr Point kHintPoint{170.0f, kFloorTop, -30.0f};
constexpr Point kItemPlace{830.0f, kFloorTop, -430.0f};
// The second mission's goal, in room A ahead of the start along the
// camera's view (where the stick pushed up takes the player, about 0.33 left
// for every 0.94 away from the camera): reaching it ends that mission.
constexpr Point kSecondMissionGoal{-80.0f, kFloorTop, -371.0f};
// The second mission's hint point: farther along the same view, before the
// far wall beside the mirror, at the height the Finder looks from the
// start.
constexpr Point kSecondMissionHint{-130.0f, kFloorTop + 120.0f, -500.0f};
// The ghost's encounter puts it in the player's frame (x to her right, z
// ahead), the floor under it where she stands: ahead of her as she comes
// into room B, and in the second mission ahead of her start, beyond the
// goal.
constexpr Point kGhostAhead{0.0f, 0.0f, 250.0f};

// Five pillars stand in room B beside the line along which the player
// walks east from the doorway (z = kDoor.z) to the item's x, past the places
// of the ghost and of its flight (so no sight line to it meets them), each
// face reaching kPillarReach into her capsule's round (radius 50), so that
// her capsule meets each kind of shape on the way, all walls: first three
// round ones, whose pushes leave her where she began, a cylinder on the -z
// side (she meets it on her way to where she photographs the ghost), a
// capsule on the +z side and a ball (a hanging lamp's globe, at the height
// of her capsule's middle) on the -z side; then two on the +z side, a
// triangle mesh and (its face as much deeper as the first one's push moves
// her) a convex polyhedron. The round ones reach neither the ghost's
// thinner capsule (radius 30) where it stands nor the middle of the room.
constexpr float kPillarHalf = 30.0f;
constexpr float kPillarReach = 10.0f;
constexpr float kPlayerCapsuleRadius = 50.0f;
constexpr float kRoundPillarRadius = 30.0f;
constexpr float kRoundPillarOffset = kPlayerCapsuleRadius - kPillarReach + kRoundPillarRadius;
constexpr Point kCylinderPillar{430.0f, kFloorTop, kDoor.z - kRoundPillarOffset};
// (the cylinder's push has moved her kPillarReach towards +z)
constexpr Point kCapsulePillar{510.0f, kFloorTop, kDoor.z + kPillarReach + kRoundPillarOffset};
constexpr Point kLampGlobe{590.0f, kFloorTop + 80.0f, kDoor.z - kRoundPillarOffset};
// (the globe's push has moved her kPillarReach towards +z again)
constexpr Point kMeshPillar{700.0f, kFloorTop,
                            kDoor.z + kPillarReach + kPlayerCapsuleRadius - kPillarReach + kPillarHalf};
constexpr Point kPolyhedronPillar{780.0f, kFloorTop, kMeshPillar.z - kPillarReach};

// A patch of bare earth on room B's floor from the doorway to past the
// lamp's globe, across the walk east: a height map block of the stage's
// collision (cells kEarthCell a side, a gentle ripple between kEarthLow and
// kEarthHigh above the floor), ground whose surface bit kEarthSurfaceBit
// gives her steps on it the earth's sound. It keeps clear of room B's middle.
constexpr float kEarthCell = 10.0f;
constexpr float kEarthFromX = kDoor.x + kWallHalfThickness;
constexpr float kEarthToX = 600.0f;
constexpr float kEarthHalfZ = 100.0f;
constexpr float kEarthLow = 0.25f;
constexpr float kEarthHigh = 0.75f;
constexpr int32_t kEarthSurfaceBit = 5;
// A stone ball lies on the earth patch's -z edge, half on the earth and
// half on the floor's mesh, sunk kStoneBallSunk into the floor: a sphere
// wall the stage's contact tests meet against both grounds. It lies off the
// walk (her capsule reaches to some 50 short of it).
constexpr float kStoneBallRadius = 20.0f;
constexpr float kStoneBallSunk = 1.0f;
constexpr Point kStoneBall{520.0f, kFloorTop + kStoneBallRadius - kStoneBallSunk, kDoor.z - kEarthHalfZ};
// Rubble in room B's +x, +z corner, on the terrain's strip by the +z wall,
// away from every walk: two fallen columns (cylinders of radius
// kRubbleRadius lying along x and along z, the second's side against the
// first's end) and two blocks (cubes kRubbleRadius a half side, convex
// polyhedra, the one against the other and against the first column), each
// sunk kRubbleSunk into the floor and the terrain's ground on it.
constexpr float kRubbleRadius = 15.0f;
constexpr float kRubbleSunk = 1.0f;
constexpr float kRubbleY = kFloorTop + kRubbleRadius - kRubbleSunk;
constexpr float kRubbleColumnHalf = 40.0f;
constexpr Point kRubbleColumnAlongX{880.0f, kRubbleY, 20.0f};
constexpr float kRubbleColumnAlongZHalf = 30.0f;
constexpr Point kRubbleColumnAlongZ{828.0f, kRubbleY, 20.0f};
constexpr Point kRubbleBlocks[2] = {{880.0f, kRubbleY, 48.0f}, {851.0f, kRubbleY, 48.0f}};

// Room A's floor runs on under its far wall (the mirror's) into a hall
// behind it, kHallDepth deep: a ghost that a photo's knock-back carries
// through that wall still has ground below it.
constexpr float kHallDepth = 300.0f;

// A shallow pool of clear water on room A's floor before the door, which
// the player wades through on her way to it: a water surface (collision
// flag bits 8 and 26) kPoolDepth above the floor's top.
constexpr Point kPool{210.0f, kFloorTop, -230.0f};
constexpr float kPoolHalfX = 60.0f;
constexpr float kPoolHalfZ = 90.0f;
constexpr float kPoolDepth = 20.0f;

// The stage objects' names (model rows of the object file, runs of the
// collision file), in sorted order.
constexpr const char kDoorObject[] = "BOCHI_00_door01";
constexpr const char kMirrorObject[] = "BOCHI_00_mirror01";
constexpr const char kPoolObject[] = "BOCHI_00_pool01";
constexpr const char kRoomAObject[] = "BOCHI_00_roomA";
constexpr const char kRoomBObject[] = "BOCHI_00_roomB";
// A mirror hangs on room A's far wall (the one the camera faces at the
// start), its middle here, its face towards the room (+z).
constexpr float kMirrorHalfWidth = 100.0f;
constexpr float kMirrorHalfHeight = 80.0f;
constexpr Point kMirror{kRoomA.x, kFloorTop + 140.0f, kRoomA.z - kRoomHalf + 2.0f};
// The zone's stage areas, one over each room (each loading the stage).
constexpr const char kRoomAArea[] = "BOCHI_00_areaA";
constexpr const char kRoomBArea[] = "BOCHI_00_areaB";
// The terrain stage TEST0_00 (template_terrain_stage.cpp): room B's stage
// area loads it beside BOCHI_00, and its terrain, a ground patch over room
// B's floor, draws there. Its object file holds the marker row its one
// static record names.
constexpr const char kTerrainFolder[] = "TEST0_00";
constexpr uint32_t kTerrainStageId = 0x036C378Eu;
constexpr const char kTerrainMarkerObject[] = "TEST0_00_object000";
// The patch lies this far above room B's floor.
constexpr float kTerrainAboveFloor = 0.5f;
// The stage's effect anchor: a marker row of the object file (no model, no
// body) whose instance the stage's static records name; the stage effect
// placements address it by the key index its record publishes, and it
// stands in room A under the ceiling.
constexpr const char kEffectAnchorObject[] = "BOCHI_00-EFF";
constexpr int32_t kEffectAnchorKeyIndex = 0;
constexpr Point kEffectAnchor{kRoomA.x, kFloorTop + kWallHeight - 20.0f, kRoomA.z};
// The effect slot of the stage's package (its class's), and the number of
// its placements in the stage effect data (the slot less 2).
constexpr int32_t kEffectSlot = 76;
// The door's open motion in the stage's motion package.
constexpr const char kDoorOpenMotion[] = "BOCHI_00_door01_open";

// What the mission's events leave behind: the story step the save point
// records, the item slot the pickup fills (film) and how many it adds at
// every difficulty (films add to what the player holds).
constexpr int32_t kSavedStoryStep = 1;
constexpr int32_t kPickedItemSlot = 5;
constexpr int32_t kPickedCount = 5;

}  // namespace testsupport::template_stage
