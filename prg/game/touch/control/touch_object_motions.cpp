#include "game/touch/control/touch_object_motions.h"

#include <cstring>
#include <string_view>

#include "character/motion/motion_objects.h"
#include "game/stage/stage_registry.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/motion_package_resource.h"

namespace Game::Touchmode {

namespace {

enum ManRule : int32_t { kManSuffix, kManNone };

struct DoorNames {
    const char* names[3];
    ManRule rule;
};

constexpr DoorNames kLeftSlide{{"door_left_slide_open", "door_left_slide_close", "door_left_slide_closed"}, kManSuffix};
constexpr DoorNames kOtherDoor{{"door_left_slide_open", "door_left_slide_close", "door_left_slide_closed"}, kManNone};

// Door kinds 7-28.
constexpr DoorNames kDoorNames[22] = {
    kLeftSlide,
    {{"door_right_slide_open", "door_right_slide_close", "door_right_slide_closed"}, kManSuffix},
    kLeftSlide,
    {{"door_right_slide_open", "door_right_slide_close", "door_right_slide_closed"}, kManSuffix},
    {{"door_right_pull_open", "door_right_pull_close", "door_right_pull_closed"}, kManSuffix},
    {{"door_left_pull_open", "door_left_pull_close", "door_left_pull_closed"}, kManSuffix},
    {{"door_right_push_open", "door_right_push_close", "door_right_push_closed"}, kManSuffix},
    {{"door_left_push_open", "door_left_push_close", "door_left_push_closed"}, kManSuffix},
    {{"door_double_slide_open", "door_double_slide_close", "door_double_slide_closed"}, kManSuffix},
    {{"door_double_slide_open", "door_double_slide_close", "door_double_slide_closed"}, kManSuffix},
    {{"door_double_pull_open", "door_double_pull_close", "door_double_pull_closed"}, kManSuffix},
    {{"door_double_push_open", "door_double_push_close_reverse", "door_double_push_closed"}, kManSuffix},
    {{"door_double_pull_open_reverse", "door_double_pull_close_reverse", "door_double_pull_closed_reverse"},
     kManSuffix},
    {{"door_double_push_open_reverse", "door_double_push_close_reverse", "door_double_push_closed_reverse"},
     kManSuffix},
    {{"set-SOBJ-ZARNE_00_gate-door01_push_open", "set-SOBJ-ZARNE_00_gate-door01_push_close",
      "set-SOBJ-ZARNE_00_gate-door01_push_closed"},
     kManSuffix},
    {{"set-SOBJ-TNNEL_02_fencegate01_push_open", "set-SOBJ-TNNEL_02_fencegate01_push_close",
      "set-SOBJ-TNNEL_02_fencegate01_push_closed"},
     kManSuffix},
    {{"set-SOBJ-YAMAM_00_door01_push_open", "set-SOBJ-YAMAM_00_door01_push_close",
      "set-SOBJ-YAMAM_00_door01_push_closed"},
     kManSuffix},
    {{"set-SOBJ-ZARNE_00_gate-door01_push_open_reverse", "set-SOBJ-ZARNE_00_gate-door01_push_close_reverse",
      "set-SOBJ-ZARNE_00_gate-door01_push_closed_reverse"},
     kManNone},
    {{"set-SOBJ-TNNEL_02_fencegate01_push_open_reverse", "set-SOBJ-TNNEL_02_fencegate01_push_close_reverse",
      "set-SOBJ-TNNEL_02_fencegate01_push_closed_reverse"},
     kManNone},
    {{"set-SOBJ-YAMAM_00_door01_push_open_reverse", "set-SOBJ-YAMAM_00_door01_push_close_reverse",
      "set-SOBJ-YAMAM_00_door01_push_closed_reverse"},
     kManNone},
    {{"window_smallslide_middle_open", "window_smallslide_middle_close", "window_smallslide_middle_closed"},
     kManSuffix},
    {{"window_smallslide_low_open", "window_smallslide_low_close", "window_smallslide_low_closed"}, kManSuffix},
};

constinit TouchObjectPackageSource g_packageSource = nullptr;

constexpr std::string_view kReverse = "_reverse";
constexpr std::string_view kMan = "_Man";

void CopyBounded(std::string_view text, char (&out)[kTouchObjectNameSize])
{
    const std::size_t n = text.size() < kTouchObjectNameSize ? text.size() : kTouchObjectNameSize - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

void SetTouchObjectPackageSource(TouchObjectPackageSource source)
{
    g_packageSource = source;
}

const qmgl::CG1AAnimation* FindTouchObjectMotion(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const System::MotionPackageResource* package = nullptr;
    if (g_packageSource != nullptr) {
        package = g_packageSource();
    } else if (System::LoadSetManager* sets = System::LoadSetManager::GetInstance()) {
        const LoadSet* set = sets->FindLoadSet(kTouchObjectLoadSet, 0);
        package = set != nullptr ? set->FindMotionPackage() : nullptr;
    }
    if (package == nullptr)
        return nullptr;
    const Animation::MotionObject lookup(package);
    const int32_t index = lookup.FindMotionIndex(name, std::strlen(name));
    return index >= 0 ? package->GetAnimation(static_cast<uint64_t>(index)) : nullptr;
}

Stage::StageObject* FindTouchTargetObject(uint32_t stageId, const Stage::StageObjectRecord* record)
{
    if (record == nullptr || !Stage::IsStageActive(stageId))
        return nullptr;
    Stage::StageBase* stage = nullptr;
    Stage::StageObject* object = Stage::FindStageObjectInAnyStage(record, &stage);
    return object != nullptr && stage != nullptr && stage->GetId() == stageId ? object : nullptr;
}

void GetDoorMotionName(int32_t doorKind, int32_t which, bool man, char (&out)[kTouchObjectNameSize])
{
    const DoorNames& row = doorKind >= 7 && doorKind <= 28 ? kDoorNames[doorKind - 7] : kOtherDoor;
    const std::string_view name = row.names[which >= 0 && which < 3 ? which : 0];
    if (!man || row.rule == kManNone) {
        CopyBounded(name, out);
        return;
    }
    const bool reversed = name.size() >= kReverse.size() && name.substr(name.size() - kReverse.size()) == kReverse;
    const std::string_view stem = reversed ? name.substr(0, name.size() - kReverse.size()) : name;
    char joined[kTouchObjectNameSize] = {};
    CopyBounded(stem, joined);
    JoinTouchObjectName(joined, reversed ? "_Man_reverse" : kMan.data(), out);
}

bool JoinTouchObjectName(const char* prefix, const char* suffix, char (&out)[kTouchObjectNameSize])
{
    out[0] = '\0';
    if (prefix == nullptr)
        return false;
    const std::size_t a = std::strlen(prefix);
    const std::size_t b = suffix != nullptr ? std::strlen(suffix) : 0;
    if (a + b >= kTouchObjectNameSize) {
        CopyBounded(std::string_view(prefix, a), out);
        return false;
    }
    std::memcpy(out, prefix, a);
    if (b != 0)
        std::memcpy(out + a, suffix, b);
    out[a + b] = '\0';
    return true;
}

}  // namespace Game::Touchmode
