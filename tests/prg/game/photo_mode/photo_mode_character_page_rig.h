// The character pages' rig: the photo-mode layouts with a settings panel
// that holds every pane and animation the pages use (value texts, covers,
// the NPC list and choice rows, the slides, cursors and arrows), message
// file 19 whose entry for message 19000 + n reads "m<19000 + n>", a
// scripted pad and the common message window.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/photo_mode/photo_mode_io.h"
#include "system/singleton_ptr.h"
#include "layout/common/layout_common_window.h"
#include "layout/message/msg_manager.h"
#include "prg/game/photo_mode/photo_mode_rig.h"
#include "prg/game/photo_mode/photo_mode_scripted_io.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"

namespace phototest {

class CharacterPageRig : public PhotoModeLayoutRig {
protected:
    static constexpr int32_t kMessageFile = 19;
    static constexpr int32_t kFirstMessage = 19000;
    static constexpr int32_t kMessageCount = 300;

    void SetUp() override
    {
        PhotoModeLayoutRig::SetUp();
        std::vector<std::u16string> texts;
        for (int32_t n = 0; n < kMessageCount; ++n)
            texts.push_back(Utf16("m" + std::to_string(kFirstMessage + n)));
        temp.Write("text/m19.fmsg", testsupport::BuildFmsg(texts));
        Message::MsgManager::GetInstance()->LoadFile(kMessageFile, "RES:/text/m19.fmsg");
        LoadAll();
        std::vector<testsupport::AnimationSpec> animations = testsupport::PhotoAnimations(PageAnimations());
        for (const char* slide : kSlideAnimations)
            animations.push_back(testsupport::AnimationSpec{slide, 0, kSlideFrames, 0, {}});
        qmgl::scl::CLayout* tree = builder.Build(PagePanes(), {}, animations);
        ASSERT_NE(tree, nullptr);
        Layout::GetPhotoModeSetting()->GetLayoutInstance()->SetLayout(tree);
        Game::PhotoMode::SetPhotoModeIo(&io);
        Layout::SetCommonWindow(&window);
    }
    void TearDown() override
    {
        Layout::SetCommonWindow(nullptr);
        Game::PhotoMode::SetPhotoModeIo(nullptr);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        PhotoModeLayoutRig::TearDown();
    }

    static std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    // What the message id reads as in the rig's file.
    static std::u16string Message(int32_t id) { return Utf16("m" + std::to_string(id)); }
    static std::u16string Number(int32_t n) { return Utf16(std::to_string(n)); }
    static std::string Name(const char* pattern, int32_t n)
    {
        char name[64];
        std::snprintf(name, sizeof(name), pattern, n);
        return name;
    }
    Layout::PhotoModeSettingLayout* Setting() const { return Layout::GetPhotoModeSetting(); }
    std::u16string TextOf(const std::string& pane) const
    {
        const qmgl::scl::CPane* found = Setting()->GetLayoutInstance()->GetLayout()->FindPane(pane.c_str());
        const char16_t* text =
            found != nullptr ? static_cast<const qmgl::scl::CTextBoxPane*>(found)->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    bool Shown(const std::string& pane) const { return PaneShown(Setting(), pane.c_str()); }
    bool PlayingOnPanel(const char* name) const { return Playing(Setting(), name); }
    // One frame of the panel's animations.
    void AdvancePanel() const { Setting()->GetLayoutInstance()->AdvanceFrame(); }
    // Until no slide plays (at most a few hundred frames).
    void SettleSlides() const
    {
        for (int32_t frame = 0; frame < 400; ++frame) {
            bool playing = false;
            for (const char* slide : kSlideAnimations)
                playing = playing || PlayingOnPanel(slide);
            if (!playing)
                return;
            AdvancePanel();
        }
        ADD_FAILURE() << "a slide still plays";
    }
    void TakeSounds(const std::vector<int32_t>& expected, const char* what)
    {
        EXPECT_EQ(io.sounds, expected) << what;
        io.sounds.clear();
    }

    ScriptedMenuIo io;
    Layout::LayoutCommonWindow window{nullptr};

private:
    // The slides between the sub-pages, short so that tests wait little.
    static constexpr uint16_t kSlideFrames = 4;
    static constexpr const char* kSlideAnimations[] = {
        "setting_chara_FI",    "setting_chara_FO", "setting_chara_FI_list4", "setting_chara_FO_list4",
        "list_npc_FI",         "list_npc_FO",      "list_npc_nocost_FI",     "list_npc_nocost_FO"};

    static void AddTexts(testsupport::PaneSpec& root, const char* pattern, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            root.children.push_back(testsupport::MakePane(Name(pattern, i), testsupport::kHudTextPane, 100, 20));
    }
    static void AddCovers(testsupport::PaneSpec& root, const char* pattern, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            root.children.push_back(testsupport::MakePane(Name(pattern, i), testsupport::kHudPicturePane, 100, 20));
    }
    static testsupport::PaneSpec PagePanes()
    {
        testsupport::PaneSpec root = testsupport::PhotoSettingPanes();
        for (const char* name : {"frame", "setting_camera", "setting_chara", "setting_chara_list4", "list_npc",
                                 "list_pc"})
            root.children.push_back(testsupport::MakePane(name, testsupport::kHudNullPane, 10, 10));
        for (const char* name : {"text_charaname", "text_npc_head_num_00", "text_npc_head_num_02"})
            root.children.push_back(testsupport::MakePane(name, testsupport::kHudTextPane, 100, 20));
        AddTexts(root, "text_chara_%02d_01", 3);
        AddCovers(root, "No_Select_Win_chara_%02d", 3);
        AddTexts(root, "text_chara_%02d_01_list4", 4);
        AddCovers(root, "No_Select_Win_chara_list4_%02d", 4);
        AddTexts(root, "text_npc_%02d_00", 5);
        AddTexts(root, "text_npc_%02d_01", 5);
        AddTexts(root, "text_npc_num_%02d", 5);
        AddCovers(root, "No_Select_Win_npc_%02d", 5);
        AddTexts(root, "text_npc_nocost_%02d", 8);
        AddTexts(root, "text_npc_nocost_%02d_01", 8);
        AddTexts(root, "text_npc_num_nocost_%02d", 8);
        AddCovers(root, "No_Select_Win_npc_nocost_%02d", 8);
        return root;
    }
    static std::vector<std::string> PageAnimations()
    {
        std::vector<std::string> names = {"IN", "OUT", "npc_cursor_POS", "npc_cursor_LOOP", "chara_cursor_POS",
                                          "chara_cursor_LOOP", "chara_cursor_POS_list4", "chara_cursor_LOOP_list4",
                                          "cursor_pos_npc_nocost"};
        for (const char* side : {"l", "r"})
            for (int32_t row = 0; row < 4; ++row) {
                names.push_back(std::string("chara_arrow_") + side + Name("_%02d", row));
                names.push_back(std::string("chara_arrow_") + side + Name("_%02d", row) + "_list4");
            }
        return names;
    }
};

}  // namespace phototest
