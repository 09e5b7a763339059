#include "game/cutscene/cutscene_services.h"

namespace Game {
namespace {

class NoMovies final : public IngameMovieService {
public:
    void Request(int32_t, bool) override {}
    void PushRequest(int32_t) override {}
    void RequestSkip() override {}
    bool IsReady() override { return false; }
    bool IsPrepared() override { return false; }
    bool IsPreparedFor(int32_t) override { return false; }
    bool IsActive() override { return false; }
    bool IsRequested() override { return false; }
    bool IsIdle() override { return true; }
    bool IsKeepingWorld() override { return false; }
};

class NoCutscenes final : public IngameCutsceneService {
public:
    void ReserveStageSlots(int32_t) override {}
    void Preload(int32_t) override {}
    void Cancel() override {}
    void Start(int32_t) override {}
    bool IsEventReady(int32_t) override { return false; }
    bool IsLoading() override { return false; }
    bool IsEventActive() override { return false; }
    int32_t GetCharacterBankEntryCount() override { return 0; }
    uint32_t LoadToCharacterBank(const System::LoadsetList&, int32_t) override { return 0; }
    uint32_t LoadToStageBank(const System::LoadsetList&, int32_t) override { return 0; }
    void GetStageBankLoadsets(int32_t, System::LoadsetList&) override {}
    void GetCharacterBankLoadsets(int32_t, System::LoadsetList&) override {}
    uint32_t ReleaseStageBank(int32_t) override { return 0; }
    uint32_t ReleaseCharacterBank(int32_t) override { return 0; }
};

NoMovies g_noMovies;
NoCutscenes g_noCutscenes;
IngameMovieService* g_movies = &g_noMovies;
IngameCutsceneService* g_cutscenes = &g_noCutscenes;

}  // namespace

void SetIngameMovieService(IngameMovieService* service) { g_movies = service != nullptr ? service : &g_noMovies; }

void SetIngameCutsceneService(IngameCutsceneService* service)
{
    g_cutscenes = service != nullptr ? service : &g_noCutscenes;
}

IngameMovieService& GetIngameMovies() { return *g_movies; }
IngameCutsceneService& GetIngameCutscenes() { return *g_cutscenes; }

}  // namespace Game
