// What KUBITSURI_K's movement root shares between its files: the act and
// mode numbers, the motions and sounds several acts use, and one step of
// each act family. The step itself, the hand-over between acts, the grasp
// and the stand, event and companion acts are in kubitsuri_k_move_root.cpp;
// the deaths and reactions in kubitsuri_k_move_reactions.cpp; the warps in
// kubitsuri_k_move_warps.cpp; the hanging moves and attacks in
// kubitsuri_k_move_hanged.cpp; the walks, grapples, the chance and the
// sneaking acts in kubitsuri_k_move_ground.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/kubitsuri_move_steps.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {

namespace Acts = GroupF::KubitsuriKAct;
namespace Mode = GroupF::KubitsuriKMode;
using namespace GroupF::Kubitsuri;

// Finder target rows: hanging or a trap, on the ground.
constexpr int32_t kRowHanging = 0;
constexpr int32_t kRowGround = 1;
// Motions several acts play: the ground stand, the hanging stand and sway,
// the face-up, the walk with its second cycle, the vanishes on the ground
// and hanging.
constexpr int32_t kGroundStandMotion = 0;
constexpr int32_t kHangMotion = 1;
constexpr int32_t kSwayMotion = 2;
constexpr int32_t kFaceUpMotion = 3;
constexpr int32_t kWalkMotion = 5;
constexpr int32_t kWalkMotion2 = 6;
constexpr int32_t kTurnLeftMotion = 11;
constexpr int32_t kTurnRightMotion = 12;
constexpr int32_t kGroundVanishMotion = 106;
constexpr int32_t kHangVanishMotion = 110;
// The vanish sound.
constexpr int32_t kSeVanish = 25634;
// The noose prop.
constexpr const char* kNoosePart = "G_KBK_A_P_noose";
// Set while sliding.
constexpr uint32_t kFlagSliding = 0x4000;
// The post effect while sliding.
constexpr int32_t kPostEffectSliding = 2;
// A warp's fades, and the quick ones of the hops and the drift.
constexpr float kWarpFade = 0.4f;
constexpr float kQuickFade = 0.2f;
// The circling moves aim 20 degrees (in radians) ahead round the target.
constexpr float kCircleStep = 0.34906584f;
// Warps appear this far above the asked height.
constexpr float kWarpLift = 20.0f;

// Vanish / appear over `seconds`, with the vanish sound when asked.
void VanishFor(const MoveFrame& f, float seconds, bool withSound);
void AppearFor(const MoveFrame& f, float seconds);
void ShowNoose(const MoveFrame& f, bool visible);

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunWarpAct(const MoveFrame& f);
bool RunHangedAct(const MoveFrame& f);
bool RunGroundAct(const MoveFrame& f);

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior
