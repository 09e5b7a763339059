// Menu::MenuServices: what the title, pause and game-over menus ask of the
// rest of the game (menu sounds, pad 0's buttons, layout and message
// loading, the pre-rendered movie, music, save data, quitting), behind one
// narrow interface. The default reaches the game's own services; tests put
// a recorder in its place with SetMenuServices.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_menu_services.h"

namespace Menu {

// The menu sounds, pad 0's actions, the layout kinds' loading and the
// movie questions of the menus' layouts come from the base.
class MenuServices : public Layout::LayoutMenuServices {
public:
    // Pad 0: any of the game actions 0-16 but the directions, enabled,
    // pressed this frame.
    virtual bool IsAnyButtonPressed();

    virtual void RequestLoadSet(int32_t set);
    virtual void RequestUnloadSet(int32_t set);
    virtual bool IsSetLoaded(int32_t set);
    virtual void RequestDestroyLayout(int32_t kind);
    // The state of the loading indicator (kind 8), -1 without one.
    virtual int32_t GetLoadingIndicatorState();
    // Releases and reloads the common message files (the current language's).
    virtual void ReleaseMessages();
    virtual void ReloadMessages();

    // The common text layout plays its closing animation at `speed`.
    virtual void HideCommonText(float speed);

    virtual void RequestMovie(int32_t id, int32_t value);
    bool IsMovieReady() override;
    bool IsMovieCurrent() override;
    virtual void SkipMovie();

    virtual void StopMusic(float fadeMs);
    virtual void PlayMusic(int32_t id);

    // The live game data's saved-game flag.
    virtual bool HasSavedGame();
    virtual int32_t GetLastSavePoint();
    virtual void SetDifficulty(int32_t difficulty);
    virtual void RequestQuit(int32_t value);

    // ---- option screens ----
    // A save of kind 0 (the options into the live game data, then the
    // file); false when the save-data manager refuses it (busy, none).
    virtual bool RequestOptionSave();
    virtual bool IsSaveBusy();
    // Releases font slot 1 and the layout system's font.
    virtual void ReleaseTextFont();
    // Requests font slot 1 again for the current text language.
    virtual void LoadTextFont();
    // Sets up the layout system's font; true once it is.
    virtual bool SetupTextFont();
    // For one window in a text language the common message files are not
    // yet in: loads the common file that holds `messageId` from that
    // language (Message::MsgManager::LoadLanguageFile); settled once it is
    // loaded or has failed; released after the window.
    virtual void LoadLanguageMessages(int32_t language, int32_t messageId);
    virtual bool AreLanguageMessagesSettled();
    virtual void ReleaseLanguageMessages();
    // The highest resolution index of a display mode, -1 for none.
    virtual int32_t GetHighestResolution(int32_t mode);
    virtual void RequestResolution(int32_t index);
    virtual void RequestDisplayMode(int32_t mode);
    virtual void SetPostEffectSwitches(bool depthOfField, bool fxaa);
    // Input device 0's keyboard: the key index down this frame (-1: none),
    // the input slot holding a key (-1: none), and the option record's
    // whole key assignment handed to the input.
    virtual int32_t GetPressedKey();
    virtual int32_t FindKeySlot(int32_t key);
    virtual void ApplyKeys();

    // ---- the inventory ----
    // Pad 0: the action is enabled and repeats this frame (key repeat).
    virtual bool IsActionRepeated(int32_t action);
    // The companion's character kind, -1 without a companion.
    virtual int32_t GetCompanionKind();
    // The zone manager's current zone number (0 without one).
    virtual int32_t GetCurrentZone();
    // The location code of the player character's room, -1 without the
    // character or its room record.
    virtual int32_t GetPlayerLocationCode();
    // Queues a movie to prepare; the prepared state (ready to start).
    virtual void PushMovieRequest(int32_t id);
    virtual bool IsMoviePrepared();

    // ---- the item page ----
    // The music stream is active or busy (a recording still plays).
    virtual bool IsMusicBusy();
};

// The services in force: the installed ones, else the game's.
MenuServices* GetMenuServices();
// Null restores the game's. The services in force afterwards are also the
// layouts' (Layout::SetLayoutMenuServices).
void SetMenuServices(MenuServices* services);

}  // namespace Menu
