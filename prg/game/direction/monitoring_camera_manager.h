// Game::Direction::MonitoringCameraManager: the monitoring-camera view that
// story events switch the screen to. A small state machine, stepped once per
// unpaused in-game frame:
//   0 idle       when active: fade to black, request screen set 4, clear
//                the button caption                                   -> 1
//   1 covering   when the fade has stopped: set the direction lock    -> 2
//   2 loading    when screen set 4 is loaded                          -> 3
//   3 ready      waits for BeginView                   (-> 4 by BeginView)
//   4 revealing  when the fade has stopped                            -> 5
//   5 showing    unless hold: the close action fades to black         -> 6
//   6 hiding     when the fade has stopped                            -> 7
//   7 hidden     waits for EndView                       (-> 8 by EndView)
//   8 restoring  when the fade has stopped: active = 0                -> 0
// Transitions write the next state only; Update copies it into the state
// before it runs, so every transition takes effect one Update later, and
// BeginView / EndView act only after an Update that ran state 3 / 7.
// Elapsed time grows in states 4 to 6 and is never reset here.
//
// The direction lock set in state 1 is not released here: the story event
// that runs the view owns it and releases it when its script says so.
//
// Thread rules: update thread only; no locking.
#pragma once
#include <cstdint>

#include "game/ghost/ghost_aliases.h"

namespace Game::Direction {

// The story side's and the in-game scene's names come from the alias mixin
// (ContinueFromState3, ContinueFromState7, IsActive, the marks).
class MonitoringCameraManager : public Ghost::MonitoringCameraAliases<MonitoringCameraManager> {
public:
    enum State : int32_t {
        kIdle = 0,
        kCovering = 1,
        kLoading = 2,
        kReady = 3,
        kRevealing = 4,
        kShowing = 5,
        kHiding = 6,
        kHidden = 7,
        kRestoring = 8,
    };
    // The fades' length in frames and their draw layer.
    static constexpr int32_t kFadeFrames = 20;
    static constexpr int32_t kFadeLayer = 12;
    // The layout manager's screen set of the view's layouts.
    static constexpr int32_t kViewScreenSet = 4;
    // Layout manager screen states while the view is up and after it.
    static constexpr int32_t kViewScreenState = 5;
    static constexpr int32_t kNormalScreenState = 1;
    // The game action that closes the view.
    static constexpr int32_t kCloseAction = 52;

    // Created on first use with every field 0.
    static MonitoringCameraManager* GetInstance();

    // Every field 0; the in-game scene calls it while it is set up.
    void Reset();
    // One frame of the state machine. Without the common fade layout it
    // does nothing in that frame.
    void Update(float step);
    // In state 3: fade in, screen state 5, next state 4; ignored otherwise.
    void BeginView();
    // In state 7: fade in, screen set 4 released, screen state 1, next
    // state 8; ignored otherwise.
    void EndView();
    // The draw hook of the in-game draw; the view draws nothing itself.
    void Draw() {}

    // States 3 to 7: the in-game draw uses the monitoring-camera HDR pass.
    bool IsViewShowing() const { return m_state >= kReady && m_state <= kHidden; }
    // States 6 and 7.
    bool IsClosing() const { return m_state == kHiding || m_state == kHidden; }

    // The view is requested: any value other than 0 stores 1. Only state 0
    // reads it; state 8 clears it when the sequence ends.
    void SetActive(int32_t flag) { m_active = flag != 0 ? 1 : 0; }
    uint8_t GetActive() const { return m_active; }
    // While set, the close action is ignored; any value other than 0 stores 1.
    void SetHold(int32_t flag) { m_hold = flag != 0 ? 1 : 0; }
    uint8_t GetHold() const { return m_hold; }

    int32_t GetState() const { return m_state; }
    int32_t GetNextState() const { return m_nextState; }
    float GetElapsed() const { return m_elapsed; }

private:
    void RunState(float step);

    uint8_t m_active = 0;
    uint8_t m_hold = 0;
    float m_elapsed = 0.0f;
    int32_t m_state = kIdle;
    int32_t m_nextState = kIdle;
};

}  // namespace Game::Direction
