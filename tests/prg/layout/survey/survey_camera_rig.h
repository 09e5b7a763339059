// The survey camera tests' rig: the TV and map layouts built in memory
// (hud_extras_layout_builder.h) with texture slots on the digit and camera
// icon pictures and dictionary entries for the digits and the two icon
// pictures, a layout manager, the message manager's work buffer and a new
// game's map state.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/survey/layout_survey_camera_tv.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/save/map_save_fixture.h"

namespace surveytest {

constexpr int32_t kTV = 0;
constexpr int32_t kMap = 1;

class SurveyCameraRig : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        testsupport::ResetMapForTest();
        manager = Layout::LayoutManager::Create();
        rig.Build(kTV, testsupport::SurveyCameraTVPanes());
        testsupport::GiveTextureSlots(TVLayout(), testsupport::SurveyDigitPanes());
        testsupport::AddResourceEntries(TVLayout(), testsupport::SurveyDigitEntries(), &texture.texture);
        rig.Build(kMap, testsupport::SurveyCameraSubPanes());
        testsupport::GiveTextureSlots(MapLayout(), testsupport::SurveyCameraIconPanes());
        testsupport::AddResourceEntries(MapLayout(), {"camera_on", "camera_off"}, &texture.texture);
    }
    void TearDown() override
    {
        testsupport::ClearAssignedTextures(TVLayout(), testsupport::SurveyDigitPanes());
        testsupport::ClearAssignedTextures(MapLayout(), testsupport::SurveyCameraIconPanes());
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        testsupport::ResetMapForTest();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        LayoutLoaderFixture::TearDown();
    }

    qmgl::scl::CLayout* TVLayout() { return rig.Instance(kTV)->GetLayout(); }
    qmgl::scl::CLayout* MapLayout() { return rig.Instance(kMap)->GetLayout(); }
    // Kind 37 loaded through the manager (no file: an empty instance)
    // with the built TV panes put into its instance, its placeholder at a
    // known scale; the manager's TV object set up on them.
    Layout::LayoutSurveCameraTV* LoadTV()
    {
        manager->RequestLoad(Layout::LayoutSurveCameraTV::kKind, false);
        manager->Update();
        LoadAndSetUp();
        Layout::LayoutSurveCameraTV* tv = Layout::GetSurveyCameraTVLayout();
        if (tv == nullptr)
            return nullptr;
        qmgl::scl::CLayout* layout = rig.builder.Build(testsupport::SurveyCameraTVPanes());
        layout->FindPane("Null_survey_camera_sub")
            ->SetScale(testsupport::kSurveyPlaceholderScale, testsupport::kSurveyPlaceholderScale);
        tv->GetLayoutInstance()->SetLayout(layout);
        tv->Setup();
        return tv;
    }
    // The pane's texture slot holds the dictionary entry `entry`.
    static bool HasPicture(qmgl::scl::CLayout* layout, const char* pane, const char* entry)
    {
        const qmgl::scl::S_RESOURCE_VALUE* assigned = testsupport::AssignedTexture(layout, pane);
        return assigned != nullptr && assigned == layout->FindResource(entry);
    }
    std::u16string Text(int32_t index, const char* pane) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, index));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }

    Layout::LayoutManager* manager = nullptr;
    scltest::FakeTexture texture{8, 8};
    layouttest::ScreenLayoutRig rig;
};

}  // namespace surveytest
