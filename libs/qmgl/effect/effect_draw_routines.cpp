#include "qmgl/effect/effect_draw_routines.h"

namespace qmgl {
namespace {

using Kind = EffectDrawRoutineKind;

struct RoutineRange {
    int16_t first;
    int16_t last;
    Kind kind;
};

constexpr RoutineRange kRoutines[] = {
    {9, 10, Kind::kSpriteTwoMaps},
    {11, 16, Kind::kSpriteTwoMapsAlternate},
    {29, 30, Kind::kSceneCopySprite},
    {31, 31, Kind::kSceneCopySpriteTwoMaps},
    {33, 33, Kind::kSceneCopySpriteTwoPass},
    {34, 34, Kind::kSceneCopySpriteTwoMaps},
    {35, 36, Kind::kSceneCopySprite},
    {37, 37, Kind::kSceneCopySpriteTwoMaps},
    {38, 39, Kind::kSceneCopySprite},
    {40, 42, Kind::kSceneCopySpriteTwoMaps},
    {43, 45, Kind::kSceneCopySpriteMask},
    {52, 57, Kind::kSpriteFourMaps},
    {58, 71, Kind::kSpriteDetailed},
    {72, 74, Kind::kSpriteMasked},
    {83, 88, Kind::kSpriteFourMaps},
    {89, 102, Kind::kSpriteDetailed},
    {103, 106, Kind::kMeshStandard},
    {107, 107, Kind::kNothing},
    {108, 109, Kind::kMeshStandard},
    {110, 116, Kind::kMeshAlternate},
    {117, 120, Kind::kMeshLayered},
    {121, 124, Kind::kSceneCopyMesh},
    {125, 128, Kind::kMeshStandard},
    {129, 132, Kind::kMeshFourMaps},
    {133, 133, Kind::kSceneCopyMeshTwoMaps},
    {134, 134, Kind::kSceneCopyMesh},
    {135, 135, Kind::kSceneCopyMeshTwoMaps},
    {136, 137, Kind::kSceneCopyMesh},
    {138, 138, Kind::kSceneCopyMeshTwoMaps},
    {139, 139, Kind::kSceneCopyMesh},
    {140, 140, Kind::kSceneCopyMeshTwoMaps},
    {141, 142, Kind::kSceneCopyMeshMask},
    {143, 152, Kind::kMeshDetailed},
    {153, 154, Kind::kMeshMasked},
    {155, 160, Kind::kMeshStandard},
    {161, 164, Kind::kMeshFourMaps},
    {165, 178, Kind::kMeshDetailed},
    {179, 184, Kind::kSpriteDetailed},
    {185, 188, Kind::kMeshDetailed},
    {189, 192, Kind::kMeshStandard},
    {193, 193, Kind::kMeshLayered},
    {194, 196, Kind::kMeshDetailed},
    {201, 206, Kind::kSpriteDetailed},
    {215, 240, Kind::kSpriteDetailed},
    {241, 244, Kind::kMeshStandard},
    {245, 245, Kind::kMeshLayered},
    {246, 258, Kind::kMeshDetailed},
};

}  // namespace

EffectDrawRoutineKind SelectEffectDrawRoutineKind(int32_t technique, bool multiView)
{
    for (const RoutineRange& range : kRoutines) {
        if (technique >= range.first && technique <= range.last)
            return range.kind;
    }
    return multiView ? Kind::kSpriteMultiView : Kind::kSpriteStandard;
}

bool EffectRoutineGrabsScene(EffectDrawRoutineKind kind)
{
    switch (kind) {
    case Kind::kSceneCopySprite:
    case Kind::kSceneCopySpriteTwoMaps:
    case Kind::kSceneCopySpriteTwoPass:
    case Kind::kSceneCopySpriteMask:
    case Kind::kSceneCopyMesh:
    case Kind::kSceneCopyMeshTwoMaps:
    case Kind::kSceneCopyMeshMask:
        return true;
    default:
        return false;
    }
}

bool EffectRoutineTurnsAlphaOff(EffectDrawRoutineKind kind)
{
    return kind == Kind::kSceneCopySprite || kind == Kind::kSceneCopySpriteTwoMaps ||
           kind == Kind::kSceneCopySpriteTwoPass || kind == Kind::kSceneCopySpriteMask;
}

}  // namespace qmgl
