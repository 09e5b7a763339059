// The five art work layouts on layouts built in memory (one screen layout
// rig of their own): the frame, the picture and character windows, the
// enlarged view (given both window layouts) and the caption window, set
// up with the art book manager's book as it is. The game arenas must exist
// around it; release it before its texture goes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/art_book/dab_art_work_layouts.h"
#include "layout/object/layout_object.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/art_book_work_layout_builder.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace artworktest {

// Instances of the set's rig.
constexpr int32_t kBaseInstance = 0;
constexpr int32_t kImageInstance = 1;
constexpr int32_t kCharacterInstance = 2;
constexpr int32_t kZoomInstance = 3;
constexpr int32_t kCaptionInstance = 4;

class ArtWorkLayoutSet {
public:
    ArtWorkLayoutSet() = default;
    ~ArtWorkLayoutSet() { Release(); }
    ArtWorkLayoutSet(const ArtWorkLayoutSet&) = delete;
    ArtWorkLayoutSet& operator=(const ArtWorkLayoutSet&) = delete;

    void Build(int16_t windowHeight = testsupport::kArtWorkWindowHeight)
    {
        using testsupport::ArtBookAnimations;
        rig.Build(kBaseInstance, testsupport::ArtWorkBasePanes(), ArtBookAnimations({"FI_ALL", "FO_ALL"}));
        testsupport::GiveTextureSlots(Layout(kBaseInstance), {"Artwork"});
        testsupport::AddResourceEntries(Layout(kBaseInstance), testsupport::ArtWorkBaseTitles(), &title.texture);
        rig.Build(kImageInstance, testsupport::ArtWorkImagePanes(windowHeight),
                  testsupport::ArtWorkWindowAnimations());
        testsupport::GiveTextureSlots(Layout(kImageInstance), {"sample"});
        rig.Build(kCharacterInstance, testsupport::ArtWorkCharacterPanes(),
                  testsupport::ArtWorkWindowAnimations());
        testsupport::GiveTextureSlots(Layout(kCharacterInstance), {"Chara_IMG", "Cursor_ON"});
        rig.Build(kZoomInstance, testsupport::ArtWorkZoomPanes(),
                  testsupport::ArtWorkZoomAnimations());
        testsupport::GiveTextureSlots(Layout(kZoomInstance), {"Chara_IMG", "sample__now_image"});
        rig.Build(kCaptionInstance, testsupport::ArtWorkCaptionPanes(), ArtBookAnimations({"WINDOW_FI", "WINDOW_FO"}));
        base = std::make_unique<Layout::DABArtWorkBaseLayout>(rig.Instance(kBaseInstance));
        image = std::make_unique<Layout::DABArtWorkImageLayout>(rig.Instance(kImageInstance));
        character = std::make_unique<Layout::DABArtWorkCharacterLayout>(rig.Instance(kCharacterInstance));
        zoom = std::make_unique<Layout::DABArtWorkZoomLayout>(rig.Instance(kZoomInstance));
        caption = std::make_unique<Layout::DABArtWorkCaptionLayout>(rig.Instance(kCaptionInstance));
        for (Layout::LayoutBase* layout : All())
            layout->Setup();
        zoom->SetWindowLayouts(image.get(), character.get());
    }
    // The layouts, then their screen layouts with no texture assigned.
    void Release()
    {
        for (int32_t i = 0; i <= kCaptionInstance; ++i)
            if (qmgl::scl::CLayout* layout = Layout(i))
                testsupport::ClearAssignedTexturesBelow(layout->GetRootPane());
        base.reset();
        image.reset();
        character.reset();
        zoom.reset();
        caption.reset();
        rig.ReleaseAll();
    }
    std::vector<Layout::LayoutBase*> All() const
    {
        return {base.get(), image.get(), character.get(), zoom.get(), caption.get()};
    }
    // One update step of every layout built.
    void Step(int32_t steps = 1)
    {
        for (int32_t i = 0; i < steps; ++i)
            for (Layout::LayoutBase* layout : All())
                if (layout != nullptr)
                    layout->Update();
    }
    void Install() const
    {
        Layout::DABArtWorkBaseLayout::Install(base.get());
        Layout::DABArtWorkImageLayout::Install(image.get());
        Layout::DABArtWorkCharacterLayout::Install(character.get());
        Layout::DABArtWorkZoomLayout::Install(zoom.get());
        Layout::DABArtWorkCaptionLayout::Install(caption.get());
    }
    static void Uninstall()
    {
        Layout::DABArtWorkBaseLayout::Install(nullptr);
        Layout::DABArtWorkImageLayout::Install(nullptr);
        Layout::DABArtWorkCharacterLayout::Install(nullptr);
        Layout::DABArtWorkZoomLayout::Install(nullptr);
        Layout::DABArtWorkCaptionLayout::Install(nullptr);
    }

    qmgl::scl::CLayout* Layout(int32_t instance) { return rig.Instance(instance)->GetLayout(); }
    qmgl::scl::CPane* Pane(int32_t instance, const std::string& name) const { return rig.Pane(name.c_str(), instance); }
    bool ShownItself(int32_t instance, const std::string& pane) const
    {
        return testsupport::ShownItself(Pane(instance, pane));
    }
    // Window i of a window layout: the root pane its handle shows and moves.
    qmgl::scl::CPane* Window(int32_t instance, int32_t index) const
    {
        return Pane(instance, Layout::MakePartName(index, "Null_WindowSet") + "_RootNull");
    }
    bool WindowShown(int32_t instance, int32_t index) const { return testsupport::ShownItself(Window(instance, index)); }
    bool Playing(int32_t instance, const std::string& animation) const
    {
        return rig.Playing(animation.c_str(), instance);
    }

    layouttest::ScreenLayoutRig rig;
    scltest::FakeTexture title{64, 32};
    std::unique_ptr<Layout::DABArtWorkBaseLayout> base;
    std::unique_ptr<Layout::DABArtWorkImageLayout> image;
    std::unique_ptr<Layout::DABArtWorkCharacterLayout> character;
    std::unique_ptr<Layout::DABArtWorkZoomLayout> zoom;
    std::unique_ptr<Layout::DABArtWorkCaptionLayout> caption;
};

}  // namespace artworktest
