// The guide caption on a layout built in memory: a line set in any state,
// the fades, Open over a running Close, and what is queued.
#include "layout/art_book/dab_caption_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "prg/layout/art_book/art_book_layout_rig.h"

namespace {

using Layout::DABCaptionLayout;
using Layout::DABWindowState;

class DABCaptionLayoutTest : public artbooklayouttest::ArtBookLayoutRig {
protected:
    void SetUp() override
    {
        ArtBookLayoutRig::SetUp();
        layouts.Build(0, testsupport::ArtBookCaptionPanes(), testsupport::ArtBookCaptionAnimations());
        caption = std::make_unique<DABCaptionLayout>(layouts.Instance(0));
        caption->Setup();
    }
    void TearDown() override
    {
        caption.reset();
        ArtBookLayoutRig::TearDown();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 100 && caption->IsBusy(); ++i)
            caption->Update();
    }
    bool Queued()
    {
        caption->QueueDraw(layouts.Frame(), nullptr);
        return !layouts.TakeQueued().empty();
    }

    std::unique_ptr<DABCaptionLayout> caption;
};

TEST_F(DABCaptionLayoutTest, ALineSetWhileHiddenShowsAtTheNextOpen)
{
    EXPECT_EQ(caption->drawPriority, 12);
    caption->SetText(u"A decide  B back");
    EXPECT_FALSE(Queued()) << "hidden";
    caption->Open();
    EXPECT_TRUE(Playing("FI_ALL"));
    EXPECT_TRUE(caption->IsBusy());
    EXPECT_TRUE(Queued());
    EXPECT_EQ(Text("caption_text"), u"A decide  B back");
    Settle();
    EXPECT_EQ(caption->GetState(), DABWindowState::kShown);
    caption->SetText(u"LB RB");
    EXPECT_EQ(Text("caption_text"), u"LB RB") << "a shown caption changes at once";
    caption->SetText(nullptr);
    EXPECT_EQ(Text("caption_text"), u"LB RB");
}

TEST_F(DABCaptionLayoutTest, OpenWhileClosingRestartsTheFadeIn)
{
    caption->Open();
    Settle();
    caption->Close();
    EXPECT_TRUE(Playing("FO_ALL"));
    caption->Update();
    caption->Update();
    caption->Open();
    EXPECT_TRUE(Playing("FI_ALL"));
    EXPECT_FALSE(Playing("FO_ALL"));
    EXPECT_FLOAT_EQ(Frame("FI_ALL"), 0.0f);
    EXPECT_EQ(caption->GetState(), DABWindowState::kOpening);
    Settle();
    caption->Close();
    Settle();
    EXPECT_EQ(caption->GetState(), DABWindowState::kHidden);
    EXPECT_FALSE(Queued());
    caption->Open();
    caption->Cleanup();
    EXPECT_EQ(caption->GetState(), DABWindowState::kHidden);
}

}  // namespace
