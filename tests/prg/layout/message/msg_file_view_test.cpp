// Message file lookups over untrusted images: the chain of steps, and every
// entry header and text (up to its null unit) inside the image.
#include "layout/message/msg_file_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/layout/fmsg_writer.h"
#include "support/seed_corpus.h"

namespace {

using Message::MsgFileView;
using testsupport::BuildFmsg;
using testsupport::FmsgEntry;
using testsupport::FmsgSpec;

std::u16string TextOf(const MsgFileView& view, int32_t index)
{
    const char16_t* text = view.GetText(index);
    return text != nullptr ? std::u16string(text) : std::u16string(u"<null>");
}

FmsgSpec ThreeTexts()
{
    FmsgSpec spec;
    spec.entries = {FmsgEntry{u"zero"}, FmsgEntry{u"one"}, FmsgEntry{u"two!"}};
    return spec;
}

TEST(MsgFileViewTest, EntriesAreReachedByWalkingTheSteps)
{
    const std::vector<uint8_t> image = BuildFmsg(ThreeTexts());
    const MsgFileView view(image.data(), image.size());
    EXPECT_EQ(view.GetCount(), 3);
    EXPECT_EQ(TextOf(view, 0), u"zero");
    EXPECT_EQ(TextOf(view, 2), u"two!");
    EXPECT_EQ(view.GetTextLength(1), 3u);
    EXPECT_EQ(view.GetText(3), nullptr) << "index N";
    EXPECT_EQ(view.GetText(-1), nullptr);
    EXPECT_EQ(view.GetTextLength(3), 0u);
}

TEST(MsgFileViewTest, ANegativeStepReachesAnEarlierEntry)
{
    FmsgSpec spec = ThreeTexts();
    // Entry 1 steps back to entry 0: the chain reads 0, 1, 0.
    const std::vector<uint32_t> offsets = testsupport::FmsgEntryOffsets(spec);
    spec.entries[1].step = static_cast<int32_t>(offsets[0]) - static_cast<int32_t>(offsets[1]);
    const std::vector<uint8_t> image = BuildFmsg(spec);
    const MsgFileView view(image.data(), image.size());
    EXPECT_EQ(TextOf(view, 2), u"zero");
}

// Each broken file gives null and 0 for the entry named, never a read
// outside the image (ASan checks the reads).
TEST(MsgFileViewTest, ChainsThatLeaveTheImageGiveNothing)
{
    struct Case {
        const char* name;
        FmsgSpec spec;
        int32_t index;
        size_t cut;  // bytes taken off the end
    };
    std::vector<Case> cases;
    {
        FmsgSpec s = ThreeTexts();
        s.count = 9;  // N past the entries: the chain runs into the label table and past the end
        s.entries[2].step = 1 << 20;
        cases.push_back({"count past the entries", s, 5, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.firstOffset = 1 << 24;
        cases.push_back({"entry 0 outside", s, 0, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.firstOffset = -8;
        cases.push_back({"entry 0 before the image", s, 0, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.entries[0].step = 0x7FFFFFF0;
        cases.push_back({"step outside", s, 1, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.entries[0].step = -0x7FFFFFF0;
        cases.push_back({"step far back", s, 1, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.entries[2].terminated = false;
        s.labelTable = false;
        cases.push_back({"last text without its null unit", s, 2, 0});
    }
    {
        FmsgSpec s = ThreeTexts();
        s.labelTable = false;
        cases.push_back({"header of the last entry cut", s, 2, 13});
    }
    for (const Case& c : cases) {
        std::vector<uint8_t> image = BuildFmsg(c.spec);
        image.resize(image.size() - c.cut);
        // A copy of exactly the image's size, so that ASan sees any read past it.
        std::vector<uint8_t> exact(image.begin(), image.end());
        exact.shrink_to_fit();
        const MsgFileView view(exact.data(), exact.size());
        EXPECT_EQ(view.GetText(c.index), nullptr) << c.name;
        EXPECT_EQ(view.GetTextLength(c.index), 0u) << c.name;
    }
}

TEST(MsgFileViewTest, AStepOfZeroStaysOnItsEntry)
{
    FmsgSpec spec = ThreeTexts();
    spec.entries[0].step = 0;
    const std::vector<uint8_t> image = BuildFmsg(spec);
    const MsgFileView view(image.data(), image.size());
    EXPECT_EQ(TextOf(view, 2), u"zero");
}

// The chain is indexed once; a chain that comes back to an entry repeats
// from there for any N, and the index stays within the image's entries.
TEST(MsgFileViewTest, AChainThatComesBackRepeatsItsCycle)
{
    FmsgSpec spec = ThreeTexts();
    const std::vector<uint32_t> offsets = testsupport::FmsgEntryOffsets(spec);
    spec.entries[2].step = static_cast<int32_t>(offsets[1]) - static_cast<int32_t>(offsets[2]);
    spec.count = 0x7FFFFFFF;
    const std::vector<uint8_t> image = BuildFmsg(spec);
    const MsgFileView view(image.data(), image.size());
    struct Case {
        int32_t index;
        const char16_t* text;
    };
    const Case cases[] = {{0, u"zero"},       {1, u"one"},          {2, u"two!"},         {3, u"one"},
                          {4, u"two!"},       {0x7FFFFFFD, u"one"}, {0x7FFFFFFE, u"two!"}};
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(view, c.index), c.text) << c.index;
    EXPECT_EQ(view.GetTextLength(0x7FFFFFFE), 4u);
}

TEST(MsgFileViewTest, AnOpenTextLeavesTheEarlierTextsReadable)
{
    FmsgSpec spec = ThreeTexts();
    spec.entries[2].terminated = false;
    spec.labelTable = false;
    std::vector<uint8_t> image = BuildFmsg(spec);
    image.shrink_to_fit();
    const MsgFileView view(image.data(), image.size());
    EXPECT_EQ(TextOf(view, 0), u"zero");
    EXPECT_EQ(TextOf(view, 1), u"one");
    EXPECT_EQ(view.GetTextLength(1), 3u);
    EXPECT_EQ(view.GetText(2), nullptr);
}

TEST(MsgFileViewTest, TheStoredLengthNeverGoesPastTheNullUnit)
{
    FmsgSpec spec;
    spec.entries = {FmsgEntry{u"abc", 500u}, FmsgEntry{u"abcdef", 2u}};
    const std::vector<uint8_t> image = BuildFmsg(spec);
    const MsgFileView view(image.data(), image.size());
    EXPECT_EQ(view.GetTextLength(0), 3u) << "a pane gets no length beyond the text";
    EXPECT_EQ(view.GetTextLength(1), 2u) << "a shorter stored length stands";
}

TEST(MsgFileViewTest, ImagesUnderTheHeaderSizeHaveNoView)
{
    const std::vector<uint8_t> image = BuildFmsg(ThreeTexts());
    const MsgFileView shortView(image.data(), 19);
    EXPECT_FALSE(shortView.IsValid());
    EXPECT_EQ(shortView.GetCount(), 0);
    EXPECT_EQ(shortView.GetText(0), nullptr);
    const MsgFileView none(nullptr, 100);
    EXPECT_EQ(none.GetText(0), nullptr);
}

}  // namespace

namespace {

TEST(MsgFileViewTest, SeedCorpus)
{
    FmsgSpec backwards = ThreeTexts();
    backwards.entries[1].step = -static_cast<int32_t>(testsupport::FmsgEntryOffsets(backwards)[1] - 20);
    FmsgSpec open = ThreeTexts();
    open.entries[2].terminated = false;
    open.labelTable = false;
    FmsgSpec overlong = ThreeTexts();
    overlong.count = 40;
    testsupport::CheckOrWriteSeedCorpus("fmsg_view", {{"three_texts", BuildFmsg(ThreeTexts())},
                                                      {"step_back", BuildFmsg(backwards)},
                                                      {"open_last_text", BuildFmsg(open)},
                                                      {"count_past_entries", BuildFmsg(overlong)},
                                                      {"empty", BuildFmsg(std::vector<std::u16string>{})}});
}

}  // namespace
