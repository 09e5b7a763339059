// Game::Story::EventScript camera, screen-effect and cutscene rows beyond
// the fades and default-camera requests of world_opcodes.h: fixed and
// motion cameras, CutMove cut points and the Finder camera's guide point
// (opcodes_camera.cpp); post-effect requests, the zone ambience and the
// monitoring-camera presentation (opcodes_screen.cpp); in-game cutscenes
// and pre-rendered movies (opcodes_cutscene.cpp).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpFixedCamera = 165;
constexpr uint32_t kOpSetFinderGuidePoint = 186;
constexpr uint32_t kOpClearFinderGuidePoint = 187;
constexpr uint32_t kOpCharacterCameraMotion = 330;
constexpr uint32_t kOpSelectedCameraMotion = 331;
constexpr uint32_t kOpCutMove = 361;
constexpr uint32_t kOpCutMovePoint0 = 362;
constexpr uint32_t kOpCutMovePoint1 = 363;
constexpr uint32_t kOpCutMoveAngleB = 364;
constexpr uint32_t kOpCutMoveAngleA = 365;

constexpr uint32_t kOpSetPostEffectMarkB = 188;
// 226-235: one post-effect category each (see kScriptPostEffectRows).
constexpr uint32_t kOpPostEffect9 = 226;
constexpr uint32_t kOpPostEffect3 = 227;
constexpr uint32_t kOpPostEffect4 = 234;
constexpr uint32_t kOpZoneAmbience = 237;
constexpr uint32_t kOpEnableMonitoringCameras = 312;
constexpr uint32_t kOpMonitoringStepA = 319;
constexpr uint32_t kOpMonitoringStepB = 320;
constexpr uint32_t kOpSetMonitoringText = 321;

constexpr uint32_t kOpReserveCutsceneSlots = 332;
constexpr uint32_t kOpPreloadCutscene = 333;
constexpr uint32_t kOpUnloadCutscene = 334;
constexpr uint32_t kOpPlayMovie = 335;

// The post-effect rows 226-235: opcode, category, priority.
struct ScriptPostEffectRow {
    uint32_t opcode;
    int32_t category;
    int32_t priority;
};
constexpr ScriptPostEffectRow kScriptPostEffectRows[] = {
    {226, 9, 4}, {227, 3, 4}, {228, 1, 4}, {229, 8, 4},  {230, 0, 4},
    {231, 5, 4}, {232, 10, 7}, {233, 7, 4}, {234, 4, 4}, {235, 6, 4},
};
// 237's request: category 11 at priority 4.
constexpr int32_t kZoneAmbienceCategory = 11;
constexpr int32_t kZoneAmbiencePriority = 4;
// 237's sound key, the fade of the sounds it stops, and the zone it plays in.
constexpr int32_t kZoneAmbienceSoundKey = 5;
constexpr uint32_t kZoneAmbienceFadeMs = 500;
constexpr int32_t kZoneAmbienceZone = 1;
// 237's sounds by setting 0-2, for sub-zones 0 and 1.
constexpr int32_t kZoneAmbienceSounds[2][3] = {{19950, 19951, 19952}, {20078, 20079, 20080}};
// The act the player requests when a movie starts.
constexpr int32_t kPlayMovieAct = 148;

// Both run from InstallCameraHandlers (world_opcodes.h).
// Post effects, zone ambience and the monitoring-camera presentation.
void InstallScreenHandlers(HandlerEntry* table);
// In-game cutscenes and pre-rendered movies.
void InstallCutsceneHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
