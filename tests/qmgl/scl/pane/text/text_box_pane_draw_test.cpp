// The text box's drawing: the render-target path posts a render job only
// for a changed text and shows the targets through its quad, a resize
// re-creates the targets and lets the old ones go only through the job
// queue, behind the job that drew into them; without targets the text is
// laid out and handed over directly and no job is posted. Measuring, the
// three text objects and the fit-or-scroll rule as the update runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qmgl/device/device_hooks.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_scroller.h"
#include "../../recording_renderer.h"
#include "../../text_box_test_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

using TextQueueRenderer = scltest::TextTargetRenderer;

using BoxDrawRig = scltest::TextBoxRig;

std::u16string LaidOutCharacters(const S_DIRECT_TEXT& direct)
{
    std::u16string text;
    for (uint32_t n = 0; n < direct.commandCount; ++n) {
        if (direct.commands[n].kind == kTextCharacter)
            text += static_cast<char16_t>(direct.commands[n].character.code);
    }
    return text;
}

TEST(TextBoxPaneDraw, TargetsGetARenderJobOnlyForAChangedTextAndShowThroughTheQuad)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(true);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    pane->SetText(u"abc");
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(r.queue->GetPendingCount(), 1u);
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);
    EXPECT_TRUE(pane->Draw(&renderer, false));  // unchanged: only the quad again
    EXPECT_EQ(r.queue->GetPendingCount(), 1u);
    ASSERT_EQ(renderer.submissions.size(), 2u);
    for (const scltest::Submission& s : renderer.submissions) {
        EXPECT_EQ(s.item, pane->GetDrawItem());
        EXPECT_NE(s.geometry, nullptr);
    }

    // A refused quad keeps the text marked changed; the draw still succeeds.
    pane->SetText(u"def");
    renderer.refuseAfter = 2;
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);
    EXPECT_EQ(r.queue->GetPendingCount(), 2u);
    renderer.refuseAfter = -1;
    EXPECT_TRUE(pane->Draw(&renderer, false));  // tried again
    EXPECT_EQ(r.queue->GetPendingCount(), 3u);
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);

    TextQueueRenderer runner;
    r.queue->TransferAndSort();
    r.queue->RunReady(&runner);
    EXPECT_EQ(runner.texts, 3);
    EXPECT_EQ(runner.lastTarget, pane->GetTargets().Get(0));
    pane->ReleaseReference();
}

TEST(TextBoxPaneDraw, AResizeRecreatesTheTargetsAndFreesTheOldOnesOnlyBehindTheirJob)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(true, 128, 32, true);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    pane->SetText(u"abc");
    ASSERT_TRUE(pane->Draw(&renderer, false));
    CTexture* old = pane->GetTargets().Get(0);
    ASSERT_NE(old, nullptr);
    old->AddReference();  // the test watches it
    r.queue->TransferAndSort();  // the text job is ready: it has started

    pane->Resize(256, 32);
    for (int32_t n = 0; n < 3; ++n) {
        const CTexture* target = pane->GetTargets().Get(n);
        ASSERT_NE(target, nullptr) << n;
        EXPECT_EQ(target->Record().width, 256);
        EXPECT_EQ(target->Record().height, 32);
    }
    EXPECT_EQ(r.queue->GetPendingCount(), 3u);  // one deletion per old target
    EXPECT_EQ(old->GetReferenceCount(), 3);     // deletion job, text job, test
    // The shown string was stored again: the next draw renders it anew.
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagNewString, 0u);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(std::u16string(pane->GetCurrentText()), u"abc");
    EXPECT_EQ(r.queue->GetPendingCount(), 4u);

    TextQueueRenderer runner;
    r.queue->RunReady(&runner);  // the old job draws into the old target
    EXPECT_EQ(runner.texts, 1);
    EXPECT_EQ(runner.lastTarget, old);
    EXPECT_EQ(old->GetReferenceCount(), 2);  // deletion job and test
    r.queue->TransferAndSort();
    r.queue->RunReady(&runner);  // the new job draws into the new target
    EXPECT_EQ(runner.texts, 2);
    EXPECT_EQ(runner.lastTarget, pane->GetTargets().Get(0));
    for (int32_t n = 0; n < 3; ++n)
        r.queue->RunReady(&runner);
    EXPECT_EQ(old->GetReferenceCount(), 2);  // the test still holds it: the deletion waits
    old->ReleaseReference();
    r.queue->RunReady(&runner);
    EXPECT_EQ(r.queue->GetReadyCount(), 0u);

    // The same size again changes nothing.
    CTexture* current = pane->GetTargets().Get(0);
    pane->Resize(256, 32);
    EXPECT_EQ(pane->GetTargets().Get(0), current);
    EXPECT_EQ(r.queue->GetPendingCount(), 0u);
    pane->ReleaseReference();
    // The released box's targets go through the queue too.
    EXPECT_EQ(r.queue->GetPendingCount(), 3u);
}

TEST(TextBoxPaneDraw, WithoutTargetsTheTextIsLaidOutAndDrawnDirectlyWithoutJobs)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(false);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    pane->SetVertexColor(1, 0x80FF0000u);
    pane->SetText(u"hi");
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(r.queue->GetPendingCount(), 0u);
    ASSERT_EQ(renderer.submissions.size(), 2u);
    CTextDrawItem* record = pane->GetDirectRecord();
    ASSERT_NE(record, nullptr);
    for (const scltest::Submission& s : renderer.submissions) {
        EXPECT_EQ(s.geometry, nullptr);
        EXPECT_EQ(s.item, record);
    }
    const S_DIRECT_TEXT& direct = record->GetDirectText();
    EXPECT_EQ(LaidOutCharacters(direct), u"hi");
    EXPECT_EQ(direct.boxWidth, 128);
    EXPECT_EQ(direct.boxHeight, 32);
    EXPECT_EQ(direct.colours[1], 0x80FF0000u);

    pane->SetText(u"bye");
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(LaidOutCharacters(record->GetDirectText()), u"bye");
    EXPECT_EQ(r.queue->GetPendingCount(), 0u);

    // A refused direct quad is the draw's answer.
    renderer.refuseAfter = 0;
    EXPECT_FALSE(pane->Draw(&renderer, false));
    pane->ReleaseReference();
}

TEST(TextBoxPaneDraw, TextObjectsMeasureTheCurrentString)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(true, 100, 20);
    ASSERT_NE(pane, nullptr);
    CTextBoxScrollerAccess* scroller = pane->GetScrollerAccess();
    CTextBoxExtentAccess* extent = pane->GetExtentAccess();
    // Before creation every operation answers nothing.
    EXPECT_FALSE(scroller->Exists());
    EXPECT_EQ(scroller->GetDirection(), 2);
    EXPECT_FALSE(scroller->Start());
    int32_t size[2] = {-1, -1};
    EXPECT_FALSE(extent->GetPaneSize(size));
    EXPECT_EQ(extent->GetLineHeight(), 0u);

    pane->GetTextStyle(0)->wrapMode = kWrapNoLimit;  // one line however wide
    pane->SetText(u"abcdefghijklmnop");  // 16 letters of advance 10
    ASSERT_TRUE(pane->MeasureText());
    EXPECT_EQ(pane->GetMeasuredWidth(), 160);
    EXPECT_EQ(pane->GetMeasuredLines(), 1);
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagMeasured, 0u);

    ASSERT_TRUE(extent->Create());
    ASSERT_TRUE(extent->GetPaneSize(size));
    EXPECT_EQ(size[0], 100);
    EXPECT_EQ(size[1], 20);
    ASSERT_TRUE(extent->GetTextExtent(size));
    EXPECT_EQ(size[0], 160);  // the text is wider than the box
    EXPECT_EQ(size[1], 20);   // the box is taller than one line
    EXPECT_EQ(extent->GetExtentWidth(), 160);
    EXPECT_EQ(extent->GetLineHeight(), 20u);

    ASSERT_TRUE(scroller->Create());
    EXPECT_EQ(scroller->GetDirection(), 0);
    EXPECT_TRUE(scroller->Start());
    EXPECT_TRUE(scroller->IsMoving());

    // A new string: measured again, the scroller restarted, the extent kept current.
    pane->SetText(u"ab\nc");
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagMeasured, CTextBoxPane::kFlagMeasured);
    EXPECT_EQ(pane->GetMeasuredWidth(), 20);
    EXPECT_EQ(pane->GetMeasuredLines(), 2);
    EXPECT_TRUE(scroller->IsMoving());
    ASSERT_TRUE(extent->GetTextExtent(size));
    EXPECT_EQ(size[0], 100);
    EXPECT_EQ(size[1], pane->GetMeasuredHeight() > 20 ? pane->GetMeasuredHeight() : 20);
    EXPECT_EQ(extent->GetLineHeight(), static_cast<uint32_t>(size[1]) / 2u);

    // A new size: the extent takes it.
    pane->Resize(40, 20);
    ASSERT_TRUE(extent->GetPaneSize(size));
    EXPECT_EQ(size[0], 40);
    extent->Destroy();
    EXPECT_FALSE(extent->Exists());
    scroller->Destroy();
    EXPECT_FALSE(scroller->Exists());
    pane->ReleaseReference();
}

TEST(TextBoxPaneDraw, FitOrScrollFitsAShortTextAndScrollsALongOne)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(false, 100, 20);
    ASSERT_NE(pane, nullptr);
    CTextBoxFitAccess* fit = pane->GetFitAccess();
    EXPECT_EQ(fit->GetThreshold(), 0);  // no rule yet
    pane->GetTextStyle(0)->wrapMode = kWrapNoLimit;
    ASSERT_TRUE(fit->Create());
    EXPECT_TRUE(pane->GetScrollerAccess()->Exists());  // made with the rule
    EXPECT_EQ(fit->GetThreshold(), 10);
    EXPECT_EQ(fit->GetFitTextMode(), 2);
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagFitPending, 0u);

    const struct {
        const char16_t* text;
        bool scrolls;
    } cases[] = {
        {u"abcdefghij", false},   // 100 wide: overflow 0
        {u"abcdefghijk", true},   // 110: overflow 10, the threshold
        {u"abc", false},
    };
    for (const auto& c : cases) {
        pane->GetTextStyle(0)->originX = 5.0f;
        pane->SetText(c.text);
        EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagFitPending, 0u);
        pane->Update(nullptr, 0.0f);
        EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagFitPending, 0u);
        const STextStyle& style = *pane->GetTextStyle(0);
        if (c.scrolls) {
            EXPECT_EQ(style.textMode, 0);
            EXPECT_TRUE(pane->GetScroller()->IsRunning());
            EXPECT_EQ(pane->GetScroller()->GetDirection(), 0);
            EXPECT_EQ(pane->GetScroller()->GetLoop(), 1);
        } else {
            EXPECT_EQ(style.textMode, 2);
            EXPECT_FALSE(pane->GetScroller()->IsRunning());
            EXPECT_EQ(style.originX, 0.0f);
        }
    }
    fit->SetSpeed(-3.0f);
    EXPECT_EQ(fit->GetSpeed(), 3.0f);
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagFitPending, 0u);
    fit->SetThreshold(200);
    fit->SetFitTextMode(1);
    pane->SetText(u"abcdefghijk");
    pane->Update(nullptr, 0.0f);
    EXPECT_EQ(pane->GetTextStyle(0)->textMode, 1);  // 10 over is below 200 now
    fit->Destroy();
    EXPECT_FALSE(fit->Exists());
    pane->ReleaseReference();
}

TEST(TextBoxPaneDraw, AScrolledOutsideTextIsDrawnASecondTimeAtItsEntry)
{
    BoxDrawRig r;
    for (const bool targets : {false, true}) {
        SCOPED_TRACE(targets ? "render targets" : "direct");
        CTextBoxPane* pane = r.Make(targets, 100, 20);
        ASSERT_NE(pane, nullptr);
        pane->GetTextStyle(0)->wrapMode = kWrapNoLimit;
        pane->SetText(u"abcde");  // 50 wide; with a gap of 60 it re-enters behind itself
        CTextBoxScrollerAccess* scroller = pane->GetScrollerAccess();
        ASSERT_TRUE(scroller->Create());
        scroller->SetGap(60);
        ASSERT_TRUE(scroller->Start());
        int32_t updates = 0;
        while (!pane->IsScrolledOutside() && updates < 1000) {
            pane->Update(nullptr, 1.0f / 60.0f);
            ++updates;
        }
        ASSERT_TRUE(pane->IsScrolledOutside());
        EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);  // a moving text is a changed one
        float entry[2];
        pane->GetScrollOffset(entry);
        const float origin = pane->GetTextStyle(0)->originX;
        ASSERT_NE(entry[0], origin);

        scltest::RecordingRenderer renderer;
        EXPECT_TRUE(pane->Draw(&renderer, false));
        if (!targets) {
            ASSERT_EQ(renderer.submissions.size(), 2u);
            auto* first = static_cast<CTextDrawItem*>(renderer.submissions[0].item);
            auto* second = static_cast<CTextDrawItem*>(renderer.submissions[1].item);
            ASSERT_NE(first, second);  // the first keeps its place
            EXPECT_FLOAT_EQ(second->GetDirectText().placement[0] - first->GetDirectText().placement[0],
                            entry[0] - origin);
            EXPECT_EQ(second->GetDirectText().commandCount, first->GetDirectText().commandCount);
            EXPECT_EQ(r.queue->GetPendingCount(), 0u);
        } else {
            ASSERT_EQ(renderer.submissions.size(), 1u);
            EXPECT_EQ(r.queue->GetPendingCount(), 2u);  // the text, then its re-entry
            TextQueueRenderer runner;
            r.queue->TransferAndSort();
            r.queue->RunReady(&runner);
            EXPECT_EQ(runner.texts, 2);
            EXPECT_FLOAT_EQ(runner.lastOrigin[0], entry[0]);
        }
        pane->ReleaseReference();
        // The released targets' deletions.
        r.queue->Reset();
    }
}

TEST(TextBoxPaneDraw, AnExternalTextureTakesTheTextAndNoQuadIsDrawn)
{
    BoxDrawRig r;
    CTexture* external = r.rig.device->CreateRenderTarget(64, 16, 1, 1, 0, false);
    ASSERT_NE(external, nullptr);
    for (const bool targets : {true, false}) {
        SCOPED_TRACE(targets ? "render targets" : "no render targets");
        CTextBoxPane* pane = r.Make(targets);
        ASSERT_NE(pane, nullptr);
        pane->SetExternalTexture(external);
        pane->SetText(u"abc");
        scltest::RecordingRenderer renderer;
        EXPECT_TRUE(pane->Draw(&renderer, false));
        EXPECT_TRUE(renderer.submissions.empty());
        EXPECT_EQ(pane->GetDirectRecord(), nullptr);
        EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);
        TextQueueRenderer runner;
        r.queue->TransferAndSort();
        r.queue->RunReady(&runner);
        EXPECT_EQ(runner.texts, 1);
        EXPECT_EQ(runner.lastTarget, external);
        pane->ReleaseReference();
        r.queue->Reset();  // the released targets' deletions
    }
    external->ReleaseReference();
}

int32_t RefuseTextures(host::gpu::Texture2D**, const S_TEXTURE_CREATION_RECORD*, void*)
{
    return host::gpu::kErrorInvalidArg;
}

TEST(TextBoxPaneDraw, TargetsThatFailToBeRecreatedAreTriedAgainAtTheNextDraws)
{
    BoxDrawRig r;
    CTextBoxPane* pane = r.Make(true, 128, 32, true);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    pane->SetText(u"abc");
    ASSERT_TRUE(pane->Draw(&renderer, false));
    r.rig.device->SetTextureCreateHook(RefuseTextures, nullptr);
    pane->Resize(256, 32);
    EXPECT_TRUE(pane->GetTargets().IsAbsent());
    const uint32_t pending = r.queue->GetPendingCount();  // the old targets' deletions
    EXPECT_TRUE(pane->Draw(&renderer, false));            // nothing to show yet
    EXPECT_EQ(renderer.submissions.size(), 1u);
    EXPECT_EQ(r.queue->GetPendingCount(), pending);
    EXPECT_NE(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);

    r.rig.device->ResetHooks();
    EXPECT_TRUE(pane->Draw(&renderer, false));
    for (int32_t n = 0; n < 3; ++n) {
        ASSERT_NE(pane->GetTargets().Get(n), nullptr) << n;
        EXPECT_EQ(pane->GetTargets().Get(n)->Record().width, 256);
    }
    EXPECT_EQ(renderer.submissions.size(), 2u);
    EXPECT_EQ(r.queue->GetPendingCount(), pending + 1);  // rendered anew
    EXPECT_EQ(pane->GetTextFlags() & CTextBoxPane::kFlagChanged, 0u);
    pane->ReleaseReference();
    r.queue->Reset();
}

}  // namespace
