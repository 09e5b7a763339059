// Layout::DABCaptionLayout (kind 153, "dab_caption.qscl"): the button-guide
// strip at the bottom of every art book screen. It shows one ready-made
// line in "caption_text", fades in with "FI_ALL" and out with "FO_ALL"
// (the art book window pattern). The line may be set in any state: set
// while hidden, it shows at the next Open.
//
// Thread rules: update thread; QueueDraw under the manager's layout lock.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"

namespace Layout {

class DABCaptionLayout : public DABWindowLayout, public DABLayoutLookup<DABCaptionLayout> {
public:
    static constexpr int32_t kKind = 153;

    explicit DABCaptionLayout(LayoutInstance* instance) : DABWindowLayout(instance) {}
    ~DABCaptionLayout() override = default;

    void Setup() override;
    void Open();
    void Close();
    // Null writes nothing.
    void SetText(const char16_t* text);
};

}  // namespace Layout
