// What the game below the application asks of the in-game cutscene
// managers, which the application owns (they drive the movie player and
// the event player): the pre-rendered movies and the real-time cutscene
// events. The application installs its managers at start-up (tests that
// watch them install them too). Until then the answers are those of
// managers that hold nothing and take no request: nothing is requested,
// loaded, prepared or played.
//
// Thread rules: installed during start-up; called on the update thread.
#pragma once
#include <cstdint>

#include "system/loadset/loadset_list.h"

namespace Game {

class IngameMovieService {
public:
    virtual ~IngameMovieService() = default;
    virtual void Request(int32_t id, bool keepWorld) = 0;
    virtual void PushRequest(int32_t id) = 0;
    virtual void RequestSkip() = 0;
    // The requested movie has reached its ready state.
    virtual bool IsReady() = 0;
    // A movie is held prepared (that of `id`, for the second).
    virtual bool IsPrepared() = 0;
    virtual bool IsPreparedFor(int32_t id) = 0;
    // A requested movie prepares or plays.
    virtual bool IsActive() = 0;
    virtual bool IsRequested() = 0;
    // Nothing prepares or plays: idle, or about to take the next request.
    virtual bool IsIdle() = 0;
    // The current movie keeps the world; asks without making the manager.
    virtual bool IsKeepingWorld() = 0;
};

class IngameCutsceneService {
public:
    virtual ~IngameCutsceneService() = default;
    // Lends `count` free stage bank slots to events.
    virtual void ReserveStageSlots(int32_t count) = 0;
    virtual void Preload(int32_t eventId) = 0;
    virtual void Cancel() = 0;
    virtual void Start(int32_t eventId) = 0;
    virtual bool IsEventReady(int32_t eventId) = 0;
    // Between the request and the play (loads, opening, preparing).
    virtual bool IsLoading() = 0;
    // An event holds the screen.
    virtual bool IsEventActive() = 0;
    // The banks lent to events, as the events' own load lists use them
    // (command numbers; 0 when nothing was issued).
    virtual int32_t GetCharacterBankEntryCount() = 0;
    virtual uint32_t LoadToCharacterBank(const System::LoadsetList& list, int32_t entry) = 0;
    virtual uint32_t LoadToStageBank(const System::LoadsetList& list, int32_t entry) = 0;
    virtual void GetStageBankLoadsets(int32_t entry, System::LoadsetList& out) = 0;
    virtual void GetCharacterBankLoadsets(int32_t entry, System::LoadsetList& out) = 0;
    virtual uint32_t ReleaseStageBank(int32_t entry) = 0;
    virtual uint32_t ReleaseCharacterBank(int32_t entry) = 0;
};

// Null puts back the answers of no manager.
void SetIngameMovieService(IngameMovieService* service);
void SetIngameCutsceneService(IngameCutsceneService* service);
// Never null.
IngameMovieService& GetIngameMovies();
IngameCutsceneService& GetIngameCutscenes();

}  // namespace Game
