// Game::OutgameServices: what the out-game scenes (out-game load, title
// menu, new game, logo loop) ask of the layout manager, the banks, the
// music, the pre-rendered movie manager, the story and the save data,
// behind one narrow interface. The default reaches the game's own
// services; tests install a recorder with SetOutgameServices. The common
// layouts (fade, loading screen, window, text) are reached directly: they
// have installers of their own.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {
class LayoutCompanyLogo;
}

namespace Game {

class OutgameServices {
public:
    virtual ~OutgameServices() = default;

    // The layout manager; without one nothing is requested and nothing is
    // loaded.
    virtual void RequestLayout(int32_t kind);
    virtual void UnloadLayout(int32_t kind);
    virtual bool IsLayoutLoaded(int32_t kind);
    virtual void RequestLayoutSet(int32_t set);
    virtual void UnloadLayoutSet(int32_t set);
    virtual bool IsLayoutSetLoaded(int32_t set);
    virtual void EnsureCommonLayouts();
    // The logo layout object of `kind`, or null when there is none: not
    // loaded, or its file failed and so it has no layout data.
    virtual Layout::LayoutCompanyLogo* FindLogo(int32_t kind);

    // The common and the common-effect bank are loaded.
    virtual bool AreCommonBanksLoaded();

    // Music at the default parameters (gain 1.0); its stop with a fade.
    virtual void PlayMusic(int32_t id);
    virtual void StopMusic(float fadeMs);

    // The in-game pre-rendered movie manager.
    virtual void ClearMovie();
    virtual void StopMovie();
    virtual void PushMovie(int32_t id);
    virtual void UpdateMovie(float dt);

    // The story and the save data of the next run.
    virtual void SetGameMode(int32_t mode);
    virtual void SetStoryValueSlot(int32_t slot, int32_t value);
    virtual void ResetInventoryMap();
    virtual void StartNewGameSave();
    virtual void RequestSaveWithUnlocks();

    // The extras released and not yet announced: how many, the message and
    // the text id (-1: none) of the n-th, and marking them all announced.
    virtual int32_t CountNewReleases();
    virtual int32_t GetReleaseMessageId(int32_t n);
    virtual int32_t GetReleaseTextId(int32_t n);
    virtual void MarkReleasesSeen();
};

// The services in force: the installed ones, else the game's.
OutgameServices* GetOutgameServices();
// Null restores the game's.
void SetOutgameServices(OutgameServices* services);

}  // namespace Game
