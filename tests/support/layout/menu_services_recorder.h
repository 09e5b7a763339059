// A Menu::MenuServices for menu tests: pad queries go to the real game
// input, and the actions in pressedActions count as pressed besides; sounds, movies, music, layout and message loading, save data and
// quitting are answered from settable fields and logged as text lines.
// Installed for its lifetime.
//
// Header-only.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "menu/menu_services.h"

namespace testsupport {

class MenuServicesRecorder : public Menu::MenuServices {
public:
    MenuServicesRecorder() { Menu::SetMenuServices(this); }
    ~MenuServicesRecorder() override { Menu::SetMenuServices(nullptr); }
    MenuServicesRecorder(const MenuServicesRecorder&) = delete;
    MenuServicesRecorder& operator=(const MenuServicesRecorder&) = delete;

    bool IsActionPressed(int32_t action) override
    {
        return pressedActions.count(action) != 0 || Menu::MenuServices::IsActionPressed(action);
    }
    void PlaySe(int32_t id) override { sounds.push_back(id); }
    bool IsLayoutLoaded(int32_t kind) override { return loadedKinds.count(kind) != 0; }
    void RequestLoadSet(int32_t set) override { Log("load set " + std::to_string(set)); }
    void RequestUnloadSet(int32_t set) override { Log("unload set " + std::to_string(set)); }
    bool IsSetLoaded(int32_t /*set*/) override { return setsLoaded; }
    void RequestDestroyLayout(int32_t kind) override { Log("destroy " + std::to_string(kind)); }
    int32_t GetLoadingIndicatorState() override { return indicatorState; }
    void ReleaseMessages() override { Log("release messages"); }
    void ReloadMessages() override { Log("reload messages"); }
    void HideCommonText(float speed) override { Log("hide text " + std::to_string(speed)); }
    void RequestMovie(int32_t id, int32_t value) override
    {
        ++movieRequests;
        lastMovie = id * 10 + value;
    }
    bool IsMovieReady() override { return movieReady; }
    bool IsMovieCurrent() override { return movieCurrent; }
    void SkipMovie() override { Log("skip movie"); }
    void StopMusic(float fadeMs) override { Log("stop music " + std::to_string(static_cast<int>(fadeMs))); }
    void PlayMusic(int32_t id) override { Log("play music " + std::to_string(id)); }
    bool HasSavedGame() override { return savedGame; }
    int32_t GetLastSavePoint() override { return lastSavePoint; }
    void SetDifficulty(int32_t difficulty) override { Log("difficulty " + std::to_string(difficulty)); }
    void RequestQuit(int32_t value) override { Log("quit " + std::to_string(value)); }

    // ---- option screens ----
    // A save is refused while saveBusy is set (an accepted one sets it to
    // busyAfterSave), or goes to the save-data manager with realSaves; fonts are set up once
    // fontReady is; the keyboard reports pressedKey; key slots and their
    // application go to the real game input.
    bool RequestOptionSave() override
    {
        if (realSaves)
            return Menu::MenuServices::RequestOptionSave();
        Log(saveBusy ? "save refused" : "save");
        if (saveBusy)
            return false;
        ++saveRequests;
        saveBusy = busyAfterSave;
        return true;
    }
    bool IsSaveBusy() override { return realSaves ? Menu::MenuServices::IsSaveBusy() : saveBusy; }
    void ReleaseTextFont() override { Log("release font"); }
    void LoadTextFont() override { Log("load font"); }
    bool SetupTextFont() override { return fontReady; }
    void LoadLanguageMessages(int32_t language, int32_t messageId) override
    {
        Log("load messages " + std::to_string(language) + " " + std::to_string(messageId));
    }
    bool AreLanguageMessagesSettled() override { return languageMessagesSettled; }
    void ReleaseLanguageMessages() override { Log("release language messages"); }
    int32_t GetHighestResolution(int32_t /*mode*/) override { return highestResolution; }
    void RequestResolution(int32_t index) override { Log("resolution " + std::to_string(index)); }
    void RequestDisplayMode(int32_t mode) override { Log("display mode " + std::to_string(mode)); }
    void SetPostEffectSwitches(bool depthOfField, bool fxaa) override
    {
        Log(std::string("switches ") + (depthOfField ? "1" : "0") + (fxaa ? "1" : "0"));
    }
    int32_t GetPressedKey() override { return pressedKey; }
    void ApplyKeys() override
    {
        Log("apply keys");
        Menu::MenuServices::ApplyKeys();
    }

    // ---- the inventory ----
    void RequestLoadLayout(int32_t kind, bool flag) override
    {
        Log("load layout " + std::to_string(kind) + " flag " + std::to_string(flag ? 1 : 0));
    }
    void RequestReleaseLayout(int32_t kind) override { Log("release layout " + std::to_string(kind)); }
    bool IsLayoutLoading() override { return layoutLoading; }
    int32_t GetCompanionKind() override { return companionKind; }
    int32_t GetCurrentZone() override { return zone; }
    int32_t GetPlayerLocationCode() override { return playerLocation; }
    void PushMovieRequest(int32_t id) override { Log("push movie " + std::to_string(id)); }
    bool IsMoviePrepared() override { return moviePrepared; }

    // ---- the item page ----
    bool IsMusicBusy() override { return musicBusy; }

    void Log(const std::string& line) { log.push_back(line); }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<int32_t> TakeSounds()
    {
        std::vector<int32_t> taken;
        taken.swap(sounds);
        return taken;
    }

    std::set<int32_t> pressedActions;
    std::set<int32_t> loadedKinds;
    bool setsLoaded = false;
    int32_t indicatorState = -1;
    bool movieReady = true;
    bool movieCurrent = false;
    int32_t movieRequests = 0;
    int32_t lastMovie = 0;
    bool savedGame = false;
    int32_t lastSavePoint = -1;
    bool saveBusy = false;
    bool busyAfterSave = false;
    bool realSaves = false;
    int32_t saveRequests = 0;
    bool fontReady = true;
    bool languageMessagesSettled = true;
    int32_t highestResolution = 7;
    int32_t pressedKey = -1;
    std::vector<std::string> log;
    std::vector<int32_t> sounds;
    // The inventory's answers.
    bool layoutLoading = false;
    int32_t companionKind = -1;
    int32_t zone = 0;
    int32_t playerLocation = -1;
    bool moviePrepared = false;
    // The item page's answers.
    bool musicBusy = false;
};

}  // namespace testsupport
