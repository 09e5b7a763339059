// Layout::DABArtWorkCaptionLayout (kind 163, "dab_artwork_arttitle"): the
// caption window of the highlighted art work entry. It opens with
// "WINDOW_FI" and closes with "WINDOW_FO" (the art book window pattern) and
// shows a message in "TextBox".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"

namespace Layout {

class DABArtWorkCaptionLayout : public DABWindowLayout, public DABLayoutLookup<DABArtWorkCaptionLayout> {
public:
    static constexpr int32_t kKind = 163;
    static constexpr int32_t kPriority = 12;

    explicit DABArtWorkCaptionLayout(LayoutInstance* instance) : DABWindowLayout(instance) {}
    ~DABArtWorkCaptionLayout() override = default;

    void Setup() override { BindWindow(kPriority); }

    void Open() { Window().Open("WINDOW_FI"); }
    void Close() { Window().Close("WINDOW_FO"); }
    void SetMessage(int32_t messageId) { Main().SetMessageText("TextBox", messageId, false); }
};

}  // namespace Layout
