// Layout::DABArtWorkCaptionLayout (kind 163, "dab_artwork_arttitle"): the
// caption window of the highlighted art work entry. It opens with
// "WINDOW_FI", closes with "WINDOW_FO" and shows a message in "TextBox".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_art_work_pattern.h"
#include "layout/art_book/dab_stand_in.h"

namespace Layout {

class DABArtWorkCaptionLayout : public DABArtWorkPatternLayout, public DABStandInLookup<DABArtWorkCaptionLayout> {
public:
    static constexpr int32_t kKind = 163;
    static constexpr int32_t kPriority = 12;

    explicit DABArtWorkCaptionLayout(LayoutInstance* instance)
        : DABArtWorkPatternLayout(instance, kPriority, "WINDOW_FI", "WINDOW_FO")
    {
    }

    void SetMessage(int32_t messageId) { GetMainHandle().SetMessageText("TextBox", messageId, false); }
};

}  // namespace Layout
