// The sound track layout tests' world: the game sound booted with scripted
// players in both channels of the BGM stream control, the art book
// messages ("m<id>" for ids 20000-20499), the scripted pad, the screen
// (kind 160 with its list and scroll parts), the notice (162) and the
// caption (153) built in memory, and a settable clock in seconds.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/dab_sound_track_notice_layout.h"
#include "layout/art_book/dab_caption_layout.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/bgm_test_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/art_book_layout_builder.h"
#include "support/layout/art_book_sound_layout_builder.h"
#include "support/layout/art_book_sound_players.h"
#include "support/layout/fmsg_writer.h"

namespace soundtracktest {

using Layout::DABSoundTrackBaseLayout;

// The rig's instances.
constexpr int32_t kMainLayout = 0;
constexpr int32_t kListLayout = 1;
constexpr int32_t kNoticeLayout = 4;
constexpr int32_t kCaptionLayout = 5;
constexpr int32_t kArtBookMessageCount = 500;
constexpr int32_t kNoticeAction = 15;

inline std::u16string MessageText(int32_t id)
{
    std::u16string text = u"m";
    for (char c : std::to_string(id))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

class SoundTrackRig : public soundtest::BgmRig<soundtest::GameSoundFixture> {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        StartBgm();
        music.Attach(control->GetChannel(0), &players[0], control->GetChannel(1), &players[1]);
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < kArtBookMessageCount; ++i)
            texts.push_back(MessageText(20000 + i));
        temp.Write("text/c20.fmsg", testsupport::BuildFmsg(texts));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/c20.fmsg");
        LoadAll();
        pad.Start(context);

        rig.Build(kMainLayout, testsupport::ArtBookSoundTrackPanes(), testsupport::ArtBookSoundTrackAnimations());
        rig.Build(kListLayout, testsupport::ArtBookSoundListPanes(), testsupport::ArtBookSoundListAnimations());
        rig.Build(2, testsupport::ScrollFramePartPanes(), testsupport::ScrollPartAnimations());
        rig.Build(3, testsupport::ScrollThumbPartPanes(), testsupport::ScrollPartAnimations());
        rig.Build(kNoticeLayout, testsupport::ArtBookNoticePanes(), testsupport::ArtBookNoticeAnimations());
        rig.Build(kCaptionLayout, testsupport::ArtBookCaptionPanes(), testsupport::ArtBookCaptionAnimations());
        caption = std::make_unique<Layout::DABCaptionLayout>(rig.Instance(kCaptionLayout));
        caption->Setup();
        Layout::DABCaptionLayout::Install(caption.get());
        notice = std::make_unique<Layout::DABSoundTrackNoticeLayout>(rig.Instance(kNoticeLayout));
        notice->Setup();
        Layout::DABSoundTrackNoticeLayout::Install(notice.get());
    }
    void TearDown() override
    {
        track.reset();
        Layout::DABSoundTrackNoticeLayout::Install(nullptr);
        notice.reset();
        Layout::DABCaptionLayout::Install(nullptr);
        caption.reset();
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        StopBgm();
        GameSoundFixture::TearDown();
    }

    // The screen on the manager's chapter, set up (on the sound system's
    // channels) at Now `at`.
    void MakeTrack(int32_t chapter = 0, double at = 100.0)
    {
        now = at;
        Layout::DigitalArtBookManager::GetInstance()->chapter = chapter;
        track = std::make_unique<DABSoundTrackBaseLayout>(rig.Instance(kMainLayout));
        for (int32_t part : {161, 134, 135})
            track->SetPartSlot(Layout::LayoutManager::FindVariantIndex(DABSoundTrackBaseLayout::kKind, part),
                               rig.Instance(part == 161 ? kListLayout : part == 134 ? 2 : 3));
        track->SetClock([](const void* clock) { return *static_cast<const double*>(clock); }, &now);
        track->Setup();
    }
    // Opens the screen and steps until it is active.
    void OpenScreen()
    {
        track->Open();
        for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
            Update();
        ASSERT_EQ(track->GetState(), DABSoundTrackBaseLayout::kActive);
    }
    // One update step of the player and the notice, with `buttons` held.
    void Update(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        track->Update();
        notice->Update();
    }
    void UpdateAt(double at, uint16_t buttons = 0)
    {
        now = at;
        Update(buttons);
    }
    uint16_t NoticeKey() { return pad.ButtonOf(kNoticeAction); }

    std::vector<int32_t> TakeSounds()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.instance != nullptr)
                ids.push_back(slot.instance->id);
        }
        Se().StopSeByKey(0, 0);
        Effects()->Update(1.0f);  // past every cool-down
        return ids;
    }
    std::u16string TextOf(const char* pane, int32_t layout = kMainLayout) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, layout));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    // The text of a list row (part instances 2-9 of the list layout).
    std::u16string RowText(int32_t row) const
    {
        return TextOf(Layout::MakePartName(row + 2, "text_listname").c_str(), kListLayout);
    }
    // The speed of a name's ticker; -1 when it has none.
    float ScrollSpeed(const char* pane, int32_t layout) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, layout));
        return box != nullptr && box->GetScroller() != nullptr ? box->GetScroller()->GetSpeed() : -1.0f;
    }
    // The animation the handle plays or last played, or "".
    static std::string AnimationOf(const Layout::LayoutObject& handle)
    {
        const qmgl::scl::CAnimation* animation = handle.GetCurrentAnimation();
        return animation != nullptr && animation->GetResource() != nullptr ? animation->GetResource()->GetName()
                                                                           : "";
    }
    std::u16string CaptionText() const { return TextOf("caption_text", kCaptionLayout); }
    // The guide as message ids and blanks ("m20019m20008 ...").
    static std::u16string Guide(const std::vector<int32_t>& ids)
    {
        std::u16string text;
        for (int32_t id : ids)
            text += id < 0 ? u" " : MessageText(id);
        return text;
    }

    double now = 0.0;
    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    testsupport::ArtBookSoundPlayers music;
    std::unique_ptr<Layout::DABCaptionLayout> caption;
    std::unique_ptr<Layout::DABSoundTrackNoticeLayout> notice;
    std::unique_ptr<DABSoundTrackBaseLayout> track;
};

}  // namespace soundtracktest
