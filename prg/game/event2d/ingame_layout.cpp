#include "game/event2d/ingame_layout.h"

#include <new>

#include "game/camera/camera_manager.h"
#include "game/event2d/system_layout.h"
#include "game/filament_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "layout/layout_draw_item.h"

namespace Game::Event2D {

void IngameLayout::Setup()
{
    m_lifeGauge.reset(new (std::nothrow) Layout::HPGaugeCtrl());
}

void IngameLayout::Update()
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (player == nullptr)
        return;
    m_finderDown = player->IsFinderRaised() ? 0 : kFinderDown;
    bool attention = false;
    if (player->GetWetness() > kSoakedWetness) {
        if (Ghost::GhostManager::GetInstance()->GetEncounterPresence() == 1)
            m_attentionCountdown = kAttentionUpdates;
    } else {
        m_attentionCountdown = 0;
    }
    if (m_attentionCountdown > 0) {
        --m_attentionCountdown;
        attention = true;
    }
    m_attention = attention;
    if (m_lifeGauge != nullptr)
        m_lifeGauge->Update(m_frameStep, attention);
    if (view != nullptr) {
        FilamentManager::GetInstance()->TrackNavigateGhosts(view);
        FilamentManager::GetInstance()->TrackNavigateHints(view);
        FilamentManager::GetInstance()->TrackNavigateItems(view);
    }
}

void IngameLayout::DrawExtra(Graphics::RenderFrame* frame)
{
    if (GetLayoutInstance() == nullptr || IsCutsceneRunning() || m_finderDown == 0 ||
        Player::GetPlayerObject() == nullptr || enabled == 0)
        return;
    FilamentManager::GetInstance()->PlaceNavigateGhosts();
    FilamentManager::GetInstance()->PlaceNavigateHints();
    FilamentManager::GetInstance()->PlaceNavigateItems();
    FilamentManager::GetInstance()->UpdateAlert();
    if (Layout::LayoutDrawItem* item = CreateDrawItem(frame))
        Layout::QueueLayoutDrawItem(frame, item);
    ++m_drawCount;
}

}  // namespace Game::Event2D
