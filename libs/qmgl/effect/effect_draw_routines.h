// Which draw routine submits a batch of each effect technique, and what the
// selection does before it for the scene-copy techniques.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace qmgl {

enum class EffectDrawRoutineKind : uint8_t {
    kNothing,  // the empty routine: the batch is not drawn
    kSpriteStandard,
    kSpriteMultiView,
    kSpriteTwoMaps,
    kSpriteTwoMapsAlternate,
    kSceneCopySprite,
    kSceneCopySpriteTwoMaps,
    kSceneCopySpriteTwoPass,
    kSceneCopySpriteMask,
    kSpriteFourMaps,
    kSpriteDetailed,
    kSpriteMasked,
    kMeshStandard,
    kMeshAlternate,
    kMeshLayered,
    kSceneCopyMesh,
    kSceneCopyMeshTwoMaps,
    kSceneCopyMeshMask,
    kMeshFourMaps,
    kMeshDetailed,
    kMeshMasked,
};

// The routine of a technique whose pass began; every technique not in the
// table draws as a standard sprite, or split per view with a multi-view mask.
EffectDrawRoutineKind SelectEffectDrawRoutineKind(int32_t technique, bool multiView);
// The scene-copy routines grab the scene and blend with entry 14 first.
bool EffectRoutineGrabsScene(EffectDrawRoutineKind kind);
// The scene-copy sprite routines also reset the alpha test and switch it off.
bool EffectRoutineTurnsAlphaOff(EffectDrawRoutineKind kind);

}  // namespace qmgl
