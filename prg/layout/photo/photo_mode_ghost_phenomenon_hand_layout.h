// Layout::PhotoModeGhostPhenomenonHandLayout (kind 119): the hand prints
// that appear at random on a photo as a phenomenon. Six handles on part
// instances 0-5 of the template "tegata"; ShowAtRandom shows three to six
// of them, each with its own scale, place, angle, mirroring and
// transparency drawn from the shared generator. States: 0 reset, 1 shown,
// 2 hidden; only state 1 is drawn.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class PhotoModeGhostPhenomenonHandLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 119;
    static constexpr int32_t kHandCount = 6;
    enum State : int32_t { kReset = 0, kShown = 1, kHidden = 2 };

    explicit PhotoModeGhostPhenomenonHandLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~PhotoModeGhostPhenomenonHandLayout() override = default;

    void ShowAtRandom();
    void Hide() { m_state = kHidden; }
    void Reset() { m_state = kReset; }

    void Setup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    LayoutObject& GetHandle(int32_t index) { return m_hands[index]; }

private:
    int32_t m_state = kReset;
    LayoutObject m_hands[kHandCount];
};

// The hand prints, or null while kind 119 is not loaded.
PhotoModeGhostPhenomenonHandLayout* GetPhotoModeGhostPhenomenonHand();

}  // namespace Layout
