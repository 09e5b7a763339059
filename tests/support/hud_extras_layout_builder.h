// Screen layouts of the HUD extras, built in memory over PaneTreeBuilder:
// the named panes a screen class binds, texture slots on its pictures and
// resource entries in its layout's dictionary, so that tests can read which
// entry a picture was given. One function per layout kind; later screens
// add theirs beside the ones here.
//
// The system event layout (kind 3): "cmn_btn_caption" holding the icon slots
// "icon00" and "icon01", "plus_icon", "caption_text", "Under_Word_panel" and
// "Null_HOLD_TEXT" with "HOLD_ON" and "HOLD_OFF"; beside it the
// "icon_parts" template (child k for icon kind k, one picture per variant in
// the caption's picture order) and "cmn_fade".
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/pane_tree_builder.h"

namespace testsupport {

// Pane kinds of the builder.
constexpr int32_t kHudNullPane = 0;
constexpr int32_t kHudPicturePane = 1;
constexpr int32_t kHudTextPane = 2;

// Where the caption bar and its icon slots sit.
constexpr float kCaptionBarX = 12.0f;
constexpr float kCaptionBarY = -300.0f;
constexpr float kCaptionIcon0X = -100.0f;
constexpr float kCaptionIcon1X = -40.0f;

// The pad pictures of icon kinds 0-9, variants in order.
inline const std::vector<std::vector<std::string>>& CaptionIconPictures()
{
    static const std::vector<std::vector<std::string>> kinds = {
        {"cmn_button_rstk_00", "cmn_button_rstk_01", "cmn_button_rstk_02", "cmn_button_rstk_03"},
        {"cmn_button_maru_off", "cmn_button_maru_on"},
        {"cmn_button_x_off", "cmn_button_x_on"},
        {"cmn_button_zr_off", "cmn_button_zr_on"},
        {"cmn_button_zr_hold_off", "cmn_button_zr_hold_on"},
        {"cmn_button_b_off", "cmn_button_b_on"},
        {"cmn_button_l_hold_off", "cmn_button_l_hold_on"},
        {"cmn_button_y_off", "cmn_button_y_on"},
        {"cmn_button_zl_off", "cmn_button_zl_on"},
        {"cmn_button_zl_hold_off", "cmn_button_zl_hold_on"},
    };
    return kinds;
}

inline PaneSpec CaptionLayoutPanes()
{
    PaneSpec hold = MakePane("Null_HOLD_TEXT", kHudNullPane);
    hold.children = {MakePane("HOLD_ON", kHudPicturePane), MakePane("HOLD_OFF", kHudPicturePane)};
    PaneSpec bar = MakePane("cmn_btn_caption", kHudNullPane, 400, 40, kCaptionBarX, kCaptionBarY);
    bar.children = {MakePane("icon00", kHudNullPane, 10, 10, kCaptionIcon0X),
                    MakePane("icon01", kHudNullPane, 10, 10, kCaptionIcon1X),
                    MakePane("plus_icon", kHudPicturePane),
                    MakePane("caption_text", kHudTextPane, 200, 20),
                    MakePane("Under_Word_panel", kHudNullPane),
                    hold};
    PaneSpec icons = MakePane("icon_parts", kHudNullPane);
    int32_t kind = 0;
    for (const std::vector<std::string>& pictures : CaptionIconPictures()) {
        PaneSpec kindPane = MakePane("icon_kind_" + std::to_string(kind++), kHudNullPane);
        for (const std::string& picture : pictures)
            kindPane.children.push_back(MakePane(picture, kHudPicturePane));
        icons.children.push_back(kindPane);
    }
    PaneSpec root = MakePane("system_layout", kHudNullPane, 1280, 720);
    root.children = {bar, icons, MakePane("cmn_fade", kHudPicturePane)};
    return root;
}

// One texture slot on each named picture (before parts are cloned from it).
inline void GiveTextureSlots(qmgl::scl::CLayout* layout, const std::vector<std::string>& pictures)
{
    for (const std::string& name : pictures)
        if (qmgl::scl::CPane* pane = layout->FindPane(name.c_str()))
            pane->SetTextureMapCount(1);
}

inline void GiveCaptionTextureSlots(qmgl::scl::CLayout* layout)
{
    for (const std::vector<std::string>& pictures : CaptionIconPictures())
        GiveTextureSlots(layout, pictures);
}

// Dictionary entries over one texture, the dictionary growing as needed.
inline void AddResourceEntries(qmgl::scl::CLayout* layout, const std::vector<std::string>& names,
                               qmgl::CTextureObject* texture)
{
    for (const std::string& name : names) {
        if (layout->GetDictionaryCount() >= layout->GetDictionaryCapacity()) {
            ASSERT_TRUE(layout->GrowResources(1)) << name;
        }
        ASSERT_NE(layout->BindTexture(name.c_str(), texture, true), nullptr) << name;
    }
}

// The entry in a pane's texture slot 0 (null without one).
inline const qmgl::scl::S_RESOURCE_VALUE* AssignedTexture(const qmgl::scl::CLayout* layout, const char* pane)
{
    const qmgl::scl::CPane* found = layout->FindPane(pane);
    const qmgl::scl::CTextureSlot* slot =
        found != nullptr ? const_cast<qmgl::scl::CPane*>(found)->GetTextureSlot(0, 0) : nullptr;
    return slot != nullptr ? slot->GetTextureHandle() : nullptr;
}

// Takes every assigned entry back out of the named panes' slots, so the
// layout can go before the texture without a dangling reference.
inline void ClearAssignedTextures(qmgl::scl::CLayout* layout, const std::vector<std::string>& panes)
{
    for (const std::string& name : panes)
        if (qmgl::scl::CPane* pane = layout->FindPane(name.c_str()))
            if (qmgl::scl::CTextureSlot* slot = pane->GetTextureSlot(0, 0))
                slot->SetTextureHandle(nullptr, 0, 0);
}

}  // namespace testsupport
