// The photo-mode tests' rig: the layout manager over the loader fixture
// with the photo-mode layouts (kinds 108-117) loaded and each given a pane
// tree built in memory (the filter overlays with their tag animations, the
// settings panel and the key guide with "IN" and "OUT"), and a fresh
// post-effect manager whose update objects record what reaches them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/effect_manager.h"
#include "game/photo_mode/photo_mode_filter.h"
#include "system/singleton_ptr.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_camera_effect_layout.h"
#include "layout/photo/photo_mode_key_layout.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "prg/layout/layout_loader_fixture.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/pane_tree_builder.h"
#include "support/postfx/post_effect_store.h"
#include "support/recording_allocator.h"
#include "support/postfx/recording_update_object.h"

namespace phototest {

constexpr int32_t kFirstOverlayKind = Layout::PhotoModeCameraEffectLayout::kFirstKind;
constexpr int32_t kOverlayCount = Game::PhotoMode::PhotoModeFilter::kOverlayCount;

class PhotoModeLayoutRig : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        for (int32_t kind = Layout::PhotoModeSettingLayout::kKind; kind < kFirstOverlayKind + kOverlayCount; ++kind)
            manager->RequestLoad(kind, false);
        manager->Update();
        LoadAndSetUp();
        for (int32_t k = 0; k < kOverlayCount; ++k)
            Dress(Layout::GetPhotoModeCameraEffect(kFirstOverlayKind + k), testsupport::PhotoCameraEffectPanes(),
                  testsupport::PhotoFilterTagAnimations());
        Dress(Layout::GetPhotoModeSetting(), SettingPanes(), {"IN", "OUT"});
        Dress(Layout::GetPhotoModeKey(), testsupport::PhotoKeyPanes(), {"IN", "OUT"});
        postEffects.Clear();
        recorders = std::make_unique<testsupport::RecordingUpdateObjects>();
    }
    void TearDown() override
    {
        recorders.reset();
        Layout::LayoutManager::Destroy();
        // Showing or hiding the scene's characters makes the effect manager,
        // whose character handler would reach every later test's characters.
        System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
        LayoutLoaderFixture::TearDown();
    }

    Layout::PhotoModeCameraEffectLayout* Overlay(int32_t k) const
    {
        return Layout::GetPhotoModeCameraEffect(kFirstOverlayKind + k);
    }
    // The overlays whose active flag is set, by index.
    std::vector<int32_t> ShownOverlays() const
    {
        std::vector<int32_t> shown;
        for (int32_t k = 0; k < kOverlayCount; ++k)
            if (Overlay(k) != nullptr && Overlay(k)->visibleFlag)
                shown.push_back(k);
        return shown;
    }
    static qmgl::scl::CAnimation* FindAnimation(Layout::LayoutBase* layout, const char* name)
    {
        const qmgl::scl::CLayout* tree = layout != nullptr ? layout->GetLayoutInstance()->GetLayout() : nullptr;
        for (uint32_t i = 0; tree != nullptr && i < tree->GetAnimationCount(); ++i) {
            qmgl::scl::CAnimation* animation = tree->GetAnimation(i);
            if (animation->GetResource() != nullptr && animation->GetResource()->HasName(name))
                return animation;
        }
        return nullptr;
    }
    static bool Playing(Layout::LayoutBase* layout, const char* name)
    {
        const qmgl::scl::CAnimation* animation = FindAnimation(layout, name);
        return animation != nullptr && animation->IsPlaying();
    }
    static float AnimationFrame(Layout::LayoutBase* layout, const char* name)
    {
        const qmgl::scl::CAnimation* animation = FindAnimation(layout, name);
        return animation != nullptr ? animation->GetFrame() : -1.0f;
    }
    // The pane is shown itself (its parents aside); false when missing.
    static bool PaneShown(Layout::LayoutBase* layout, const char* name)
    {
        const qmgl::scl::CLayout* tree = layout != nullptr ? layout->GetLayoutInstance()->GetLayout() : nullptr;
        const qmgl::scl::CPane* pane = tree != nullptr ? tree->FindPane(name) : nullptr;
        return pane != nullptr && testsupport::ShownItself(pane);
    }
    // The settings panel's panes that photo mode shows and hides.
    static std::vector<std::string> SettingPaneNames()
    {
        return {"frame", "setting_camera", "setting_chara", "setting_chara_list4", "list_npc", "list_pc"};
    }

    testsupport::PostEffectScope postEffects;
    std::unique_ptr<testsupport::RecordingUpdateObjects> recorders;
    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};
    Layout::LayoutManager* manager = nullptr;

private:
    static testsupport::PaneSpec SettingPanes()
    {
        testsupport::PaneSpec root = testsupport::PhotoSettingPanes();
        for (const std::string& name : SettingPaneNames())
            root.children.push_back(testsupport::MakePane(name.c_str(), testsupport::kHudNullPane, 10, 10));
        return root;
    }
    // Puts a tree built here into the manager's instance of the layout.
    void Dress(Layout::LayoutBase* layout, const testsupport::PaneSpec& root, const std::vector<std::string>& names)
    {
        ASSERT_NE(layout, nullptr);
        qmgl::scl::CLayout* tree = builder.Build(root, {}, testsupport::PhotoAnimations(names));
        ASSERT_NE(tree, nullptr);
        layout->GetLayoutInstance()->SetLayout(tree);
    }
};

}  // namespace phototest
