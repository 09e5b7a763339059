// Layout::CommonBackground (kind 0): the animated background of the
// out-game and inventory menus: a light loop, drops that change to a second
// loop after 900 counted steps, and optionally the pictures of the player
// character and of the companion, which the inventory fades out and in.
// States: 0 hidden, 1 entering, 2 shown, 3 leaving, 4 characters leaving,
// 5 characters away, 6 characters entering. While the manager's screen state
// is 5 the background runs but is not queued.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class CommonBackground : public LayoutBase {
public:
    enum State : int32_t {
        kHidden = 0,
        kEntering = 1,
        kShown = 2,
        kLeaving = 3,
        kCharactersLeaving = 4,
        kCharactersAway = 5,
        kCharactersEntering = 6,
    };
    static constexpr int32_t kKind = 0;
    // Counted steps of states 2 and 5 after which the drops change loop.
    static constexpr int32_t kDropChangeSteps = 900;

    explicit CommonBackground(LayoutInstance* instance) : LayoutBase(instance) {}
    ~CommonBackground() override;

    void Show(bool withCharacters);
    void Hide();
    // Only in states 1, 2 and 6.
    void HideCharacters();
    // Only in states 4 and 5.
    void ShowCharacters();

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    int32_t GetShownFrames() const { return m_shownFrames; }

private:
    int32_t m_state = kHidden;
    int32_t m_shownFrames = 0;
    LayoutObject m_mainHandle;   // "IN", "OUT", "CHARA_FO", "CHARA_FI"
    LayoutObject m_lightHandle;  // "light_loop"
    LayoutObject m_dropHandle;   // "drop_loop_b"
};

// The background, or null while kind 0 is not loaded.
CommonBackground* GetCommonBackground();

}  // namespace Layout
