// Game::PhotoMode::GhostPhenomenon: the apparitions that the spirit filter
// (filter kind 1) reveals in photo mode. Each time the filter is switched
// on it chooses what to show from the local time of day, the stage, the
// map room and the player's position (ghost_phenomenon_rows.h): a special
// phenomenon when one matches, else one of the matching normal ones at
// random. It shows a picture through the ghost image layout (kind 118),
// once its texture list has loaded, or the hand prints (kind 119), and
// drives the screen distortion of the style drawn when photo mode was
// entered (ghost_phenomenon_styles.h). Switching the filter off hides it
// and cancels the distortion.
//
// The controller owns it by value: Prepare on entering photo mode, Update
// every frame after the characters, Stop when photo mode is left, Destroy
// with the scene. The filter switches it with SetActive.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "game/photo_mode/phenomenon/ghost_phenomenon_rows.h"

namespace Layout {
class PhotoModeGhostPhenomenonLayout;
class PhotoModeGhostPhenomenonHandLayout;
}  // namespace Layout

namespace Game::PhotoMode {

struct PhenomenonPlace;

class GhostPhenomenon {
public:
    enum State : int32_t {
        kIdle = 0,
        kWaiting = 1,  // chosen; waiting for the fade and the picture
        kShowing = 2,
    };
    // The style while stopped.
    static constexpr int32_t kNoStyle = -1;

    // The local time's source: seconds since 1970; null is the host's clock.
    using Clock = int64_t (*)();

    // The style of a random value r in [0, 1]: 0 up to 0.85, 1 up to 0.90,
    // 2 up to 0.95 (the thresholds as summed in float), else 3.
    static int32_t ChooseStyle(float r);

    // Takes both phenomenon layouts from the layout manager, clears the
    // switch and draws the style.
    void Prepare();
    // The filter's switch: on exactly while filter kind 1 is selected.
    void SetActive(bool on) { m_active = on ? 1 : 0; }
    // Per frame after the characters.
    void Update();
    // Photo mode is being left: the distortion cancelled (while on), the
    // style back to -1, the lists emptied, both layouts reset and the
    // BGM's phenomenon flag cleared.
    void Stop();
    // Frees the candidate lists.
    void Destroy();

    void SetClock(Clock clock) { m_clock = clock; }

    bool IsActive() const { return m_active != 0; }
    bool WasActive() const { return m_wasActive != 0; }
    int32_t GetState() const { return m_state; }
    int32_t GetStyle() const { return m_style; }
    int32_t GetEntryKind() const { return m_entryKind; }
    // Null until a picture was chosen.
    const char* GetPictureName() const { return m_pictureName; }
    const std::vector<PhenomenonRow>& GetCandidates() const { return m_candidates; }
    const std::vector<SpecialPhenomenonRow>& GetSpecials() const { return m_specials; }
    Layout::PhotoModeGhostPhenomenonLayout* GetPictureLayout() const { return m_pictureLayout; }
    Layout::PhotoModeGhostPhenomenonHandLayout* GetHandLayout() const { return m_handLayout; }

private:
    // The filter was just switched on: choose what to show and ask for it.
    void Choose();
    // Waiting: start the phenomenon once nothing holds it back.
    void TryStart();
    void CollectCandidates(int32_t hour, const PhenomenonPlace& place);
    void CollectSpecials(int32_t hour, int32_t minute, const PhenomenonPlace& place);
    // The local hour and minute on the clock; false when it gives none.
    bool ReadLocalTime(int32_t* hour, int32_t* minute) const;

    int32_t m_state = kIdle;
    int32_t m_style = kNoStyle;
    const char* m_pictureName = nullptr;  // a table's text
    int32_t m_entryKind = 0;
    uint8_t m_active = 0;
    uint8_t m_wasActive = 0;
    std::vector<PhenomenonRow> m_candidates;
    std::vector<SpecialPhenomenonRow> m_specials;
    Layout::PhotoModeGhostPhenomenonLayout* m_pictureLayout = nullptr;   // not owned
    Layout::PhotoModeGhostPhenomenonHandLayout* m_handLayout = nullptr;  // not owned
    Clock m_clock = nullptr;
};

}  // namespace Game::PhotoMode
