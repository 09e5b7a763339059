// The camera tuning pages: builders that add one editable value property
// per field of a tuning record (camera_tuning.h) to a debug menu page, the
// page factories that bind a page to one fixed record, and the two paths
// that keep pages and records in step. Nothing in the game opens the pages;
// they are tooling, complete but registered by no menu.
//
// A record keeps pointers to some properties of its page; each property
// clears its pointer when the menu destroys the page, and the writers below
// skip a cleared pointer.
//
// Thread rules: update thread only (the debug menu's thread).
#pragma once
#include <cstdint>

namespace Debug {
class DebugMenu;
}

namespace Game::Camera {

struct FpsCameraParam;
struct DownFpsCameraParam;
struct GraspFpsCameraParam;
struct LookatCameraParam;
struct RunCameraParam;
struct WalkCameraParam;

// Each adds the record's fields in field order; an entry that cannot be
// allocated is left out and the builder goes on with the next.
void BuildFpsTuningPage(FpsCameraParam* record, Debug::DebugMenu* page);
void BuildDownFpsTuningPage(DownFpsCameraParam* record, Debug::DebugMenu* page);
void BuildGraspFpsTuningPage(GraspFpsCameraParam* record, Debug::DebugMenu* page);
void BuildLookatTuningPage(LookatCameraParam* record, Debug::DebugMenu* page);
void BuildRunTuningPage(RunCameraParam* record, Debug::DebugMenu* page);
void BuildWalkTuningPage(WalkCameraParam* record, Debug::DebugMenu* page);
// One sub-page per stand-height entry ("VOZI", "DIZ", "VUD", "ZAVURO").
void BuildStandHeightPages(Debug::DebugMenu* page);

// The page factories: one per record of every table and one for the four
// stand-height entries, in the order Fps 0-2, DownFps 0-3, GraspFps,
// Lookat 0-3, Run 0-2, Walk 0-7, stand heights.
using TuningPageFactory = void (*)(Debug::DebugMenu* page);
constexpr int32_t kTuningPageFactoryCount = 24;
TuningPageFactory GetTuningPageFactory(int32_t index);

// Record 0's lockonFov or fovSpeed, and its page property when it lives.
void SetFpsLockonFov(float degrees);
void SetFpsFovSpeed(float degrees);
// Edits on the GraspFps page go to the record; record values the camera
// copied show on the page.
void SyncGraspFpsTuningPage();

}  // namespace Game::Camera
