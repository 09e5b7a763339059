#include "game/event2d/ingame_layout.h"

#include <new>

#include "game/camera/camera_manager.h"
#include "game/event2d/system_layout.h"
#include "game/filament_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touchmode_manager.h"
#include "layout/layout_draw_item.h"

namespace Game::Event2D {
namespace {

// Door touches give the life gauge no attention.
constexpr uint32_t kDoorTouchClass = Touchmode::GetTouchKindClass(Touchmode::kDoorKind);
// The phase of a touch that is moving in, waiting or moving the player: a
// soaked player's life gauge gets attention then.
constexpr int32_t kTouchAttentionPhase = 1;

}  // namespace

void IngameLayout::Setup()
{
    m_lifeGauge.reset(new (std::nothrow) Layout::HPGaugeCtrl(GetLayoutInstance()));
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
        const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
        if (touch->IsActive() && touch->GetTouchKind() != kDoorTouchClass)
            attention = touch->IsRunningEntryInPhase(touch->GetTouchId(), kTouchAttentionPhase);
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
