// What hint points ask of the world through the default io: the room of the
// player's route area for the zone test, the story data's event boxes for
// the event-area test, the room under a hint's position, and the
// visibility written into presented characters and items.
#include "game/hint_subject/hint_point_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/story_manager.h"
#include "item/item_object.h"
#include "prg/game/player/player_rig.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/game/spd_writer.h"
#include "system/memory/arenas.h"

namespace {

using Game::HintSubject::GetHintPointIo;
using Game::HintSubject::HintPoint;
using Game::HintSubject::ObjectKey;
using Math::Vector4;

// Two rooms of the route graph, side by side along x.
constexpr int32_t kHintRoomA = 101001;
constexpr int32_t kHintRoomB = 102001;
const Vector4 kInHintRoomA{50.0f, 50.0f, 50.0f, 1.0f};
const Vector4 kInHintRoomB{250.0f, 50.0f, 50.0f, 1.0f};
const Vector4 kOutsideHintRooms{1000.0f, 50.0f, 50.0f, 1.0f};

class HintPointIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        Game::HintSubject::SetHintPointIo(nullptr);
    }
    void TearDown() override
    {
        Game::Story::DataManage::GetInstance()->Reset();
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    // The story's graph with room A spanning 0..100 and room B 200..300
    // along x (0..100 along y and z).
    Game::RouteSearch::AreaLookup* BuildRooms()
    {
        Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
        const struct {
            float x;
            int32_t room;
        } rooms[] = {{0.0f, kHintRoomA}, {200.0f, kHintRoomB}};
        for (const auto& r : rooms) {
            Game::RouteSearch::RouteNode* node =
                graph->AddNode(Vector4{r.x + 50.0f, 0, 50.0f, 1}, 0, r.room, -1, 0, -1);
            Game::Story::AreaBox box;
            box.InitBoxValues(r.x, 0, 0, 100, 100, 100, 0, 0, 0, false);
            node->AddArea(box);
        }
        return graph;
    }
    void PlacePlayer(const Vector4& at)
    {
        Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, at}};
        Character::CharacterObject::SetWorldMatrix(rig.character, world);
    }

    testsupport::PlayerRig rig;
    Game::Player::PlayerObject* player = nullptr;
};

TEST_F(HintPointIoTest, TheZoneTestAsksTheRoomOfThePlayersRouteArea)
{
    HintPoint hint;
    hint.zone = kHintRoomA;
    PlacePlayer(kInHintRoomB);
    EXPECT_EQ(GetHintPointIo().GetPlayerZone(), -1) << "no story manager";
    EXPECT_TRUE(hint.PassesZoneTest());

    Game::RouteSearch::AreaLookup* graph = BuildRooms();
    const struct {
        const char* what;
        Vector4 at;
        Game::RouteSearch::RouteNode* currentArea;
        int32_t playerZone;
        bool passes;
    } cases[] = {
        {"in the hint's room", kInHintRoomA, nullptr, kHintRoomA, true},
        {"in another room", kInHintRoomB, nullptr, kHintRoomB, false},
        {"in no area", kOutsideHintRooms, nullptr, -1, true},
        {"out of every area, still in its current one", kOutsideHintRooms, graph->GetNodes().front(), kHintRoomA, true},
        {"its current area left for another", kInHintRoomB, graph->GetNodes().front(), kHintRoomB, false},
    };
    for (const auto& c : cases) {
        PlacePlayer(c.at);
        rig.character->currentRoom = c.currentArea;
        EXPECT_EQ(GetHintPointIo().GetPlayerZone(), c.playerZone) << c.what;
        EXPECT_EQ(hint.PassesZoneTest(), c.passes) << c.what;
    }
    rig.character->currentRoom = nullptr;

    hint.zone = -1;
    EXPECT_TRUE(hint.PassesZoneTest()) << "a hint of any zone";
    Game::Player::ClearPlayerCharacter();
    EXPECT_EQ(GetHintPointIo().GetPlayerZone(), -1) << "no player";
}

TEST_F(HintPointIoTest, AHintsPositionZoneIsTheRoomThatHoldsIt)
{
    Game::HintSubject::HintPointManager manager;
    manager.AddHint(1, kInHintRoomB);
    EXPECT_EQ(manager.Find(1)->positionZone, -1) << "no story manager";
    BuildRooms();
    manager.AddHint(2, kInHintRoomB);
    manager.AddHint(3, kOutsideHintRooms);
    EXPECT_EQ(manager.Find(2)->positionZone, kHintRoomB);
    EXPECT_EQ(manager.Find(3)->positionZone, -1);
    manager.Clear();
}

TEST_F(HintPointIoTest, TheEventAreaIsAnEventBoxOfTheStoryData)
{
    testsupport::SpdWriter file;
    testsupport::SpdBox box;
    box.corner[0] = 0.0f;
    box.size[0] = box.size[1] = box.size[2] = 100.0f;
    file.Header().Boxes({box});
    ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));

    HintPoint hint;
    hint.id = 4;
    hint.enabled = 1;
    hint.targetable = 1;
    const struct {
        const char* what;
        int32_t area;
        Vector4 at;
        bool inside;
    } cases[] = {
        {"inside the box", 0, kInHintRoomA, true},
        {"outside the box", 0, kInHintRoomB, false},
        {"an area the story data lacks", 1, kInHintRoomB, true},
        {"a negative area", -2, kInHintRoomB, true},
    };
    for (const auto& c : cases) {
        PlacePlayer(c.at);
        hint.eventArea = c.area;
        EXPECT_EQ(GetHintPointIo().IsPlayerInEventArea(c.area), c.inside) << c.what;
        EXPECT_EQ(hint.IsTargetable(), c.inside) << c.what;
    }
    Game::Player::ClearPlayerCharacter();
    EXPECT_FALSE(GetHintPointIo().IsPlayerInEventArea(0)) << "no player stands inside";
}

TEST_F(HintPointIoTest, PresentedCharactersAndItemsTakeTheVisibilityWithTheirFadeAtRest)
{
    testsupport::ItemManagerScope items;
    testsupport::EffectManagerRig effects;
    Character::CharacterObject* shown = Character::CharacterManager::CreateCharacter(12, 3, 0);
    ASSERT_NE(shown, nullptr);
    shown->fade0.StartFadeOut(2.0f, 0.0f);
    Item::ItemObject* item = testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 9, 5, shown,
                                                                 Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    item->fade.StartFadeIn(2.0f, 0.0f);
    item->effect = effects.Manager().CreateEffect(0, nullptr, 0, 0, 0);
    ASSERT_NE(item->effect, -1);
    const int32_t itemEffect = item->effect;

    const ObjectKey character{12, ObjectKey::kCharacterTag, 3};
    const ObjectKey itemKey{9, ObjectKey::kItemTag, 5};
    GetHintPointIo().SetPresentedVisibility(character, 0.25f);
    EXPECT_EQ(shown->transparency, 0.25f);
    EXPECT_EQ(shown->fade0.fadeInRemaining, -1.0f);
    EXPECT_EQ(shown->fade0.fadeOutRemaining, -1.0f);
    EXPECT_EQ(shown->fade0.fadeOutLength, 0.0f);
    EXPECT_EQ(shown->fade0.GetWeight(), 1.0f) << "the fade stopped";

    GetHintPointIo().SetPresentedVisibility(itemKey, 0.75f);
    EXPECT_EQ(item->mainPassAlpha, 0.75f);
    EXPECT_EQ(item->forwardPassAlpha, 0.75f);
    EXPECT_EQ(item->fade.fadeInRemaining, -1.0f);
    EXPECT_EQ(item->fade.GetWeight(), 1.0f);
    EXPECT_TRUE(effects.IsLive(itemEffect)) << "setting the visibility keeps the item's effect";

    GetHintPointIo().DestroyPresentedEffect(character);
    EXPECT_TRUE(effects.IsLive(itemEffect)) << "a character key reaches no item";
    GetHintPointIo().DestroyPresentedEffect(itemKey);
    EXPECT_EQ(item->effect, -1);
    EXPECT_FALSE(effects.IsLive(itemEffect));
    GetHintPointIo().DestroyPresentedEffect(itemKey);

    // Keys that find nothing change nothing.
    GetHintPointIo().SetPresentedVisibility(ObjectKey{12, ObjectKey::kCharacterTag, 4}, 0.0f);
    GetHintPointIo().SetPresentedVisibility(ObjectKey{9, ObjectKey::kItemTag, 6}, 0.0f);
    GetHintPointIo().SetPresentedVisibility(ObjectKey{12, 2, 3}, 0.0f);
    EXPECT_EQ(shown->transparency, 0.25f);
    EXPECT_EQ(item->mainPassAlpha, 0.75f);
    Item::ReleaseItemsOfCharacter(shown);
}

// Through the manager with the default io: a player in the taking area
// with the Finder down fades the presented character to 0.05, and the shot
// shows it fully.
TEST_F(HintPointIoTest, AnAreaHintFadesItsPresentedCharacterAndTheShotShowsIt)
{
    Character::CharacterObject* shown = Character::CharacterManager::CreateCharacter(12, 3, 0);
    ASSERT_NE(shown, nullptr);
    Game::HintSubject::HintPointManager manager;
    manager.AddHint(7, kInHintRoomA);
    manager.SetArea(7, kInHintRoomA, 100.0f);
    manager.SetPresentedObject(7, ObjectKey{12, ObjectKey::kCharacterTag, 3});
    PlacePlayer(kInHintRoomA);
    manager.Update();
    EXPECT_FLOAT_EQ(shown->transparency, 0.05f);
    manager.Find(7)->OnPhotographed();
    EXPECT_EQ(shown->transparency, 1.0f);
    manager.Clear();
}

}  // namespace
