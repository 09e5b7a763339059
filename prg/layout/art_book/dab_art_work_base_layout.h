// Layout::DABArtWorkBaseLayout (kind 156, "dab_artwork_base"): the frame of
// the art work pages, with the title picture of the book ("Artwork",
// "DesignWorks" or "WorldMaterial" on the pane "Artwork") and the page
// arrows. It opens with "FI_ALL" and closes with "FO_ALL" (the art book
// window pattern).
//
// The two arrows keep the last visibility they were given (both start
// hidden as far as the frame knows): a call that repeats it changes no pane,
// so a first call that hides an arrow leaves it as the package made it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"

namespace Layout {

class DABArtWorkBaseLayout : public DABWindowLayout, public DABLayoutLookup<DABArtWorkBaseLayout> {
public:
    static constexpr int32_t kKind = 156;
    static constexpr int32_t kPriority = 9;

    explicit DABArtWorkBaseLayout(LayoutInstance* instance) : DABWindowLayout(instance) {}
    ~DABArtWorkBaseLayout() override = default;

    // Binds the main handle and puts the book's title picture on "Artwork"
    // (another book leaves the pane as authored).
    void Setup() override;

    void Open() { Window().Open("FI_ALL"); }
    void Close() { Window().Close("FO_ALL"); }

    void SetLeftArrowVisible(bool visible);
    void SetRightArrowVisible(bool visible);
    // "Null_Arrow_all", every call.
    void SetArrowsVisible(bool visible) { Main().SetPaneVisible("Null_Arrow_all", visible); }

private:
    bool m_rightArrowShown = false;
    bool m_leftArrowShown = false;
};

}  // namespace Layout
