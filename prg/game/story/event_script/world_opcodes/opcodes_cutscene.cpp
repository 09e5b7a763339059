// The cutscene rows: the in-game cutscene manager's stage-bank slots, its
// preload and release, and starting a movie (an in-game cutscene or a
// pre-rendered movie, as the movie table says).
#include "character/character_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "game/cutscene/prerender_movie_table.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/load_waiter.h"

namespace Game::Story::EventScript {
namespace {

// The movie table's flag of an in-game cutscene.
constexpr uint8_t kInGameCutsceneFlag = 1;
// The value a script's pre-rendered request records.
constexpr bool kScriptMovieKeepsWorld = false;

bool IsInGameCutscene(int32_t id) { return GetPrerenderMovieFlag(id) == kInGameCutsceneFlag; }

uint32_t ReserveCutsceneSlots(ScriptThread* thread)
{
    GetIngameCutscenes().ReserveStageSlots(ScriptOperands(thread).Int(2));
    return kResultAdvance;
}

uint32_t PreloadCutscene(ScriptThread* thread)
{
    const int32_t id = ScriptOperands(thread).Int(1);
    if (IsInGameCutscene(id))
        GetIngameCutscenes().Preload(id);
    return kResultAdvance;
}

uint32_t UnloadCutscene(ScriptThread* thread)
{
    if (IsInGameCutscene(ScriptOperands(thread).Int(1)))
        GetIngameCutscenes().Cancel();
    return kResultAdvance;
}

// Goes on and yields once a movie has started; an in-game cutscene that is
// not ready yet is asked for and the instruction runs again.
uint32_t PlayMovie(ScriptThread* thread)
{
    const int32_t id = ScriptOperands(thread).Int(1);
    if (Character::CharacterObject* player = Game::Player::GetPlayerCharacter())
        Character::CharacterObject::RequestAct(player, kPlayMovieAct);
    if (!IsInGameCutscene(id)) {
        GetIngameMovies().Request(id, kScriptMovieKeepsWorld);
        return kResultAdvance | kResultYield;
    }
    IngameCutsceneService& cutscenes = GetIngameCutscenes();
    if (cutscenes.IsEventReady(id)) {
        cutscenes.Start(id);
        return kResultAdvance | kResultYield;
    }
    LoadWaiter::GetInstance()->WaitForCutscene(id);
    return kResultRetryLoad;
}

}  // namespace

void InstallCutsceneHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpReserveCutsceneSlots, ReserveCutsceneSlots},
        {kOpPreloadCutscene, PreloadCutscene},
        {kOpUnloadCutscene, UnloadCutscene},
        {kOpPlayMovie, PlayMovie},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
