// The photo-mode menu's rig over the photo-mode layout rig: the settings
// panel and the key guide given every pane the menu writes (texts, covers,
// the frame picture, the twelve guide rows) and every animation it plays,
// message files whose every text is its own id, and a scripted pad (presses,
// repeat pulses, input device 0) that hears the menu's sounds.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/photo_mode/photo_mode_io.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/message/msg_manager.h"
#include "layout/photo/photo_mode_layout_common.h"
#include "prg/game/photo_mode/photo_mode_rig.h"
#include "prg/game/photo_mode/photo_mode_scripted_io.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"

namespace phototest {

inline std::string RowName(const char* format, int32_t row)
{
    char name[40];
    std::snprintf(name, sizeof(name), format, row);
    return name;
}

class PhotoModeMenuRig : public PhotoModeLayoutRig {
protected:
    void SetUp() override
    {
        PhotoModeLayoutRig::SetUp();
        Game::PhotoMode::SetPhotoModeIo(&io);
        DressFully(Layout::GetPhotoModeSetting(), MenuSettingPanes(), MenuSettingAnimations());
        DressFully(Layout::GetPhotoModeKey(), MenuKeyPanes(), {"IN", "OUT", "win_size_1_11"});
        LoadMessages();
    }
    void TearDown() override
    {
        Game::PhotoMode::SetPhotoModeIo(nullptr);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        PhotoModeLayoutRig::TearDown();
    }

    // The text of a text pane; "<null>" without pane or text.
    static std::u16string Text(Layout::LayoutBase* layout, const std::string& name)
    {
        const qmgl::scl::CLayout* tree = layout != nullptr ? layout->GetLayoutInstance()->GetLayout() : nullptr;
        const auto* box =
            tree != nullptr ? static_cast<const qmgl::scl::CTextBoxPane*>(tree->FindPane(name.c_str())) : nullptr;
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    static std::u16string Message(int32_t id)
    {
        const std::string plain = std::to_string(id);
        return std::u16string(plain.begin(), plain.end());
    }
    // Steps the settings panel's animations (the panel itself waits for its
    // texture list) until nothing of `names` plays, at most `frames` frames.
    static void FinishAnimations(const std::vector<const char*>& names, int32_t frames = 1000)
    {
        Layout::LayoutBase* setting = Layout::GetPhotoModeSetting();
        for (int32_t i = 0; i < frames; ++i) {
            bool any = false;
            for (const char* name : names)
                any = any || Playing(setting, name);
            if (!any)
                return;
            Layout::StepPhotoModeLayout(setting->GetLayoutInstance());
        }
        ADD_FAILURE() << "still playing after " << frames << " frames";
    }

    // Panes of the settings panel: the camera page's texts and covers, the
    // frame picture, the character pages' texts, and the rig's page panes.
    static testsupport::PaneSpec MenuSettingPanes()
    {
        using testsupport::MakePane;
        testsupport::PaneSpec root = testsupport::PhotoSettingPanes();
        for (const std::string& name : SettingPaneNames())
            if (name != "frame")
                root.children.push_back(MakePane(name.c_str(), testsupport::kHudNullPane, 10, 10));
        testsupport::PaneSpec frame = MakePane("frame", testsupport::kHudNullPane, 1280, 720);
        frame.children = {MakePane("frame_00", testsupport::kHudPicturePane, 1280, 720)};
        root.children.push_back(frame);
        std::vector<std::string> texts;
        for (int32_t row = 0; row < 6; ++row)
            for (const char* column : {"00", "01"})
                texts.push_back(RowName("text_camera_%02d_", row) + column);
        for (const char* name :
             {"text_npc_head_00_00", "text_chara_00_00", "text_chara_00_01", "text_chara_01_00", "text_chara_01_01",
              "text_chara_02_00", "text_chara_02_01", "text_chara_00_00_list4", "text_chara_00_01_list4",
              "text_chara_01_00_list4", "text_chara_01_01_list4", "text_chara_02_00_list4", "text_chara_02_01_list4",
              "text_chara_03_00_list4", "text_chara_03_01_list4"})
            texts.push_back(name);
        for (int32_t row = 0; row < 5; ++row) {
            texts.push_back(RowName("text_npc_%02d_00", row));
            texts.push_back(RowName("text_npc_%02d_01", row));
        }
        for (int32_t row = 0; row < 8; ++row)
            texts.push_back(RowName("text_npc_nocost_%02d_01", row));
        for (const std::string& name : texts)
            root.children.push_back(MakePane(name, testsupport::kHudTextPane, 200, 30));
        for (const char* name : {"No_Select_Win_camera_03", "No_Select_Win_camera_04"})
            root.children.push_back(MakePane(name, testsupport::kHudPicturePane, 400, 30));
        return root;
    }
    static std::vector<std::string> MenuSettingAnimations()
    {
        std::vector<std::string> names = {"IN",
                                          "OUT",
                                          "setting_camera_FI",
                                          "setting_camera_FO",
                                          "list_npc_FI",
                                          "list_npc_FO",
                                          "camera_cursor_LOOP",
                                          "camera_cursor_POS",
                                          "camera_gauge_03",
                                          "camera_gauge_04"};
        for (int32_t row = 0; row < 6; ++row)
            for (const char* side : {"l", "r"})
                names.push_back(RowName((std::string("camera_arrow_") + side + "_%02d").c_str(), row));
        return names;
    }
    // The key guide: rows "00"-"11", each holding its text "text_NN".
    static testsupport::PaneSpec MenuKeyPanes()
    {
        testsupport::PaneSpec root = testsupport::PhotoKeyPanes();
        for (int32_t row = 0; row < 12; ++row) {
            testsupport::PaneSpec line = testsupport::MakePane(RowName("%02d", row), testsupport::kHudNullPane, 600, 40);
            line.children = {testsupport::MakePane(RowName("text_%02d", row), testsupport::kHudTextPane, 600, 40)};
            root.children.push_back(line);
        }
        return root;
    }

    ScriptedMenuIo io;

private:
    void DressFully(Layout::LayoutBase* layout, const testsupport::PaneSpec& root,
                    const std::vector<std::string>& names)
    {
        ASSERT_NE(layout, nullptr);
        qmgl::scl::CLayout* tree = builder.Build(root, {}, testsupport::PhotoAnimations(names));
        ASSERT_NE(tree, nullptr);
        layout->GetLayoutInstance()->SetLayout(tree);
    }
    // Slots 0 (the glyphs), 19 (photo mode) and 21 (the key glyphs): every
    // text is its id in decimal.
    void LoadMessages()
    {
        for (int32_t slot : {0, 19, 21}) {
            std::vector<std::u16string> texts;
            for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i)
                texts.push_back(Message(slot * Message::kMessageIdsPerSlot + i));
            const std::string name = "text/photo" + std::to_string(slot) + ".fmsg";
            temp.Write(name, testsupport::BuildFmsg(texts));
            Message::MsgManager::GetInstance()->LoadFile(slot, ("RES:/" + name).c_str());
        }
        LoadAll();
    }
};

}  // namespace phototest
