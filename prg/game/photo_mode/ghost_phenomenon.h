// Game::PhotoMode::GhostPhenomenon: the apparitions that the spirit filter
// (filter kind 1) reveals in photo mode. The controller owns it by value;
// the filter switches it on and off.
//
// A shell until the phenomenon itself is built: it keeps the filter's
// switch and its previous value, the style (-1 while stopped, 0 once
// prepared) and counts its updates; it shows nothing and posts nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

class GhostPhenomenon {
public:
    // Called by the controller's Enter: clears the switch.
    void Prepare();
    // The filter's switch: on exactly while filter kind 1 is selected.
    void SetActive(bool on) { m_active = on; }
    // Per frame after the characters.
    void Update();
    // Photo mode is being left: the style goes back to -1.
    void Stop();
    // Frees the candidate lists.
    void Destroy();

    bool IsActive() const { return m_active; }
    int32_t GetStyle() const { return m_style; }
    int32_t GetUpdateCount() const { return m_updates; }

private:
    int32_t m_style = -1;
    bool m_active = false;
    bool m_wasActive = false;
    int32_t m_updates = 0;
};

}  // namespace Game::PhotoMode
