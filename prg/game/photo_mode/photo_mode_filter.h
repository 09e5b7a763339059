// Game::PhotoMode::PhotoModeFilter: turns photo mode's filter and
// depth-of-field choices into effects. A filter kind (0-16, 0 none) shows
// one of the eight overlay layouts (kinds 110-117) with the tag animation
// that picks its variant, or starts post-effect requests at the photo
// priority 2, or (kind 1) switches the ghost phenomenon on. The depth of
// field is sent at priority 6 from the distance and blur tables (indices
// 0-20) unless it is switched off.
//
// The controller owns one filter: Initialize on entering photo mode,
// SetFilterTags and the depth-of-field setters when the player changes a
// setting, Refresh every frame, Reset on leaving.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {
class PhotoModeCameraEffectLayout;
}

namespace Game::PhotoMode {

class GhostPhenomenon;

class PhotoModeFilter {
public:
    static constexpr int32_t kOverlayCount = 8;
    // The overlay layouts' kinds: overlay k is kind kFirstOverlayKind + k.
    static constexpr int32_t kFirstOverlayKind = 110;
    static constexpr int32_t kLastKind = 16;
    // The filter that reveals apparitions.
    static constexpr int32_t kPhenomenonKind = 1;
    static constexpr int32_t kIndexCount = 21;
    // Both indices after construction and every reset.
    static constexpr int32_t kDefaultIndex = 10;

    // Looks the overlays up, holds "Tag_IN" on each and hides them; kind 0,
    // depth of field on, indices 10; posts the ghost-vision mode.
    void Initialize(GhostPhenomenon* phenomenon);
    // Stops the current kind's requests, starts the new kind's, shows its
    // overlay and switches the phenomenon. A kind outside 0-16 is ignored.
    void SetFilterTags(int32_t kind);
    // Store the value only; the caller sends with ApplyDepthOfField.
    void SetDepthOfFieldOff(int32_t off) { m_depthOfFieldOff = off; }
    void SetBlurIndex(int32_t index) { m_blurIndex = index; }
    void SetDistanceIndex(int32_t index) { m_distanceIndex = index; }
    // The depth of field at priority 6 while it is on; nothing while off.
    void ApplyDepthOfField();
    void CancelDepthOfField();
    // Stops the current kind's requests.
    void CancelEffects();
    // Per frame: renews the colour request of kinds 14-16.
    void Refresh();
    // Leaving photo mode: overlays hidden and closed and forgotten, depth
    // of field and colour requests cancelled, kind 0, indices 10.
    void Reset();
    // Starts or stops one kind's requests without touching the overlays.
    void SetEffect(int32_t kind, bool on);
    // Hides every overlay.
    void ClearTags();

    int32_t GetKind() const { return m_kind; }
    int32_t GetDepthOfFieldOff() const { return m_depthOfFieldOff; }
    int32_t GetBlurIndex() const { return m_blurIndex; }
    int32_t GetDistanceIndex() const { return m_distanceIndex; }
    Layout::PhotoModeCameraEffectLayout* GetOverlay(int32_t index) const
    {
        return index >= 0 && index < kOverlayCount ? m_overlays[index] : nullptr;
    }
    GhostPhenomenon* GetPhenomenon() const { return m_phenomenon; }

private:
    Layout::PhotoModeCameraEffectLayout* m_overlays[kOverlayCount] = {};  // not owned
    GhostPhenomenon* m_phenomenon = nullptr;                                // not owned
    int32_t m_kind = 0;
    int32_t m_depthOfFieldOff = 0;
    int32_t m_blurIndex = kDefaultIndex;
    int32_t m_distanceIndex = kDefaultIndex;
};

// The depth-of-field tables: the sharp distance of a distance index and
// the blur value of a blur index; 0 outside 0-20.
float GetSharpDistance(int32_t index);
float GetBlurValue(int32_t index);

}  // namespace Game::PhotoMode
