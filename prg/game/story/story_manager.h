// Game::Story::StoryManager: runs missions and their event scripts. What
// exists so far is the singleton, the set-up of its event-script control,
// the live route graph (made on first use, destroyed with the manager; its
// nodes are let go by every character before it is rebuilt or cleared) and
// its release at shutdown.
//
// Thread rules: built on the render thread while the application is built;
// used on the update thread; released on the render thread at shutdown.
#pragma once
#include <cstdint>
#include <memory>

namespace Game::RouteSearch {
class AreaLookup;
}
namespace Game::Touchmode {
class ScriptResource;
}

namespace Game::Story {

class StoryManager {
public:
    StoryManager();
    ~StoryManager();
    StoryManager(StoryManager&&) noexcept;
    StoryManager& operator=(StoryManager&&) noexcept;

    static StoryManager* GetInstance();
    // Sets up the event-script control of the run.
    void InitializeEventScriptControl() { m_eventScriptControl = true; }
    bool HasEventScriptControl() const { return m_eventScriptControl; }
    // The live route graph of the current zone; never null.
    RouteSearch::AreaLookup* GetRouteGraph();

    // Creates the touch-mode script resource and queues its file with the
    // first resource loader (when there is one); the manager keeps one
    // reference, giving back the one it held before. Nothing changes when
    // the resource cannot be made.
    void LoadTouchmodeScript();
    // The script the manager holds, or null; its lists are ready once its
    // set-up has run.
    Touchmode::ScriptResource* GetTouchmodeScript() const { return m_touchmodeScript.get(); }
    // Holds `script` in place of the one held (the caller's reference
    // becomes the manager's), as a mission restore replaces it.
    void AdoptTouchmodeScript(Touchmode::ScriptResource* script) { m_touchmodeScript.reset(script); }

    // --- the touches' records ---
    // How often the player escaped from a touch's helper (kept at most 5).
    int32_t GetHelperEscapeCount() const { return m_helperEscapes; }
    void SetHelperEscapeCount(int32_t count) { m_helperEscapes = count; }
    // Points the mortal touches earned.
    int32_t GetPointCounter() const { return m_pointCounter; }
    void AddToPointCounter(int32_t points) { m_pointCounter += points; }
    // A touched ghost of this character type was defeated: the defeat flag,
    // and its ghost list entry's profile revealed when it has one.
    void RecordGhostDefeat(uint32_t characterType);
    bool GetDefeatFlag() const { return m_defeated; }

    // --- the Finder's records of play ---
    int32_t GetChapter() const { return m_chapter; }
    void SetChapter(int32_t chapter) { m_chapter = chapter; }
    int32_t GetTotalScore() const { return m_totalScore; }
    void AddTotalScore(int32_t score) { m_totalScore += score; }
    // Each counter stops at its limit; true in the call that reaches it.
    bool CountFullLockShot() { return CountUpTo(&m_fullLockShots, kShotCounterLimit); }
    bool CountChain() { return CountUpTo(&m_chains, kShotCounterLimit); }
    bool CountWetKill() { return CountUpTo(&m_wetKills, kWetKillLimit); }
    int32_t GetFullLockShots() const { return m_fullLockShots; }
    int32_t GetChains() const { return m_chains; }
    int32_t GetWetKills() const { return m_wetKills; }
    bool GetFilmHint() const { return m_filmHint; }
    void SetFilmHint(bool on) { m_filmHint = on; }
    bool GetLensSwitched() const { return m_lensSwitched; }
    void SetLensSwitched(bool on) { m_lensSwitched = on; }
    // A ghost of this character type was captured: the capture flag, and
    // its ghost list entry's profile revealed when it has one.
    void NoteCapture(uint32_t characterType);
    bool GetCaptureFlag() const { return m_captured; }

    // How often the healing item was used (the item state keeps it at most 20).
    int32_t GetHealingUseCount() const { return m_healingUses; }
    void SetHealingUseCount(int32_t count) { m_healingUses = count; }

    static constexpr int32_t kShotCounterLimit = 100;
    static constexpr int32_t kWetKillLimit = 30;

private:
    static bool CountUpTo(int32_t* counter, int32_t limit)
    {
        if (*counter >= limit)
            return false;
        return ++*counter == limit;
    }

    int32_t m_chapter = 0;
    int32_t m_totalScore = 0;
    int32_t m_fullLockShots = 0;
    int32_t m_chains = 0;
    int32_t m_wetKills = 0;
    int32_t m_healingUses = 0;
    bool m_filmHint = false;
    bool m_lensSwitched = false;
    bool m_captured = false;
    bool m_eventScriptControl = false;
    bool m_defeated = false;
    int32_t m_helperEscapes = 0;
    int32_t m_pointCounter = 0;
    std::unique_ptr<RouteSearch::AreaLookup> m_routeGraph;
    // Gives back the manager's reference.
    struct ScriptReleaser {
        void operator()(Touchmode::ScriptResource* script) const;
    };
    std::unique_ptr<Touchmode::ScriptResource, ScriptReleaser> m_touchmodeScript;
};

// Releases what the story manager holds; the instance itself goes with the
// singletons.
void ReleaseStory();

}  // namespace Game::Story
