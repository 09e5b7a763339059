// The text box pane (kind 2): creation with and without render targets,
// the slot ring as the pane drives it through SetText and Draw, the records
// it answers for material 0, its registration with the pane factory and
// what a duplicate takes over.
#include "qmgl/scl/pane/text/text_box_pane.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "qmgl/scl/pane/text/text_box_objects.h"
#include "../../recording_renderer.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

struct TextBoxPaneTextBoxRig {
    TextBoxPaneTextBoxRig()
    {
        holder = CAllocatorHolder::Create(&rig.allocator, &rig.allocator);
        arena.Bind(nullptr, &rig.allocator);
    }
    ~TextBoxPaneTextBoxRig() { CAllocatorHolder::Drop(holder); }
    TextBoxPaneTextBoxRig(const TextBoxPaneTextBoxRig&) = delete;
    TextBoxPaneTextBoxRig& operator=(const TextBoxPaneTextBoxRig&) = delete;

    S_TEXT_BOX_OPTIONS Options(int32_t slots, bool targets, bool second = false, bool third = false)
    {
        S_TEXT_BOX_OPTIONS options;
        options.device = rig.device;
        options.holder = holder;
        options.slotCount = slots;
        options.noRenderTargets = !targets;
        options.wantSecond = second;
        options.wantThird = third;
        return options;
    }
    // A drawable text box: storage prepared and matrices up to date.
    CTextBoxPane* Make(int32_t slots, bool targets = false, int16_t width = 128, int16_t height = 32)
    {
        CTextBoxPane* pane =
            CTextBoxPane::Create(&arena, "box", nullptr, width, height, true, Options(slots, targets));
        if (pane != nullptr) {
            pane->PrepareStorage(2, 4, holder);
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        return pane;
    }

    devicetest::DeviceRig rig;
    CAllocatorHolder* holder = nullptr;
    LayoutArena arena;
};

TEST(TextBoxPane, CreationMakesTheWantedTargetsAtThePaneSize)
{
    TextBoxPaneTextBoxRig r;
    const int32_t before = r.rig.allocator.LiveCount();
    const struct {
        bool targets, second, third;
        bool present[3];
    } cases[] = {
        {false, true, true, {false, false, false}},
        {true, false, false, {true, false, false}},
        {true, true, false, {true, true, false}},
        {true, false, true, {true, false, true}},
        {true, true, true, {true, true, true}},
    };
    for (const auto& c : cases) {
        CTextBoxPane* pane =
            CTextBoxPane::Create(&r.arena, "box", nullptr, 96, 24, true, r.Options(2, c.targets, c.second, c.third));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetKindCode(), CTextBoxPane::kKind);
        EXPECT_EQ((pane->GetTextFlags() & CTextBoxPane::kFlagNoTargets) != 0, !c.targets);
        for (uint32_t n = 0; n < 3; ++n) {
            EXPECT_EQ(pane->GetRenderTexture(n) != nullptr, c.present[n]) << n;
            if (const CTexture* target = pane->GetTargets().Get(static_cast<int32_t>(n))) {
                EXPECT_EQ(target->Record().width, 96);
                EXPECT_EQ(target->Record().height, 24);
            }
        }
        EXPECT_EQ(pane->GetSlots().GetCount(), 2);
        EXPECT_EQ(pane->GetSlots().GetShownIndex(), -1);
        EXPECT_EQ(pane->GetSlots().GetWriteIndex(), 0);
        EXPECT_EQ(pane->GetCurrentText(), nullptr);
        pane->ReleaseReference();
    }
    EXPECT_EQ(r.rig.allocator.LiveCount(), before);
}

TEST(TextBoxPane, CreationIsRefusedWithoutSlotsOrWithoutADeviceForTargets)
{
    TextBoxPaneTextBoxRig r;
    const int32_t before = r.rig.allocator.LiveCount();
    EXPECT_EQ(CTextBoxPane::Create(&r.arena, "box", nullptr, 64, 16, true, r.Options(0, false)), nullptr);
    EXPECT_EQ(CTextBoxPane::Create(&r.arena, "box", nullptr, 64, 16, true, r.Options(-1, false)), nullptr);
    S_TEXT_BOX_OPTIONS noDevice = r.Options(2, true);
    noDevice.device = nullptr;
    EXPECT_EQ(CTextBoxPane::Create(&r.arena, "box", nullptr, 64, 16, true, noDevice), nullptr);
    EXPECT_EQ(r.rig.allocator.LiveCount(), before);  // nothing is kept
}

TEST(TextBoxPane, FiveNewStringsWithADrawEachWalkTheRing)
{
    TextBoxPaneTextBoxRig r;
    CTextBoxPane* pane = r.Make(4);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    const char16_t* texts[] = {u"a", u"bb", u"ccc", u"dddd", u"eeeee"};
    const int32_t shown[] = {0, 1, 2, 3, 0};
    const int32_t written[] = {1, 2, 3, 0, 1};
    for (int32_t n = 0; n < 5; ++n) {
        pane->SetText(texts[n]);
        EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagNewString, 0u);
        // While the new string waits it is the current text.
        EXPECT_EQ(std::u16string(pane->GetCurrentText()), texts[n]);
        EXPECT_TRUE(pane->Draw(&renderer, false));
        EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagNewString, 0u);
        EXPECT_EQ(pane->GetSlots().GetShownIndex(), shown[n]) << n;
        EXPECT_EQ(pane->GetSlots().GetWriteIndex(), written[n]) << n;
        EXPECT_EQ(std::u16string(pane->GetCurrentText()), texts[n]);
    }
    pane->ReleaseReference();
}

TEST(TextBoxPane, StoringTheWrittenSlotsOwnStringIsNoNewString)
{
    TextBoxPaneTextBoxRig r;
    CTextBoxPane* pane = r.Make(2);
    ASSERT_NE(pane, nullptr);
    pane->SetText(u"hello", 5);
    const char16_t* stored = pane->GetCurrentText();
    ASSERT_NE(stored, nullptr);
    scltest::RecordingRenderer renderer;
    pane->Draw(&renderer, false);  // "hello" shown, slot 1 written
    pane->SetText(u"next", 4);
    const char16_t* written = pane->GetCurrentText();
    pane->Draw(&renderer, false);  // "next" shown, slot 0 written

    // The written slot is slot 0 again: its own string is not a new string.
    ASSERT_EQ(pane->GetSlots().GetSlot(pane->GetSlots().GetWriteIndex()), stored);
    pane->SetText(stored, 5);
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagNewString, 0u);
    // But the text counts as changed and the measurement as stale.
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagMeasured, 0u);
    EXPECT_EQ(pane->GetCurrentText(), written);
    pane->ReleaseReference();
}

TEST(TextBoxPane, AnEmptyShownSlotDrawsNothingAndSucceeds)
{
    TextBoxPaneTextBoxRig r;
    CTextBoxPane* pane = r.Make(3);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    EXPECT_TRUE(pane->Draw(&renderer, false));  // nothing shown yet
    pane->SetText(u"");
    EXPECT_TRUE(pane->Draw(&renderer, false));  // an empty string shown
    EXPECT_EQ(pane->GetSlots().GetShownIndex(), 0);
    EXPECT_TRUE(renderer.submissions.empty());
    pane->ReleaseReference();
}

TEST(TextBoxPane, AnswersItsRecordsForMaterialZeroOnly)
{
    TextBoxPaneTextBoxRig r;
    CTextBoxPane* pane = r.Make(2);
    ASSERT_NE(pane, nullptr);
    EXPECT_NE(pane->GetColorPairRecord(0), nullptr);
    EXPECT_EQ(pane->GetColorPairRecord(1), nullptr);
    EXPECT_NE(pane->GetAlphaRecord(0), nullptr);
    EXPECT_EQ(pane->GetAlphaRecord(1), nullptr);
    EXPECT_NE(pane->GetTextStyle(0), nullptr);
    EXPECT_EQ(pane->GetTextStyle(1), nullptr);
    EXPECT_EQ(pane->GetDrawStyle(), pane->GetTextStyle(0));
    // The settings object: sampler bytes 4, 0, 0 and a fit size of 1 x 1.
    CTextureSlot* settings = pane->GetTextureSlot(0, 0);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(pane->GetTextureSlot(1, 0), nullptr);
    EXPECT_EQ(pane->GetTextureSlot(0, 1), nullptr);
    uint8_t sampler[11] = {};
    settings->GetSamplerSettings(sampler);
    EXPECT_EQ(sampler[8], 4);
    EXPECT_EQ(settings->GetFitWidth(), 1.0f);
    EXPECT_EQ(settings->GetFitHeight(), 1.0f);
    EXPECT_EQ(settings->GetAllocator(), r.holder);  // given by the storage preparation

    for (int32_t corner = 0; corner < 4; ++corner)
        EXPECT_EQ(pane->GetVertexColor(corner), 0xFFFFFFFFu);
    pane->SetVertexColor(2, 0x11223344u);
    pane->SetVertexColor(4, 0x55667788u);  // outside: ignored
    EXPECT_EQ(pane->GetVertexColor(2), 0x11223344u);
    EXPECT_EQ(pane->GetVertexColor(4), 0u);

    const float expected[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t corner = 0; corner < 4; ++corner) {
        S_TEXCOORD coord;
        pane->GetTexCoord(&coord, 0, corner, 0);
        EXPECT_EQ(coord.u, expected[corner][0]);
        EXPECT_EQ(coord.v, expected[corner][1]);
    }
    const bool groups[11] = {true, false, true, false, false, false, true, true, false, false, true};
    for (int32_t group = 0; group < 11; ++group)
        EXPECT_EQ(pane->HasAnimationTarget(0, group), groups[group]) << group;
    EXPECT_FALSE(pane->HasScroller());
    EXPECT_FALSE(pane->IsScrolledOutside());
    pane->ReleaseReference();
}

TEST(TextBoxPane, TheFactoryCreatesKindTwo)
{
    TextBoxPaneTextBoxRig r;
    CPaneFactory factory;
    factory.Init(nullptr, &r.arena, nullptr, 1);
    CPane* pane = factory.CreatePaneWithSize(CTextBoxPane::kKind, "text", nullptr, 80, 20, true);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKindCode(), CTextBoxPane::kKind);
    auto* box = static_cast<CTextBoxPane*>(pane);
    // Without a layout system there is no device: the text is drawn directly.
    EXPECT_NE(box->GetTextFlags() & CTextBoxPane::kFlagNoTargets, 0u);
    EXPECT_EQ(box->GetSlots().GetCount(), CTextBoxPane::kFactorySlotCount);
    EXPECT_EQ(pane->GetWidth(), 80);
    EXPECT_EQ(pane->GetHeight(), 20);
    pane->ReleaseReference();
    // The reader's pre-count reserves a whole text box for each one.
    EXPECT_EQ(GetPaneKindAllocationSize(CTextBoxPane::kKind, "text", "user"),
              CTextBoxPane::GetAllocationSize("text", "user"));
    EXPECT_GT(CTextBoxPane::GetAllocationSize("text", "user"), CNullPane::GetAllocationSize("text", "user"));
}

// A screen that clones a ticker row gives the copy's scroller its speed: the
// copy scrolls as its source does, with every setting (it runs once its own
// text is written); a box without one copies none.
TEST(TextBoxPane, ADuplicateTakesOverItsSourcesScroller)
{
    TextBoxPaneTextBoxRig r;
    CPaneFactory factory;
    factory.Init(nullptr, &r.arena, nullptr, 1);
    CPane* made = factory.CreatePaneWithSize(CTextBoxPane::kKind, "name", nullptr, 80, 20, true);
    ASSERT_NE(made, nullptr);
    auto* source = static_cast<CTextBoxPane*>(made);
    ASSERT_TRUE(source->PrepareStorage(0, 2, r.holder));
    CPane* plainCopy = factory.DuplicatePane(r.holder, source, nullptr, "plain", false);
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_FALSE(static_cast<CTextBoxPane*>(plainCopy)->HasScroller());
    plainCopy->ReleaseReference();

    CTextBoxScrollerAccess* ticker = source->GetScrollerAccess();
    ASSERT_TRUE(ticker->Create());
    // A name longer and higher than the box, as measured (no font here).
    ASSERT_TRUE(source->GetScroller()->SetTextSize(300, 60));
    ticker->SetDirection(2);
    ticker->SetLoop(1);
    ticker->SetSpeed(1.5f);
    ticker->SetDelay(12);
    ticker->SetGap(40);
    ticker->SetLengthCheck(1);
    ASSERT_TRUE(ticker->Start());

    CPane* copied = factory.DuplicatePane(r.holder, source, nullptr, "02_name", false);
    ASSERT_NE(copied, nullptr);
    auto* copy = static_cast<CTextBoxPane*>(copied);
    ASSERT_TRUE(copy->HasScroller()) << "the copy's text scrolls too";
    EXPECT_NE(copy->GetScroller(), source->GetScroller()) << "a scroller of its own";
    CTextBoxScrollerAccess* own = copy->GetScrollerAccess();
    EXPECT_EQ(own->GetDirection(), 2);
    EXPECT_EQ(own->GetLoop(), 1);
    EXPECT_EQ(own->GetSpeed(), 1.5f);
    EXPECT_EQ(own->GetDelay(), 12);
    EXPECT_EQ(own->GetGap(), 40);
    EXPECT_EQ(own->GetLengthCheck(), 1);
    // Each moves on its own: a speed given to the copy leaves the source's.
    own->SetSpeed(3.0f);
    EXPECT_EQ(ticker->GetSpeed(), 1.5f);
    copy->ReleaseReference();
    source->ReleaseReference();
}

TEST(TextBoxPane, TheFactoryWiresTheLayoutSystemAndTheUpdateTakesItsTextScale)
{
    TextBoxPaneTextBoxRig r;
    CLayoutSystem* system = CreateLayoutSystem(nullptr, nullptr, &r.rig.allocator, 1);
    ASSERT_NE(system, nullptr);
    {
        CPaneFactory factory;
        factory.Init(system, &r.arena, nullptr, 1);
        CPane* pane = factory.CreatePaneWithSize(CTextBoxPane::kKind, "text", nullptr, 80, 20, true);
        ASSERT_NE(pane, nullptr);
        auto* box = static_cast<CTextBoxPane*>(pane);
        EXPECT_EQ(box->GetServices().queue, system->GetJobQueue());
        EXPECT_EQ(box->GetServices().fonts, system->GetFontSystem());
        EXPECT_EQ(box->GetServices().jobs, &system->GetJobCreateInfo());
        EXPECT_EQ(box->GetServices().objects, system->GetObjectAllocator());

        // Screen height over the height of view 0.
        system->SetScreenSize(1280, 720);
        system->SetViewSize(system->GetView(0), 640, 360);
        box->Update(nullptr, 0.0f);
        EXPECT_EQ(box->GetTextScale(), 2.0f);
        system->SetViewSize(system->GetView(0), 1280, 0);  // no height: scale 1
        box->Update(nullptr, 0.0f);
        EXPECT_EQ(box->GetTextScale(), 1.0f);
        pane->ReleaseReference();
    }
    system->ReleaseReference();
}

}  // namespace
