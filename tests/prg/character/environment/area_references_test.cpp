// The records a character keeps of the areas it stands in, and of its
// local-light rig, stand below the game: until the game has made an area or
// installed its light data they hold nothing counted and answer the
// built-in rigs; afterwards they count and look up through the game.
#include "character/environment/area_references.h"

#include <gtest/gtest.h>

#include "character/environment/area_states.h"
#include "character/environment/light_area_blend.h"
#include "character/environment/local_light_entry.h"
#include "character/environment/wind_area_blend.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/wind_area_data.h"
#include "support/arena_scope.h"

namespace {

using Game::LightArea::LightAreaBlend;
using Game::LightArea::LightAreaObject;
using Game::LightArea::LightAreaState;
using Game::WindArea::WindAreaBlend;
using Game::WindArea::WindAreaObject;

TEST(CharacterAreaRecords, BeforeTheGameHandsItsAreasInNothingIsCountedAndTheRigsAreBuiltIn)
{
    Character::SetLightAreaReferences(nullptr, nullptr);
    Character::SetWindAreaReferences(nullptr);
    Game::Light::SetLocalLightFinders(nullptr, nullptr);
    // A record cleared before any area exists is only cleared.
    LightAreaBlend blend;
    blend.Init();
    blend.Release();
    EXPECT_EQ(blend.target, nullptr);
    WindAreaBlend wind;
    wind.Init();
    wind.Release();
    EXPECT_EQ(wind.from, nullptr);
    EXPECT_EQ(Game::Light::FindCharacterLocalLight(3, nullptr), &Game::Light::GetCharacterLocalLightDefault());
    EXPECT_EQ(Game::Light::FindItemLocalLight(3, "any"), &Game::Light::GetItemLocalLightDefault());
}

TEST(CharacterAreaRecords, OnceAnAreaIsMadeTheRecordsCountTheirReferencesThroughTheGame)
{
    testsupport::ArenaScope arenas;
    LightAreaObject* from = LightAreaObject::Create();
    LightAreaObject* target = LightAreaObject::Create();
    WindAreaObject* gust = WindAreaObject::Create();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(gust, nullptr);
    from->AddReference();
    target->AddReference();
    gust->AddReference();
    const int32_t held = target->GetReferenceCount();

    LightAreaBlend blend;
    blend.Init();
    Character::AssignLightAreaReference(blend.from, from);
    Character::AssignLightAreaReference(blend.target, target);
    EXPECT_EQ(target->GetReferenceCount(), held + 1);
    // The ambient a blend mixes is the area's own.
    target->ambient = Math::Vector4{1.0f, 2.0f, 4.0f, 1.0f};
    Math::Vector4 ambient;
    ASSERT_TRUE(Character::GetLightAreaAmbient(*target, &ambient));
    EXPECT_EQ(ambient.z, 4.0f);
    blend.Release();
    EXPECT_EQ(blend.from, nullptr);
    EXPECT_EQ(target->GetReferenceCount(), held);
    EXPECT_EQ(from->GetReferenceCount(), held);

    LightAreaState state;
    state.AssignSlot(1, target);
    state.AssignSlot(2, target);  // no such slot: nothing taken
    EXPECT_EQ(target->GetReferenceCount(), held + 1);
    state.Release();
    EXPECT_EQ(target->GetReferenceCount(), held);

    WindAreaBlend wind;
    wind.Init();
    Character::AssignWindAreaReference(wind.target, gust);
    EXPECT_EQ(gust->GetReferenceCount(), held + 1);
    wind.Release();
    EXPECT_EQ(gust->GetReferenceCount(), held);

    from->ReleaseReference();
    target->ReleaseReference();
    gust->ReleaseReference();
}

}  // namespace
