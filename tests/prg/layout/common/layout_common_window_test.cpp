// The common message window over layouts built in memory, real message
// files, the scripted pad and the game sound: the four window types, the
// cursor and its sounds, the layout of the frames and parts by line count
// and choices, the hold timer, suspend and resume, labels and the backdrop,
// and the line count that stops at the end of the text.
#include "layout/common/layout_common_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/fmsg_writer.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace {

using Layout::LayoutCommonWindow;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using layouttest::kWindowPane;
using testsupport::MakePane;
using testsupport::PaneSpec;

// Message ids of the test's own file (slot 20).
enum : int32_t {
    kSaveQuestion = 20000,
    kFourLines,
    kCountFormat,
    kEndsInSequence,
    kThreeFeeds,  // stored right after kEndsInSequence
    kSequenceWithFeed,
    kChoiceA,
    kChoiceB,
    kChoiceC,
};

constexpr uint16_t kWindowInFrames = 2;
constexpr uint16_t kWindowOutFrames = 2;

std::vector<std::u16string> NumberedTexts(int32_t count, const char16_t* prefix)
{
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < count; ++i) {
        std::u16string text = prefix;
        for (char c : std::to_string(i))
            text.push_back(static_cast<char16_t>(c));
        texts.push_back(text);
    }
    return texts;
}

PaneSpec WindowTree()
{
    PaneSpec textRoot = MakePane("Text_prg", kNullPane);
    textRoot.children = {MakePane("Text", kTextPane, 1400, 300)};
    PaneSpec okRoot = MakePane("ok_prg", kNullPane);
    okRoot.children = {MakePane("ok", kTextPane, 200, 40)};
    PaneSpec root = MakePane("root", kNullPane, 1280, 720);
    root.children = {textRoot,
                     okRoot,
                     MakePane("caption", kTextPane, 200, 40),
                     MakePane("Window_00", kWindowPane, 1496, 340),
                     MakePane("Window_01", kWindowPane, 732, 472),
                     MakePane("Preset_cmn_window_yesno_parts_0001", kNullPane, 10, 10, -200.0f, 100.0f),
                     MakePane("Preset_cmn_window_yesno_parts_0002", kNullPane, 10, 10, 200.0f, 100.0f),
                     MakePane("Preset_cmn_window_select_parts_0001", kNullPane),
                     MakePane("Preset_cmn_window_select_parts_0002", kNullPane),
                     MakePane("Preset_cmn_window_select_parts_0003", kNullPane)};
    return root;
}

PaneSpec PartTree(const char* source, const char* cursor, const char* label)
{
    PaneSpec part = MakePane(source, kNullPane);
    part.children = {MakePane(cursor, kPicturePane), MakePane(label, kTextPane, 200, 40)};
    PaneSpec root = MakePane("root", kNullPane, 1280, 720);
    root.children = {part};
    return root;
}

class LayoutCommonWindowTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        temp.Write("text/c0.fmsg", testsupport::BuildFmsg([] {
                       std::vector<std::u16string> texts = NumberedTexts(317, u"t");
                       texts[314] = u"Yes";
                       texts[315] = u"No";
                       texts[316] = u"OK";
                       return texts;
                   }()));
        temp.Write("text/c21.fmsg", testsupport::BuildFmsg(NumberedTexts(26, u"label")));
        temp.Write("text/c20.fmsg", testsupport::BuildFmsg({u"Save?", u"a\nb\nc\nd", u"Count %d", u"one^00~ab",
                                                            u"~\n\n\n", u"x^00~a\nb~y\nz", u"A", u"B", u"C"}));
        Message::MsgManager* messages = Message::MsgManager::GetInstance();
        messages->LoadFile(0, "RES:/text/c0.fmsg");
        messages->LoadFile(21, "RES:/text/c21.fmsg");
        messages->LoadFile(20, "RES:/text/c20.fmsg");
        LoadAll();

        pad.Start(context);

        rig.Build(0, WindowTree(),
                  {layouttest::Animation("IN", kWindowInFrames), layouttest::Animation("LOOP", 30, true),
                   layouttest::Animation("OUT", kWindowOutFrames)});
        rig.Build(1, MakePane("root", kNullPane, 1280, 720),
                  {layouttest::Animation("IN", 2), layouttest::Animation("OUT", 2)});
        rig.Build(2, PartTree("CURSOR_SELECT_prg", "cursor_select", "select_01"),
                  {layouttest::Animation("IN_CURSOR_select", 2), layouttest::Animation("IN_OUT_select", 2)});
        rig.Build(3, PartTree("CURSOR_YESNO_prg", "cursor_yesno", "yes"),
                  {layouttest::Animation("IN_CURSOR_yesno", 2), layouttest::Animation("IN_OUT_yesno", 2)});
        window = std::make_unique<LayoutCommonWindow>(rig.Instance(0));
        // Kind 4's part list: 144 black screen, 149 choices, 151 yes/no.
        window->SetPartSlot(0, rig.Instance(1));
        window->SetPartSlot(1, rig.Instance(2));
        window->SetPartSlot(2, rig.Instance(3));
        window->Setup();
    }
    void TearDown() override
    {
        window.reset();
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }

    // One input frame with `buttons` held, then one window step.
    void Step(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        window->Update();
    }
    uint16_t ButtonOf(int32_t action) { return pad.ButtonOf(action); }
    // Steps until the window waits for input ("IN" has ended).
    void OpenFully()
    {
        for (int32_t i = 0; i < 100 && window->GetState() == LayoutCommonWindow::kOpening; ++i)
            Step();
        ASSERT_EQ(window->GetState(), LayoutCommonWindow::kWaiting);
    }
    // Steps until closed; the count.
    int32_t StepsToClose(uint16_t buttons = 0)
    {
        int32_t steps = 0;
        while (window->IsOpen() && steps < 500) {
            Step(buttons);
            ++steps;
        }
        return steps;
    }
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
    std::u16string TextOf(const char* pane, int32_t index = 0) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, index));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    int32_t RootY(const char* part, int32_t index, int32_t layout) const
    {
        const std::string name = Layout::MakePartName(index, part) + "_RootNull";
        const qmgl::scl::CPane* root = rig.Pane(name.c_str(), layout);
        return root != nullptr ? static_cast<int32_t>(root->GetTranslation().y) : -9999;
    }
    int32_t WindowHeight(const char* pane)
    {
        Layout::LayoutObject main;
        main.Setup(rig.Instance(0), nullptr, Layout::kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
        return main.GetPaneHeight(pane);
    }

    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutCommonWindow> window;
};

TEST_F(LayoutCommonWindowTest, AYesNoQuestionWaitsForItsEntryThenDecidesOrCancels)
{
    const uint16_t decide = ButtonOf(40);
    const uint16_t cancel = ButtonOf(41);
    struct Case {
        const char* name;
        uint16_t button;
        std::vector<int32_t> sounds;
    };
    for (const Case& c : {Case{"decide", decide, {385}}, Case{"cancel", cancel, {386}}}) {
        window->Open(kSaveQuestion, 0x20003, -1, 0, -1, -1, -1, {});
        EXPECT_EQ(window->GetCursor(), 1) << c.name << ": \"no\" preselected";
        EXPECT_EQ(window->GetItemCount(), 2);
        EXPECT_EQ(TextOf("Text"), u"Save?");
        EXPECT_EQ(TextOf("00_yes", 3), u"Yes");
        EXPECT_EQ(TextOf("01_yes", 3), u"No");
        EXPECT_FALSE(rig.Visible("00_cursor_yesno", 3));
        EXPECT_TRUE(rig.Visible("01_cursor_yesno", 3));
        // Held through the entry: no input is read until "IN" has ended.
        for (int32_t i = 0; i < layouttest::AdvancesToEnd(kWindowInFrames); ++i) {
            Step(c.button);
            ASSERT_EQ(window->GetState(), LayoutCommonWindow::kOpening) << c.name;
        }
        Step(c.button);  // "IN" found over: waiting, input read from the next step
        ASSERT_EQ(window->GetState(), LayoutCommonWindow::kWaiting);
        Step(0);
        EXPECT_TRUE(TakeSounds().empty()) << c.name << ": the held button was never read";
        Step(c.button);
        EXPECT_EQ(window->GetState(), LayoutCommonWindow::kCloseRequested) << c.name;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
        EXPECT_GT(StepsToClose(), 0);
        EXPECT_FALSE(window->firstResult) << c.name;
        EXPECT_TRUE(window->secondResult) << c.name;
        EXPECT_FALSE(window->IsOpen());
    }
}

TEST_F(LayoutCommonWindowTest, TheYesNoCursorMovesWithinItsItemsWithSound)
{
    const uint16_t left = ButtonOf(11);
    const uint16_t right = ButtonOf(12);
    window->Open(kSaveQuestion, 3, -1, 0, -1, -1, -1, {});
    OpenFully();
    TakeSounds();
    Step(left);
    EXPECT_EQ(window->GetCursor(), 0);
    EXPECT_TRUE(TakeSounds().empty()) << "clamped on item 0: no sound";
    Step(0);
    Step(right);
    EXPECT_EQ(window->GetCursor(), 1);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({384}));
    EXPECT_TRUE(rig.Visible("01_cursor_yesno", 3));
    EXPECT_FALSE(rig.Visible("00_cursor_yesno", 3));
}

TEST_F(LayoutCommonWindowTest, ChoicesLayOutTheirItemsAndTheThirdSetsOnlyItsFlag)
{
    window->Open(kSaveQuestion, 4, -1, 0, kChoiceA, -1, -1, {});
    const int32_t oneChoice = WindowHeight("Window_00");
    window->Open(kSaveQuestion, 4, -1, 0, kChoiceA, kChoiceB, -1, {});
    EXPECT_EQ(window->GetItemCount(), 2);
    EXPECT_EQ(RootY("CURSOR_SELECT_prg", 0, 2), 37);
    EXPECT_EQ(RootY("CURSOR_SELECT_prg", 1, 2), 37);
    EXPECT_FALSE(rig.Visible("02_CURSOR_SELECT_prg_RootNull", 2)) << "the third part stays hidden";
    EXPECT_EQ(TextOf("01_select_01", 2), u"B");
    EXPECT_EQ(WindowHeight("Window_00"), oneChoice + 75);
    EXPECT_EQ(WindowHeight("Window_00"), 340 + 75);
    EXPECT_EQ(WindowHeight("Window_01"), 472 + 75);

    const uint16_t down = ButtonOf(10);
    const uint16_t decide = ButtonOf(40);
    window->Open(kSaveQuestion, 4, -1, 0, kChoiceA, kChoiceB, kChoiceC, {});
    OpenFully();
    for (int32_t i = 0; i < 2; ++i) {
        Step(down);
        Step(0);
    }
    EXPECT_EQ(window->GetCursor(), 2);
    Step(decide);
    StepsToClose();
    EXPECT_FALSE(window->firstResult);
    EXPECT_FALSE(window->secondResult);
    EXPECT_TRUE(window->thirdResult);
}

TEST_F(LayoutCommonWindowTest, AFourLineOkWindowMovesItsButtonAndGrowsItsFrames)
{
    window->Open(kFourLines, 2, -1, 0, -1, -1, -1, {});
    EXPECT_EQ(window->CountMessageLines(), 4);
    EXPECT_TRUE(rig.Visible("ok"));
    EXPECT_EQ(TextOf("ok"), u"OK");
    EXPECT_EQ(static_cast<int32_t>(rig.Pane("ok_prg")->GetTranslation().y), -24);
    EXPECT_EQ(WindowHeight("Window_00"), 388);
    EXPECT_EQ(WindowHeight("Window_01"), 520);
}

TEST_F(LayoutCommonWindowTest, AHeldMessageClosesAfterItsHoldTimeOrAtOnceWhenForced)
{
    struct Case {
        bool immediately;
        int32_t stepsAfterEntry;  // until the close is requested
    };
    for (const Case& c : {Case{false, 60}, Case{true, 1}}) {
        window->Open(kSaveQuestion, 1, -1, 60, -1, -1, -1, {});
        Step();
        window->Close(c.immediately);
        int32_t steps = 1;
        while (window->GetState() == LayoutCommonWindow::kOpening) {
            Step();
            ++steps;
        }
        if (c.immediately) {
            EXPECT_EQ(steps, 1) << "no waiting for the entry";
            ASSERT_EQ(window->GetState(), LayoutCommonWindow::kCloseRequested);
            Step();
            EXPECT_EQ(window->GetState(), LayoutCommonWindow::kClosing) << "started on the next step";
            StepsToClose();
            continue;
        }
        ASSERT_EQ(steps, layouttest::AdvancesToEnd(kWindowInFrames) + 1);
        int32_t waited = 0;
        while (window->GetState() == LayoutCommonWindow::kWaiting && waited < 200) {
            Step(ButtonOf(40));
            ++waited;
        }
        EXPECT_EQ(waited, c.stepsAfterEntry) << "a plain message ignores every button";
        EXPECT_EQ(window->GetState(), LayoutCommonWindow::kCloseRequested);
        StepsToClose();
    }
}

TEST_F(LayoutCommonWindowTest, AResumedWindowKeepsItsCursorAndReadsNoArguments)
{
    const uint16_t right = ButtonOf(12);
    window->Open(kCountFormat, 3, -1, 0, -1, -1, -1, {int32_t{7}});
    EXPECT_EQ(TextOf("Text"), u"Count 7");
    OpenFully();
    Step(right);
    ASSERT_EQ(window->GetCursor(), 1);
    window->Suspend();
    EXPECT_EQ(window->GetState(), LayoutCommonWindow::kCloseRequested);
    StepsToClose();
    window->Resume();
    EXPECT_EQ(window->GetState(), LayoutCommonWindow::kOpening);
    EXPECT_EQ(window->GetCursor(), 1);
    EXPECT_TRUE(rig.Visible("01_cursor_yesno", 3));
    EXPECT_EQ(TextOf("Text"), u"Count ") << "a missing argument prints nothing";
    window->Resume();  // the saved window was used up
    EXPECT_EQ(window->GetState(), LayoutCommonWindow::kOpening);
}

TEST_F(LayoutCommonWindowTest, LabelSetsAndTheBackdrop)
{
    window->OpenLabeled(2, kSaveQuestion, 3, -1, 0, -1, -1, -1, {});
    EXPECT_EQ(TextOf("00_yes", 3), u"label18");
    EXPECT_EQ(TextOf("01_yes", 3), u"label19");
    window->OpenLabeled(6, kSaveQuestion, 3, -1, 0, -1, -1, -1, {});
    EXPECT_EQ(TextOf("00_yes", 3), u"label18") << "set 6 leaves the labels";

    EXPECT_TRUE(rig.Visible("root", 1));
    EXPECT_TRUE(rig.Playing("IN", 1)) << "the black screen comes in with the window";
    window->Close(true);
    StepsToClose();
    ASSERT_FALSE(rig.Playing("OUT", 1));
    window->noBackdrop = true;
    window->Open(kSaveQuestion, 1, -1, 0, -1, -1, -1, {});
    EXPECT_FALSE(rig.Visible("root", 1));
    EXPECT_FALSE(rig.Playing("IN", 1));
    window->Close(true);
    Step();
    EXPECT_EQ(window->GetState(), LayoutCommonWindow::kClosing);
    EXPECT_FALSE(rig.Playing("OUT", 1)) << "nothing is played on it";
}

// The loaded files are another language's: a window in a language reads
// its message from that language's own file, its labels as a label set.
TEST_F(LayoutCommonWindowTest, AWindowInALanguageReadsThatLanguagesMessage)
{
    temp.Write("text/EUfr/system2.fmsg", testsupport::BuildFmsg(NumberedTexts(26, u"fr")));
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    messages->LoadLanguageFile(2, 21010);
    LoadAll();
    ASSERT_TRUE(messages->IsLanguageFileSettled());
    window->OpenInLanguage(2, 21010, 3, -1, 0);
    EXPECT_EQ(TextOf("Text"), u"fr10");
    EXPECT_EQ(TextOf("00_yes", 3), u"label18") << "label set 2";
    EXPECT_EQ(TextOf("01_yes", 3), u"label19");
    window->Close(true);
    StepsToClose();
    // No file of language 3: the loaded message.
    window->OpenInLanguage(3, 21011, 3, -1, 0);
    EXPECT_EQ(TextOf("Text"), u"label11");
    window->Close(true);
    StepsToClose();
    messages->ReleaseLanguageFile();
}

TEST_F(LayoutCommonWindowTest, TheArtBookWindowMakesItsAnimationsWhenFirstPlayed)
{
    EXPECT_NE(rig.FindAnimation("00_IN_OUT_yesno", 3), nullptr) << "the common window prepares them";
    window.reset();
    rig.ReleaseAll();
    rig.Build(0, WindowTree(), {layouttest::Animation("IN", kWindowInFrames), layouttest::Animation("OUT", 2)});
    rig.Build(3, PartTree("CURSOR_YESNO_prg", "cursor_yesno", "yes"),
              {layouttest::Animation("IN_CURSOR_yesno", 2), layouttest::Animation("IN_OUT_yesno", 2)});
    // Kind 5's part list keeps kind 4's order: 145, 150, 152.
    Layout::LayoutCommonWindowDAB art(rig.Instance(0));
    art.SetPartSlot(2, rig.Instance(3));
    art.Setup();
    EXPECT_EQ(art.drawPriority, 14);
    EXPECT_EQ(rig.FindAnimation("00_IN_OUT_yesno", 3), nullptr) << "nothing prepared";
    art.Open(kSaveQuestion, 0x20003, -1, 0, -1, -1, -1, {});
    EXPECT_EQ(art.GetCursor(), 1);
    EXPECT_TRUE(rig.Visible("01_cursor_yesno", 3));
    EXPECT_NE(rig.FindAnimation("00_IN_CURSOR_yesno", 3), nullptr) << "made when played";
    art.Close(true);
    for (int32_t i = 0; i < 20 && art.IsOpen(); ++i)
        art.Update();
    EXPECT_FALSE(art.IsOpen());
    EXPECT_TRUE(art.secondResult) << "closed on item 1";
}

TEST_F(LayoutCommonWindowTest, TheLineCountStopsAtTheEndOfTheText)
{
    struct Case {
        int32_t id;
        int32_t lines;
    };
    // The parameter of "one^00~ab" runs into its terminator; the count must
    // not look for its closing '~' in the next text and count the three
    // line feeds after it.
    for (const Case& c : {Case{kEndsInSequence, 1}, Case{kSequenceWithFeed, 2}, Case{kFourLines, 4}}) {
        window->Open(c.id, 1, -1, 0, -1, -1, -1, {});
        EXPECT_EQ(window->CountMessageLines(), c.lines) << c.id;
    }
}

}  // namespace
