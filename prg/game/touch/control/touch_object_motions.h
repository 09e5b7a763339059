// The motions of the objects the door and pull touches move: named motions
// of load set 477's motion package, and the names the door kinds use.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {
class CG1AAnimation;
}
namespace System {
class MotionPackageResource;
}
namespace Stage {
class StageObject;
struct StageObjectRecord;
}

namespace Game::Touchmode {

constexpr int32_t kTouchObjectLoadSet = 477;
// Room for every door name with "_Man" and a pull name with its suffix.
constexpr std::size_t kTouchObjectNameSize = 96;

// Where the object motions come from: null (the default) reads load set
// 477; a source answers the package itself (tests run without load sets).
using TouchObjectPackageSource = const System::MotionPackageResource* (*)();
void SetTouchObjectPackageSource(TouchObjectPackageSource source);

// The motion of that name in the first instance of load set 477 (its own
// motion package or the first of its parents'); null without the set, the
// package or the name.
const qmgl::CG1AAnimation* FindTouchObjectMotion(const char* name);

// The object of `record` in stage `stageId` while that stage is active;
// null otherwise. Looked up again on each use: the stage may have dropped
// or replaced its objects since the last frame.
Stage::StageObject* FindTouchTargetObject(uint32_t stageId, const Stage::StageObjectRecord* record);

enum DoorMotion : int32_t { kDoorOpen = 0, kDoorClose = 1, kDoorClosed = 2 };
// The door kind's motion name into `out` (always terminated); `man` takes
// the variant with "_Man" (before a closing "_reverse", else at the end)
// for the kinds that have one.
void GetDoorMotionName(int32_t doorKind, int32_t which, bool man, char (&out)[kTouchObjectNameSize]);

// `prefix` + `suffix` into `out`, cut to fit; false when it did not fit or
// `prefix` is null.
bool JoinTouchObjectName(const char* prefix, const char* suffix, char (&out)[kTouchObjectNameSize]);

}  // namespace Game::Touchmode
