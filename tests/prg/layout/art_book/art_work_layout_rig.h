// The art work layouts' rig: the loader fixture with a layout system on its
// device (the art book binds its page texture lists through it), the five
// art work layouts (ArtWorkLayoutSet), the art book manager, and page
// texture lists of chosen sizes written into the mounted content folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_system.h"
#include "prg/layout/art_book/art_work_layout_set.h"
#include "prg/layout/layout_loader_fixture.h"
#include "support/layout/art_book_texture_lists.h"

namespace artworktest {

struct PageTexture {
    std::string image;
    int16_t width;
    int16_t height;
};

class ArtWorkLayoutRig : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        Layout::LayoutSystem::Create(device);
    }
    void TearDown() override
    {
        set.Release();
        // The five layouts leave through the render side one set-up pass
        // each, and hold device textures: all go before the device.
        constexpr int32_t kReleasePasses = 32;
        for (int32_t pass = 0; pass < kReleasePasses; ++pass) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Layout::LayoutSystem::DestroyInstance();
        LayoutLoaderFixture::TearDown();
    }

    static Layout::DigitalArtBookManager& Book() { return *Layout::DigitalArtBookManager::GetInstance(); }

    void BuildLayouts(int16_t windowHeight = testsupport::kArtWorkWindowHeight)
    {
        set.Build(windowHeight);
        base = set.base.get();
        image = set.image.get();
        character = set.character.get();
        zoom = set.zoom.get();
        caption = set.caption.get();
    }
    void Step(int32_t steps = 1) { set.Step(steps); }

    // One texture list per picture, of one entry of the given size.
    void WritePageTextures(const std::vector<PageTexture>& textures)
    {
        for (const PageTexture& texture : textures)
            testsupport::WriteArtBookTextureList(temp, texture.image, "inner_" + texture.image,
                                                 testsupport::ArtBookTextureSize{texture.width, texture.height});
    }
    // The page's texture lists into the current slot, loaded and set up.
    void LoadCurrentPage(int32_t chapter, int32_t page)
    {
        Book().LoadPageTextures(chapter, page, Layout::kArtBookCurrentSlot, false);
        SetUpPageTextures();
    }
    void SetUpPageTextures()
    {
        LoadAndSetUp();
        for (int32_t pass = 0; pass < 16 && !Book().IsCurrentPageReady(); ++pass)
            queue->ProcessGraphics(nullptr);
        ASSERT_TRUE(Book().IsCurrentPageReady());
    }

    qmgl::scl::CLayout* Layout(int32_t instance) { return set.Layout(instance); }
    qmgl::scl::CPane* Pane(int32_t instance, const std::string& name) { return set.Pane(instance, name); }
    // The dictionary entry the pane's first texture slot holds, or null.
    const qmgl::scl::S_RESOURCE_VALUE* Assigned(int32_t instance, const std::string& pane)
    {
        return testsupport::AssignedTexture(Layout(instance), pane.c_str());
    }
    bool ShownItself(int32_t instance, const std::string& pane) { return set.ShownItself(instance, pane); }
    qmgl::scl::CPane* Window(int32_t instance, int32_t index) { return set.Window(instance, index); }
    bool WindowShown(int32_t instance, int32_t index) { return set.WindowShown(instance, index); }
    static std::string Part(int32_t index, const char* name) { return Layout::MakePartName(index, name); }
    bool Queued(Layout::LayoutBase* layout)
    {
        layout->QueueDraw(set.rig.Frame(), nullptr);
        return !set.rig.TakeQueued().empty();
    }

    ArtWorkLayoutSet set;
    layouttest::ScreenLayoutRig& rig = set.rig;
    Layout::DABArtWorkBaseLayout* base = nullptr;
    Layout::DABArtWorkImageLayout* image = nullptr;
    Layout::DABArtWorkCharacterLayout* character = nullptr;
    Layout::DABArtWorkZoomLayout* zoom = nullptr;
    Layout::DABArtWorkCaptionLayout* caption = nullptr;
};

}  // namespace artworktest
