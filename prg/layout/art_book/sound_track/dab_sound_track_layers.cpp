// The layer alternation of layered tracks and of layered art work sounds:
// two layers of one stream take turns every 12 seconds.
#include <algorithm>
#include <cmath>

#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "sound/bgm/bgm_channel.h"

namespace Layout {
namespace {

// Seconds each layer stays audible.
constexpr int64_t kTrackLayerPeriod = 12;
// Only this album's tracks alternate their layers.
constexpr int32_t kTrackLayeredAlbum = 3;
// The gain of an art work sound's audible layer between its switches.
constexpr float kTrackEntryLayerGain = 0.75f;

}  // namespace

void DABSoundTrackBaseLayout::FadeAudibleLayer(uint32_t fadeMs)
{
    if (m_mainPlayer == nullptr)
        return;
    if (m_layer0Active != 0)
        m_mainPlayer->SetLayerGain(0, 0.0f, fadeMs);
    else if (m_layer1Active != 0)
        m_mainPlayer->SetLayerGain(1, 0.0f, fadeMs);
}

void DABSoundTrackBaseLayout::AlternateLayers()
{
    if (m_mainPlayer == nullptr || m_displayedAlbum != kTrackLayeredAlbum ||
        !Menu::SoundTrackHasVoiceVariant(m_playingAlbum, m_playingTrack) || !(m_elapsed > 0.0))
        return;
    const int64_t n = static_cast<int64_t>(std::trunc(m_elapsed));
    const double fraction = m_elapsed - static_cast<double>(n);
    if (n != 0 && n % (kTrackLayerPeriod * m_layerCycle) == 0) {
        ++m_layerCycle;
        std::swap(m_layer0Active, m_layer1Active);
    }
    const int64_t nextSwitch = kTrackLayerPeriod * m_layerCycle;
    if (n >= nextSwitch - 1 && n < nextSwitch) {
        // The last second before the switch: the incoming layer rises by
        // the second's fraction every update, the others fall by it.
        const int32_t incoming = m_layer0Active != 0 ? 1 : 0;
        for (int32_t layer = 0; layer < Sound::kBgmParts; ++layer) {
            const float gain = m_mainPlayer->GetLayerGain(layer);
            const float moved = layer == incoming ? std::min(gain + static_cast<float>(fraction), 1.0f)
                                                  : std::max(gain - static_cast<float>(fraction), 0.0f);
            m_mainPlayer->SetLayerGain(layer, moved, 0);
        }
        return;
    }
    m_mainPlayer->SetLayerGain(0, m_layer0Active != 0 ? 1.0f : 0.0f, 0);
    m_mainPlayer->SetLayerGain(1, m_layer0Active != 0 ? 0.0f : 1.0f, 0);
}

void DABSoundTrackBaseLayout::AlternateEntryLayers()
{
    m_entryTime = Now() - m_entryStartTime;
    if (m_mainPlayer == nullptr || !(m_entryTime > 0.0))
        return;
    const int64_t n = static_cast<int64_t>(std::trunc(m_entryTime));
    if (n != 0 && n % (kTrackLayerPeriod * m_entrySwitchCount) == 0) {
        m_mainPlayer->SetLayerGain(0, m_entryLayerFlag == 0 ? 1.0f : 0.0f, 0);
        m_mainPlayer->SetLayerGain(1, m_entryLayerFlag == 0 ? 0.0f : 1.0f, 0);
        m_entryLayerFlag = m_entryLayerFlag != 0 ? 0 : 1;
        ++m_entrySwitchCount;
        return;
    }
    m_mainPlayer->SetLayerGain(0, m_entryLayerFlag != 0 ? kTrackEntryLayerGain : 0.0f, 0);
    m_mainPlayer->SetLayerGain(1, m_entryLayerFlag != 0 ? 0.0f : kTrackEntryLayerGain, 0);
}

}  // namespace Layout
