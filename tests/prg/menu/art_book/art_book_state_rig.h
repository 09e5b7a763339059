// The rig of the art book page tests: the menu state rig with every art
// book layout installed (the top screens and the art work layouts real, on
// layouts built in memory and stepped after the machine, the art work
// frame's page arrows authored hidden; the sound track player real on no
// instance, over two music players of its own), the art book's window
// (kind 5) stepped after the machine, the layouts the pages wait for
// loaded, and a small catalogue: category 0 has 2 pages, 1 has 3, 2 has 1
// and 3 has 2.
#pragma once
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/art_book/dab_chapter_cover_names.h"
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/dab_top_layouts.h"
#include "layout/art_book/digital_art_book_entry.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/common/layout_common_window.h"
#include "prg/layout/art_book/art_work_layout_set.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/art_book_layout_builder.h"
#include "support/layout/art_book_sound_players.h"

namespace artbooktest {

using Calls = std::vector<std::string>;

// Page 2 of category 3 has entries in cells (0,0) (1,0) (3,0) (0,1): items
// 0-3 in that order. Entry streams: category 3 page 1 item 0 plays 3300
// (3301 in the second voice language); category 0 page 1 item 1 plays 77.
inline constexpr Layout::DigitalArtBookRecord kArtBookRigRecords[] = {
    {0, 1, 0, 0, 10, 20, 1.0f, 1.0f, "a010", "", 0, 1, 20100, 0, "", -1, -1, 0, 0},
    {0, 1, 1, 0, 30, 40, 1.0f, 1.0f, "a011", "a011z", 1, 0, 0, 1, "a011h", 77, 78, 0, 0},
    {0, 2, 0, 0, 0, 0, 1.0f, 1.0f, "a020", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 0, 0, 0, 0, 1.0f, 1.0f, "b010", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 2, 0, 0, 0, 0, 1.0f, 1.0f, "b020", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 3, 0, 0, 0, 0, 1.0f, 1.0f, "b030", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {2, 1, 0, 0, 0, 0, 1.0f, 1.0f, "c010", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {3, 1, 0, 0, 5, 6, 1.0f, 1.0f, "d010", "", 0, 0, 0, 0, "", 3300, 3301, 0, 0},
    {3, 1, 1, 0, 0, 0, 1.0f, 1.0f, "d011", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {3, 2, 0, 0, 0, 0, 1.0f, 1.0f, "d020", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {3, 2, 1, 0, 0, 0, 1.0f, 1.0f, "d021", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {3, 2, 3, 0, 0, 0, 1.0f, 1.0f, "d023", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {3, 2, 0, 1, 0, 0, 1.0f, 1.0f, "d024", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
};

class ArtBookStateRig : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        BuildTopScreens();
        Layout::DABCaptionLayout::Install(&caption);
        Layout::DABTopLayout::Install(&top);
        Layout::DABChapterTopLayout::Install(&chapterTop);
        artWorkLayouts = std::make_unique<artworktest::ArtWorkLayoutSet>();
        artWorkLayouts->Build();
        for (const char* arrow : {"Null_Arrow_left", "Null_Arrow_right"})
            artWork().Pane(artworktest::kBaseInstance, arrow)->SetVisible(false);
        artWork().Install();
        soundTrack.UsePlayers(soundPlayers.Channel(0), soundPlayers.Channel(1));
        Layout::DABSoundTrackBaseLayout::Install(&soundTrack);
        dabWindow = std::make_unique<Layout::LayoutCommonWindowDAB>(nullptr);
        Layout::SetCommonWindowDAB(dabWindow.get());
        afterMachine = [this] {
            dabWindow->Update();
            StepTopScreens();
            artWork().Step();
        };
        services.setsLoaded = true;
        services.loadedKinds = {153, 160};
        Book().BuildCatalogue(kArtBookRigRecords, static_cast<int32_t>(std::size(kArtBookRigRecords)));
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        ReleaseStates();
        afterMachine = nullptr;
        Layout::SetCommonWindowDAB(nullptr);
        dabWindow.reset();
        Layout::DABCaptionLayout::Install(nullptr);
        Layout::DABTopLayout::Install(nullptr);
        Layout::DABChapterTopLayout::Install(nullptr);
        artworktest::ArtWorkLayoutSet::Uninstall();
        artWorkLayouts.reset();
        Layout::DABSoundTrackBaseLayout::Install(nullptr);
        topScreens.ReleaseAll();
        // The manager was made on the game arenas: it goes before them.
        System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        TearDownRig();
    }
    // The caption, shelf and cover on layouts of the fixture's names, set up
    // as the manager sets them up.
    void BuildTopScreens()
    {
        topScreens.Build(kCaptionScreen, testsupport::ArtBookCaptionPanes(), testsupport::ArtBookCaptionAnimations());
        topScreens.Build(kTopScreen, testsupport::ArtBookTopPanes(), testsupport::ArtBookTopAnimations());
        topScreens.Build(kCoverScreen, testsupport::ArtBookChapterCoverPanes(),
                         testsupport::ArtBookChapterCoverAnimations());
        testsupport::AddArtBookTextures(topScreens.Instance(kCoverScreen)->GetLayout(),
                                        testsupport::ArtBookChapterCoverTextures(),
                                        testsupport::ArtBookChapterCoverTexturePanes());
        caption.Setup();
        top.Setup();
        chapterTop.Setup();
    }
    void StepTopScreens()
    {
        caption.Update();
        top.Update();
        chapterTop.Update();
    }
    // Steps until the top screens are idle; false when one stays busy.
    bool SettleTopScreens()
    {
        for (int32_t i = 0; i < 4 * testsupport::kArtBookAnimationSteps; ++i) {
            if (!caption.IsBusy() && !top.IsBusy() && !chapterTop.IsBusy())
                return true;
            Step();
        }
        return false;
    }
    // The animation `name` runs on a top screen (kCaptionScreen...).
    bool TopPlays(int32_t screen, const char* name) const { return topScreens.Playing(name, screen); }
    // The chapter (0-3) whose title the cover plays, -1 for none.
    int32_t CoverTitle() const
    {
        for (int32_t chapter = 0; chapter < 4; ++chapter)
            if (TopPlays(kCoverScreen, ("TITLE_" + std::to_string(chapter + 1)).c_str()))
                return chapter;
        return -1;
    }

    // The cover picture chapter `chapter`'s main-image pane shows ("" none).
    std::string CoverPicture(int32_t chapter) const
    {
        return testsupport::ArtBookPaneTexture(
            static_cast<const qmgl::scl::CLayout*>(topScreens.LayoutOf(kCoverScreen)),
            Layout::DABCoverImagePane(chapter), testsupport::ArtBookChapterCoverTextures());
    }

    // The test's states go before the arenas.
    virtual void ReleaseStates() = 0;

    static Layout::DigitalArtBookManager& Book() { return *Layout::DigitalArtBookManager::GetInstance(); }

    // Holds a game action for one frame of the machine, then lets go.
    void PressAction(int32_t action)
    {
        HoldActions({action});
        machine.Update();
        if (afterMachine)
            afterMachine();
        HoldActions({});
        Step();
    }
    // Answers the art book's window; the message it showed (-1: none open).
    int32_t AnswerDAB(bool yes)
    {
        if (!dabWindow->IsOpen())
            return -1;
        const int32_t message = dabWindow->GetMessageId();
        dabWindow->Close(true);
        dabWindow->Update();
        dabWindow->Update();
        dabWindow->firstResult = yes;
        dabWindow->secondResult = !yes;
        return message;
    }
    void TakeAllCalls()
    {
        soundPlayers.TakeStart(0);
        soundPlayers.TakeStart(1);
        services.TakeSounds();
        services.TakeLog();
    }

    // Steps until no art work layout nor top screen has been busy for four
    // steps in a row
    // (a layout the state opens once another settles gets its turn).
    void SettleArtWork()
    {
        constexpr int32_t kMaxSettleSteps = 200;
        constexpr int32_t kIdleStepsInARow = 4;
        int32_t idle = 0;
        for (int32_t i = 0; i < kMaxSettleSteps && idle < kIdleStepsInARow; ++i) {
            Step();
            idle = AnyArtWorkBusy() ? 0 : idle + 1;
        }
    }
    // An art work layout or a top screen is busy.
    bool AnyArtWorkBusy() const
    {
        const artworktest::ArtWorkLayoutSet& set = *artWorkLayouts;
        return set.base->IsBusy() || set.image->IsBusy() || set.character->IsBusy() || set.zoom->IsBusy() ||
               set.caption->IsBusy() || caption.IsBusy() || top.IsBusy() || chapterTop.IsBusy();
    }
    artworktest::ArtWorkLayoutSet& artWork() { return *artWorkLayouts; }

    // The top screens' layouts, by index.
    static constexpr int32_t kCaptionScreen = 0;
    static constexpr int32_t kTopScreen = 1;
    static constexpr int32_t kCoverScreen = 2;
    layouttest::ScreenLayoutRig topScreens;
    Layout::DABCaptionLayout caption{topScreens.Instance(kCaptionScreen)};
    Layout::DABTopLayout top{topScreens.Instance(kTopScreen)};
    Layout::DABChapterTopLayout chapterTop{topScreens.Instance(kCoverScreen)};
    // Made once the arenas exist.
    std::unique_ptr<artworktest::ArtWorkLayoutSet> artWorkLayouts;
    testsupport::ArtBookSoundPlayers soundPlayers;
    Layout::DABSoundTrackBaseLayout soundTrack{nullptr};
    std::unique_ptr<Layout::LayoutCommonWindowDAB> dabWindow;
};

}  // namespace artbooktest
