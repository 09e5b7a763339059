// Technique to draw routine over 0-300 as one table, and which routines
// grab the scene and switch the alpha test off.
#include "qmgl/effect/shader/effect_draw_routines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qmgl;
using EffectDrawRoutinesKind = EffectDrawRoutineKind;

// One letter per technique 0-300 (rows of 50): s standard sprite, 2 two
// maps, a two maps alternate, c scene-copy sprite, C scene-copy sprite two
// maps, p scene-copy two pass, k scene-copy sprite mask, 4 sprite four maps,
// d sprite detailed, m sprite masked, M mesh standard, 0 nothing,
// A mesh alternate, L mesh layered, x scene-copy mesh, X scene-copy mesh two
// maps, K scene-copy mesh mask, F mesh four maps, D mesh detailed, Q mesh masked.
const char* const kEffectDrawRoutinesTable =
    "sssssssss22aaaaaassssssssssssccCspCccCccCCCkkkssss"  // 0-49
    "ss444444ddddddddddddddmmmssssssss444444ddddddddddd"  // 50-99
    "dddMMMM0MMAAAAAAALLLLxxxxMMMMFFFFXxXxxXxXKKDDDDDDD"  // 100-149
    "DDDQQMMMMMMFFFFDDDDDDDDDDDDDDddddddDDDDMMMMLDDDsss"  // 150-199
    "sddddddssssssssddddddddddddddddddddddddddMMMMLDDDD"  // 200-249
    "DDDDDDDDDsssssssssssssssssssssssssssssssssssssssss"  // 250-299
    "s";                                                  // 300  // 250-300

EffectDrawRoutinesKind FromLetter(char c)
{
    switch (c) {
    case '2': return EffectDrawRoutinesKind::kSpriteTwoMaps;
    case 'a': return EffectDrawRoutinesKind::kSpriteTwoMapsAlternate;
    case 'c': return EffectDrawRoutinesKind::kSceneCopySprite;
    case 'C': return EffectDrawRoutinesKind::kSceneCopySpriteTwoMaps;
    case 'p': return EffectDrawRoutinesKind::kSceneCopySpriteTwoPass;
    case 'k': return EffectDrawRoutinesKind::kSceneCopySpriteMask;
    case '4': return EffectDrawRoutinesKind::kSpriteFourMaps;
    case 'd': return EffectDrawRoutinesKind::kSpriteDetailed;
    case 'm': return EffectDrawRoutinesKind::kSpriteMasked;
    case 'M': return EffectDrawRoutinesKind::kMeshStandard;
    case '0': return EffectDrawRoutinesKind::kNothing;
    case 'A': return EffectDrawRoutinesKind::kMeshAlternate;
    case 'L': return EffectDrawRoutinesKind::kMeshLayered;
    case 'x': return EffectDrawRoutinesKind::kSceneCopyMesh;
    case 'X': return EffectDrawRoutinesKind::kSceneCopyMeshTwoMaps;
    case 'K': return EffectDrawRoutinesKind::kSceneCopyMeshMask;
    case 'F': return EffectDrawRoutinesKind::kMeshFourMaps;
    case 'D': return EffectDrawRoutinesKind::kMeshDetailed;
    case 'Q': return EffectDrawRoutinesKind::kMeshMasked;
    default: return EffectDrawRoutinesKind::kSpriteStandard;
    }
}

TEST(EffectDrawRoutines, EveryTechniqueFrom0To300HasItsRoutine)
{
    const std::string table = kEffectDrawRoutinesTable;
    ASSERT_EQ(table.size(), 301u);
    for (int32_t technique = 0; technique <= 300; ++technique) {
        const EffectDrawRoutinesKind expected = FromLetter(table[static_cast<size_t>(technique)]);
        EXPECT_EQ(SelectEffectDrawRoutineKind(technique, false), expected) << technique;
        const EffectDrawRoutinesKind multi = expected == EffectDrawRoutinesKind::kSpriteStandard ? EffectDrawRoutinesKind::kSpriteMultiView : expected;
        EXPECT_EQ(SelectEffectDrawRoutineKind(technique, true), multi) << technique;
    }
    EXPECT_EQ(SelectEffectDrawRoutineKind(-1, false), EffectDrawRoutinesKind::kSpriteStandard);
}

TEST(EffectDrawRoutines, SceneCopyRoutinesGrabAndSpritesAmongThemTurnAlphaOff)
{
    EXPECT_TRUE(EffectRoutineGrabsScene(EffectDrawRoutinesKind::kSceneCopySpriteTwoPass));
    EXPECT_TRUE(EffectRoutineTurnsAlphaOff(EffectDrawRoutinesKind::kSceneCopySpriteTwoPass));
    EXPECT_TRUE(EffectRoutineGrabsScene(EffectDrawRoutinesKind::kSceneCopyMeshMask));
    EXPECT_FALSE(EffectRoutineTurnsAlphaOff(EffectDrawRoutinesKind::kSceneCopyMeshMask));
    EXPECT_FALSE(EffectRoutineGrabsScene(EffectDrawRoutinesKind::kSpriteStandard));
    EXPECT_FALSE(EffectRoutineGrabsScene(EffectDrawRoutinesKind::kNothing));
}

}  // namespace

#include "qmgl/effect/shader/effect_technique_categories.h"

namespace {

TEST(EffectTechniqueCategories, DepthReadingAndSceneCopySets)
{
    qmgl::InitTechniqueCategories();
    for (int32_t t : {17, 28, 44, 73, 131, 190, 258})
        EXPECT_TRUE(qmgl::IsDepthReadingTechnique(t)) << t;
    for (int32_t t : {0, 16, 29, 43, 72, 259, 319, 320, -1})
        EXPECT_FALSE(qmgl::IsDepthReadingTechnique(t)) << t;
    for (int32_t t : {29, 32, 34, 45, 121, 124, 133, 142})
        EXPECT_TRUE(qmgl::IsSceneCopyTechnique(t)) << t;
    for (int32_t t : {28, 33, 46, 120, 125, 132, 143, 300})
        EXPECT_FALSE(qmgl::IsSceneCopyTechnique(t)) << t;
}

}  // namespace
