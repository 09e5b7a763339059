// The published slots of a load set: one fixed slot per kind of resource,
// shared by every load-set kind, so that a reader finds a resource without
// knowing which kind of set published it. Slots 7 and 33 are never written.
#pragma once
#include <cstdint>

namespace System {

enum LoadSetSlot : int32_t {
    kSlotModelPackage = 0,
    kSlotMotionPackage = 1,
    kSlotAnimationPackData = 2,
    kSlotAnimationScript = 3,
    kSlotCameraMotionPackage = 4,
    kSlotClothPack = 5,
    kSlotItemData = 6,
    kSlotStageObjectData = 8,
    kSlotStageAreaData = 9,
    kSlotCollisionData = 10,
    kSlotLightAreaData = 11,
    kSlotWindAreaData = 12,
    kSlotRainAreaData = 13,
    kSlotTerrainData = 14,
    kSlotTexture = 15,
    kSlotEffectData = 16,
    kSlotSoundLayout = 17,
    kSlotSeBank = 18,
    kSlotSecondSeBank = 19,
    kSlotCutsceneData = 20,
    kSlotCutsceneScript = 21,
    kSlotCutsceneMotionPack = 22,
    kSlotCutsceneProgram = 23,
    kSlotCutsceneCollisionScript = 24,
    kSlotCutsceneLoadList = 25,
    kSlotStoryData = 26,
    kSlotFirstMessage = 27,
    kSlotSecondMessage = 28,
    kSlotThirdMessage = 29,
    kSlotRouteSearchData = 30,
    kSlotFirstCommonData = 31,
    kSlotSecondCommonData = 32,
    kSlotFourthMessage = 34,
};

}  // namespace System
