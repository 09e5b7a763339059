#include "layout/photo/photo_mode_ghost_phenomenon_hand_layout.h"

#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_layout_common.h"
#include "layout/photo/photo_mode_random.h"
#include "qmx/math/random.h"

namespace Layout {
namespace {

constexpr const char* kHandTemplate = "tegata";
constexpr const char* kHandFade = "TEGATA_TOUMEI";
// Three to six prints.
constexpr int32_t kMinHands = 3;
constexpr int32_t kHandChoices = 4;
// Angles from -180 to 180 degrees.
constexpr float kHalfTurn = 180.0f;
// Mirrored or not.
constexpr int32_t kMirrorChoices = 2;
// The held frame of the fade: 50 to 100, a transparency per print.
constexpr int32_t kHandFadeFirstFrame = 50;
constexpr int32_t kHandFadeChoices = 51;
// The pictures' texture slot that the mirroring turns.
constexpr int32_t kHandMaterial = 0;

}  // namespace

void PhotoModeGhostPhenomenonHandLayout::Setup()
{
    drawPriority = kPhotoModeOverlayPriority;
    for (int32_t i = 0; i < kHandCount; ++i)
        m_hands[i].Setup(GetLayoutInstance(), LayoutFrameContext(), kHandlePart, kHandTemplate, nullptr, i, nullptr,
                         nullptr);
    LayoutObject whole;
    whole.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    whole.SetPaneVisible(kHandTemplate, false);
}

void PhotoModeGhostPhenomenonHandLayout::ShowAtRandom()
{
    const int32_t shown = PhotoModeRandomIndex(kHandChoices) + kMinHands;
    for (int32_t i = 0; i < kHandCount; ++i)
        m_hands[i].SetVisible(i < shown);
    for (int32_t i = 0; i < shown; ++i) {
        LayoutObject& hand = m_hands[i];
        const float scale = PhotoModeRandomScale();
        int32_t x = 0;
        int32_t y = 0;
        PhotoModeRandomPosition(&x, &y);
        const float angle = (qmx::math::RandomFloat() * 2.0f - 1.0f) * kHalfTurn;
        const bool mirrored = PhotoModeRandomIndex(kMirrorChoices) == 1;
        hand.SetPaneScale(kHandTemplate, scale, scale);
        hand.SetPanePositionInt(x, y, kHandTemplate);
        hand.SetPaneRotation(kHandTemplate, angle);
        // Texture calls find panes by their full name: the print's own
        // clone, so that the mirroring shows (the template stays hidden).
        hand.SetPaneTexCoordMirror(MakePartName(i, kHandTemplate).c_str(), mirrored, kHandMaterial);
        hand.SetAnimationFrameByName(kHandFade, PhotoModeRandomIndex(kHandFadeChoices) + kHandFadeFirstFrame);
    }
    m_state = kShown;
}

void PhotoModeGhostPhenomenonHandLayout::Update() { StepPhotoModeLayout(GetLayoutInstance()); }

void PhotoModeGhostPhenomenonHandLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kShown)
        QueueInstance(frame, GetLayoutInstance());
}

PhotoModeGhostPhenomenonHandLayout* GetPhotoModeGhostPhenomenonHand()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<PhotoModeGhostPhenomenonHandLayout>(
                                    PhotoModeGhostPhenomenonHandLayout::kKind)
                              : nullptr;
}

}  // namespace Layout
