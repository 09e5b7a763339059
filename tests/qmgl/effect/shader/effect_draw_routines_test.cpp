// Technique to draw routine over 0-300 as one table, and which routines
// grab the scene and switch the alpha test off.
#include "qmgl/effect/shader/effect_draw_routines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qmgl;
using Kind = EffectDrawRoutineKind;

// One letter per technique 0-300 (rows of 50): s standard sprite, 2 two
// maps, a two maps alternate, c scene-copy sprite, C scene-copy sprite two
// maps, p scene-copy two pass, k scene-copy sprite mask, 4 sprite four maps,
// d sprite detailed, m sprite masked, M mesh standard, 0 nothing,
// A mesh alternate, L mesh layered, x scene-copy mesh, X scene-copy mesh two
// maps, K scene-copy mesh mask, F mesh four maps, D mesh detailed, Q mesh masked.
const char* const kTable =
    "sssssssss22aaaaaassssssssssssccCspCccCccCCCkkkssss"  // 0-49
    "ss444444ddddddddddddddmmmssssssss444444ddddddddddd"  // 50-99
    "dddMMMM0MMAAAAAAALLLLxxxxMMMMFFFFXxXxxXxXKKDDDDDDD"  // 100-149
    "DDDQQMMMMMMFFFFDDDDDDDDDDDDDDddddddDDDDMMMMLDDDsss"  // 150-199
    "sddddddssssssssddddddddddddddddddddddddddMMMMLDDDD"  // 200-249
    "DDDDDDDDDsssssssssssssssssssssssssssssssssssssssss"  // 250-299
    "s";                                                  // 300  // 250-300

Kind FromLetter(char c)
{
    switch (c) {
    case '2': return Kind::kSpriteTwoMaps;
    case 'a': return Kind::kSpriteTwoMapsAlternate;
    case 'c': return Kind::kSceneCopySprite;
    case 'C': return Kind::kSceneCopySpriteTwoMaps;
    case 'p': return Kind::kSceneCopySpriteTwoPass;
    case 'k': return Kind::kSceneCopySpriteMask;
    case '4': return Kind::kSpriteFourMaps;
    case 'd': return Kind::kSpriteDetailed;
    case 'm': return Kind::kSpriteMasked;
    case 'M': return Kind::kMeshStandard;
    case '0': return Kind::kNothing;
    case 'A': return Kind::kMeshAlternate;
    case 'L': return Kind::kMeshLayered;
    case 'x': return Kind::kSceneCopyMesh;
    case 'X': return Kind::kSceneCopyMeshTwoMaps;
    case 'K': return Kind::kSceneCopyMeshMask;
    case 'F': return Kind::kMeshFourMaps;
    case 'D': return Kind::kMeshDetailed;
    case 'Q': return Kind::kMeshMasked;
    default: return Kind::kSpriteStandard;
    }
}

TEST(EffectDrawRoutines, EveryTechniqueFrom0To300HasItsRoutine)
{
    const std::string table = kTable;
    ASSERT_EQ(table.size(), 301u);
    for (int32_t technique = 0; technique <= 300; ++technique) {
        const Kind expected = FromLetter(table[static_cast<size_t>(technique)]);
        EXPECT_EQ(SelectEffectDrawRoutineKind(technique, false), expected) << technique;
        const Kind multi = expected == Kind::kSpriteStandard ? Kind::kSpriteMultiView : expected;
        EXPECT_EQ(SelectEffectDrawRoutineKind(technique, true), multi) << technique;
    }
    EXPECT_EQ(SelectEffectDrawRoutineKind(-1, false), Kind::kSpriteStandard);
}

TEST(EffectDrawRoutines, SceneCopyRoutinesGrabAndSpritesAmongThemTurnAlphaOff)
{
    EXPECT_TRUE(EffectRoutineGrabsScene(Kind::kSceneCopySpriteTwoPass));
    EXPECT_TRUE(EffectRoutineTurnsAlphaOff(Kind::kSceneCopySpriteTwoPass));
    EXPECT_TRUE(EffectRoutineGrabsScene(Kind::kSceneCopyMeshMask));
    EXPECT_FALSE(EffectRoutineTurnsAlphaOff(Kind::kSceneCopyMeshMask));
    EXPECT_FALSE(EffectRoutineGrabsScene(Kind::kSpriteStandard));
    EXPECT_FALSE(EffectRoutineGrabsScene(Kind::kNothing));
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
