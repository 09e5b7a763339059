// Layout::LayoutCompanyLogo (kind 31, or 32 for the English package): the
// start-up panels, each faded in, held and faded out by pane animations of
// one package: an optional caution panel (Japanese and Chinese texts), the
// company logo and a now-loading panel. The caution panel stays at least
// 1 s (skippable after that) and at most 4 s after its fade-in; the logo
// 2.5 s or until skipped; the now-loading panel 2.5 s, without a skip.
// The scenes poll `finished`.
//
// States: 0 idle, 1 caution in, 2 caution hold, 3 caution out, 4 logo
// pending, 5 logo, 6 logo out, 7 now-loading pending, 8 now-loading hold,
// 9 now-loading out.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace System::Input {
struct PadEntry;
}

namespace Layout {

class LayoutCompanyLogo : public LayoutBase {
public:
    static constexpr int32_t kKind = 31;
    static constexpr int32_t kEnglishKind = 32;
    enum State : int32_t {
        kIdle = 0,
        kCautionIn = 1,
        kCautionHold = 2,
        kCautionOut = 3,
        kLogoPending = 4,
        kLogo = 5,
        kLogoOut = 6,
        kLoadingPending = 7,
        kLoadingHold = 8,
        kLoadingOut = 9,
    };
    // Seconds on a monotonic clock.
    using Clock = float (*)();
    // The clock of every logo, the ones made later too (null restores the
    // engine timer). One for all, as a logo reads it on the update step that
    // makes it: a clock handed to the instance afterwards would time its
    // first hold from a reading of another clock.
    static void SetClock(Clock clock);

    explicit LayoutCompanyLogo(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutCompanyLogo() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Japanese and Chinese texts begin with the caution panel, every other
    // language at the logo.
    void Start();
    // The logo loop scene begins at the logo panel.
    void StartAtLogo() { m_state = kLogoPending; }
    bool IsBusy() const;
    void PlayLoadingIn();
    void PlayLoadingOut();
    void PlayCautionOut();
    void PlayLogoIn();
    void PlayLogoOut();

    int32_t GetState() const { return m_state; }

    bool finished = false;

private:
    static float Now();
    bool Skip() const;

    int32_t m_state = kIdle;
    LayoutObject m_layout;
    float m_holdStart = 0.0f;
    float m_holdElapsed = 0.0f;
    const System::Input::PadEntry* m_pad = nullptr;
};

// Kind 32 for English text without the regional title variant, else 31.
int32_t CompanyLogoKind(bool regionalVariant, uint16_t textLanguage);
// The layout of the kind the platform and the text language choose, or null.
LayoutCompanyLogo* GetLayoutCompanyLogo();

}  // namespace Layout
