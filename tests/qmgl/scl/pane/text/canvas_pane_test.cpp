// The canvas pane (kind 9): the conversion of positions into pane space,
// the commands its interface queues, and its draw in pane mode (quads,
// lines and masks through its reused attachments, with blend, alpha-test,
// texture and mask state) and in direct mode (one command list), followed
// by the text pane's own draw.
#include "qmgl/scl/pane/text/canvas_pane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../fake_texture.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

// What a submit carried, copied at the time (the canvas reuses its items).
struct Submitted {
    IQuadGeometry* geometry;
    IDrawItem* item;
    int32_t drawKind;
    int32_t quadKind = -1;
    int32_t maskNumber = -1;
    S_NODE_RENDER_STATE state{};
    S_DRAW_TEXTURE_REF texture{};
    uint32_t textureCount = 0;
    S_LAYOUT_VERTEX vertices[4] = {};
    Math::Vector4 lineFrom{};
    Math::Vector4 lineTo{};
};

class CanvasRecorder final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool /*copy*/, int32_t* maskNumber) override
    {
        if (m_calls++ == failCall)
            return false;
        if (item == textNode) {
            ++textQuads;
            return true;
        }
        if (maskNumber != nullptr)
            *maskNumber = nextMask++;
        Submitted entry{geometry, item, item->GetDrawKind()};
        entry.maskNumber = item->GetMaskNumber();
        if (const ITexturedDrawItem* textured = item->AsTextured()) {
            textured->GetRenderState(&entry.state);
            entry.textureCount = textured->GetTextureCount();
            textured->GetTexture(0, &entry.texture);
            entry.quadKind = static_cast<const IQuadDrawItem*>(textured)->GetQuadKind();
        } else if (entry.drawKind == kDrawKindTextSecond) {
            static_cast<const CLineNode*>(item)->GetRenderState(&entry.state);
        }
        if (auto* quad = dynamic_cast<CQuadJob*>(geometry))
            std::copy(quad->Vertices(), quad->Vertices() + 4, entry.vertices);
        if (auto* line = dynamic_cast<CLineJob*>(geometry)) {
            entry.lineFrom = line->GetFrom();
            entry.lineTo = line->GetTo();
        }
        submitted.push_back(entry);
        return true;
    }
    bool AddTextJob(const S_TEXT_JOB_REQUEST& /*request*/) override
    {
        ++textJobs;
        return m_calls++ != failCall;
    }

    // The text pane's own quad is counted apart: after its first draw the
    // pane always has its opening mode command to hand on.
    const IDrawItem* textNode = nullptr;
    int32_t textQuads = 0;
    std::vector<Submitted> submitted;
    int32_t textJobs = 0;
    int32_t failCall = -1;
    int32_t nextMask = 2;

private:
    int32_t m_calls = 0;
};

struct CanvasRig {
    CanvasRig()
    {
        holder = CAllocatorHolder::Create(&rig.allocator, &rig.allocator);
        arena.Bind(nullptr, &rig.allocator);
    }
    ~CanvasRig() { CAllocatorHolder::Drop(holder); }
    CanvasRig(const CanvasRig&) = delete;
    CanvasRig& operator=(const CanvasRig&) = delete;

    CCanvasPane* Make(uint8_t origin, bool direct = false)
    {
        CCanvasPane* pane = CCanvasPane::Create(&arena, "canvas", nullptr, 200, 100, true, rig.device, 0, direct);
        if (pane != nullptr) {
            pane->SetOrigin(origin);
            EXPECT_TRUE(pane->PrepareStorage(2, 4, holder));
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        return pane;
    }

    devicetest::DeviceRig rig;
    CAllocatorHolder* holder = nullptr;
    LayoutArena arena;
};

constexpr float kFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

TEST(CanvasPane, PointsConvertByAlignmentAndStayInDirectMode)
{
    CanvasRig r;
    const struct {
        uint8_t origin;
        bool direct;
        float x, y;
    } cases[] = {
        {0x00, false, 10.0f, -20.0f},
        {0x11, false, -90.0f, 30.0f},
        {0x22, false, -190.0f, 80.0f},
        {0x11, true, 10.0f, 20.0f},
    };
    for (const auto& c : cases) {
        CCanvasPane* pane = r.Make(c.origin, c.direct);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetKindCode(), CCanvasPane::kKind);
        EXPECT_EQ(pane->IsDirectMode(), c.direct);
        float out[2] = {};
        pane->ConvertPoint(10.0f, 20.0f, out);
        EXPECT_EQ(out[0], c.x) << int(c.origin) << c.direct;
        EXPECT_EQ(out[1], c.y) << int(c.origin) << c.direct;
        // Lines queue the converted points too.
        pane->GetCanvasInterface()->AddLine(10.0f, 20.0f, 10.0f, 20.0f, 0xFF00FF00u, 0.5f);
        const S_DRAW_COMMAND* line = pane->GetCommands().At(0);
        EXPECT_EQ(line->type, kDrawCommandLine);
        EXPECT_EQ(line->line.from[0], c.x);
        EXPECT_EQ(line->line.to[1], c.y);
        pane->ReleaseReference();
    }
}

TEST(CanvasPane, MaskRectangleBecomesTheMaskElementsQuad)
{
    CanvasRig r;
    CCanvasPane* pane = r.Make(0x11);
    ASSERT_NE(pane, nullptr);
    const float rect[4] = {10.0f, 20.0f, 60.0f, 40.0f};
    pane->GetCanvasInterface()->AddMaskRect(rect, kFullUv, 1);
    CanvasRecorder recorder;
    recorder.textNode = pane->GetTextNode();
    EXPECT_TRUE(pane->Draw(&recorder, false));
    ASSERT_EQ(recorder.submitted.size(), 1u);
    EXPECT_EQ(recorder.submitted[0].quadKind, kQuadMaskWriter);
    CMaskElement* mask = pane->GetMaskElement();
    const uint32_t sizeWord = static_cast<uint32_t>(static_cast<uint16_t>(mask->GetHeight())) << 16 |
                              static_cast<uint16_t>(mask->GetWidth());
    EXPECT_EQ(sizeWord, 0x00140032u);
    const Math::Matrix44& m = *mask->GetNode()->GetWorldMatrix();
    EXPECT_FLOAT_EQ(m.r[3].x, -65.0f);
    EXPECT_FLOAT_EQ(m.r[3].y, 20.0f);
    EXPECT_EQ(mask->GetNode()->GetQuadExtra(), 1);
    EXPECT_EQ(mask->GetMaskId(), 2);
    pane->ReleaseReference();
}

TEST(CanvasPane, StateCommandsApplyToWhatFollowsUntilTheDraw)
{
    CanvasRig r;
    CCanvasPane* pane = r.Make(0x11);
    ASSERT_NE(pane, nullptr);
    ICanvas* canvas = pane->GetCanvasInterface();
    const float rect[4] = {0.0f, 0.0f, 10.0f, 10.0f};
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);  // default state, no mask
    canvas->SetBlend(0x11223344u);
    canvas->SetAlphaTest(3, 9);
    canvas->AddLine(0, 0, 5, 5, 0xFF0000FFu, 0.25f);
    canvas->AddMaskRect(rect, kFullUv, 0);
    canvas->AddQuadRect(rect, kFullUv, 0xFF00FF00u, 0.75f);
    CanvasRecorder recorder;
    recorder.textNode = pane->GetTextNode();
    EXPECT_TRUE(pane->Draw(&recorder, false));
    ASSERT_EQ(recorder.submitted.size(), 4u);
    const Submitted& before = recorder.submitted[0];
    EXPECT_EQ(before.state.blendWord, SRenderState::kDefaultBlendWord);
    EXPECT_EQ(before.maskNumber, -1);
    const Submitted& line = recorder.submitted[1];
    EXPECT_EQ(line.drawKind, kDrawKindTextSecond);
    EXPECT_EQ(line.state.blendWord, 0x11223344u);
    EXPECT_EQ(line.state.compare, 3);
    EXPECT_EQ(line.state.byte5, 9);
    EXPECT_EQ(line.lineFrom.z, 0.25f);
    EXPECT_EQ(line.lineTo.x, -95.0f);
    const Submitted& after = recorder.submitted[3];
    EXPECT_EQ(after.state.blendWord, 0x11223344u);
    EXPECT_EQ(after.maskNumber, 2) << "the quad after the mask carries its number";
    EXPECT_EQ(after.vertices[3].z, 0.75f);
    EXPECT_EQ(after.vertices[0].x, -100.0f);
    EXPECT_EQ(after.vertices[3].y, 40.0f);
    EXPECT_EQ(after.vertices[1].colour, 0xFF00FF00u);
    EXPECT_TRUE(pane->GetCommands().IsEmpty());

    // The next draw starts from the defaults and without the mask.
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    CanvasRecorder next;
    next.textNode = pane->GetTextNode();
    EXPECT_TRUE(pane->Draw(&next, false));
    ASSERT_EQ(next.submitted.size(), 1u);
    EXPECT_EQ(next.submitted[0].state.blendWord, SRenderState::kDefaultBlendWord);
    EXPECT_EQ(next.submitted[0].state.compare, SRenderState::kDefaultCompare);
    EXPECT_EQ(next.submitted[0].maskNumber, -1);
    pane->ReleaseReference();
}

TEST(CanvasPane, SameTextureTwiceQueuesOneCommand)
{
    CanvasRig r;
    CCanvasPane* pane = r.Make(0x11);
    ASSERT_NE(pane, nullptr);
    S_RESOURCE_VALUE value{};
    pane->GetCanvasInterface()->SetTexture(&value);
    pane->GetCanvasInterface()->SetTexture(&value);
    EXPECT_EQ(pane->GetCommands().GetCount(), 1u);
    pane->GetCanvasInterface()->SetTexture(nullptr);
    EXPECT_EQ(pane->GetCommands().GetCount(), 2u);
    pane->ReleaseReference();
}

TEST(CanvasPane, DirectModeSubmitsTheListOnlyWhenThereAreCommandsAndDrawsTheText)
{
    CanvasRig r;
    CCanvasPane* pane = r.Make(0x11, true);
    ASSERT_NE(pane, nullptr);
    pane->GetTextInterface()->AppendText(u"hi");
    CanvasRecorder recorder;
    recorder.textNode = pane->GetTextNode();
    EXPECT_TRUE(pane->Draw(&recorder, false));
    EXPECT_EQ(recorder.textJobs, 1);
    EXPECT_EQ(recorder.textQuads, 1);
    EXPECT_TRUE(recorder.submitted.empty());
    EXPECT_EQ(static_cast<const IQuadDrawItem*>(pane->GetTextNode())->GetQuadKind(), kQuadText);

    pane->GetCanvasInterface()->AddLine(1, 2, 3, 4, 0xFFFFFFFFu, 0.0f);
    CanvasRecorder second;
    second.textNode = pane->GetTextNode();
    EXPECT_TRUE(pane->Draw(&second, false));
    ASSERT_EQ(second.submitted.size(), 1u);
    EXPECT_EQ(second.submitted[0].drawKind, kDrawKindCommandList);
    EXPECT_EQ(second.submitted[0].geometry, nullptr);
    EXPECT_TRUE(pane->GetCommands().IsEmpty());
    pane->ReleaseReference();
}

TEST(CanvasPane, TexturesAreLookedUpAndAtlasEntriesMapTheirCorners)
{
    // The texture and the part outlive the layout that counts on them.
    scltest::FakeTexture sheet(256, 128);
    testsupport::RecordingAllocator partHeap;
    CanvasRig r;
    CLayout* layout = CLayout::Create(&r.rig.allocator, nullptr, nullptr, 0, 8192, true);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->ReserveStorage(r.holder, 4, 4, 0, 0));
    const float corners[8] = {0, 0, 0.5f, 0, 0, 1, 0.5f, 1};
    CTexturePart* part = CTexturePart::Create(&partHeap, "half", &sheet.texture, corners);
    ASSERT_NE(part, nullptr);
    S_RESOURCE_VALUE* whole = layout->BindTexture("t", &sheet.texture, false);
    S_RESOURCE_VALUE* half = layout->BindTexturePart("p", part, false);
    part->ReleaseReference();
    S_RESOURCE_VALUE foreign{};  // no layout owns it: its lookup fails

    CCanvasPane* pane = r.Make(0x11);
    ASSERT_NE(pane, nullptr);
    pane->SetLayout(layout);
    ICanvas* canvas = pane->GetCanvasInterface();
    const float rect[4] = {0.0f, 0.0f, 10.0f, 10.0f};
    canvas->SetTexture(whole);
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    canvas->SetTexture(half);
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    canvas->SetTexture(&foreign);
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    canvas->SetTexture(whole);
    canvas->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    CanvasRecorder recorder;
    recorder.textNode = pane->GetTextNode();
    EXPECT_FALSE(pane->Draw(&recorder, false)) << "the failed lookup is reported";
    ASSERT_EQ(recorder.submitted.size(), 4u) << "and the other quads still draw";
    EXPECT_EQ(recorder.submitted[0].textureCount, 1u);
    EXPECT_EQ(recorder.submitted[0].texture.texture, &sheet.texture);
    EXPECT_EQ(recorder.submitted[0].vertices[3].uv[0].u, 1.0f);
    EXPECT_EQ(recorder.submitted[1].texture.texture, &sheet.texture);
    EXPECT_EQ(recorder.submitted[1].vertices[0].uv[0].u, 0.0f);
    EXPECT_EQ(recorder.submitted[1].vertices[1].uv[0].u, 0.5f);
    EXPECT_EQ(recorder.submitted[1].vertices[3].uv[0].u, 0.5f);
    EXPECT_EQ(recorder.submitted[1].vertices[3].uv[0].v, 1.0f);
    EXPECT_EQ(recorder.submitted[2].textureCount, 0u);
    EXPECT_EQ(recorder.submitted[3].textureCount, 1u);
    pane->ReleaseReference();
    layout->ReleaseReference();
}

TEST(CanvasPane, FailedSubmitFailsTheDrawButNotTheRest)
{
    CanvasRig r;
    CCanvasPane* pane = r.Make(0x11);
    ASSERT_NE(pane, nullptr);
    const float rect[4] = {0.0f, 0.0f, 10.0f, 10.0f};
    pane->GetCanvasInterface()->AddQuadRect(rect, kFullUv, 0xFFFFFFFFu, 0.0f);
    pane->GetCanvasInterface()->AddLine(0, 0, 1, 1, 0xFFFFFFFFu, 0.0f);
    CanvasRecorder recorder;
    recorder.textNode = pane->GetTextNode();
    recorder.failCall = 0;
    EXPECT_FALSE(pane->Draw(&recorder, false));
    ASSERT_EQ(recorder.submitted.size(), 1u);
    EXPECT_EQ(recorder.submitted[0].drawKind, kDrawKindTextSecond);
    pane->ReleaseReference();
}

TEST(CanvasPane, FactoryMakesKindNineKeepingTheModeOnDuplicates)
{
    CanvasRig r;
    const int32_t before = r.rig.allocator.LiveCount();
    CPaneFactory factory;
    factory.Init(nullptr, &r.arena, nullptr, 0);
    S_PANE_CREATE_PARAMS params = S_PANE_CREATE_PARAMS::FromSize(64, 32);
    params.bytes[4] = 1;
    CPane* made = CreatePaneByKind(&factory, CCanvasPane::kKind, "c", nullptr, params, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKindCode(), CCanvasPane::kKind);
    EXPECT_TRUE(static_cast<CCanvasPane*>(made)->IsDirectMode());
    CPane* copy = factory.DuplicatePane(r.holder, made, nullptr, "d", false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<CCanvasPane*>(copy)->IsDirectMode());
    EXPECT_EQ(CCanvasPane::GetBlockSize("c", nullptr), GetPaneKindAllocationSize(9, "c", nullptr));
    EXPECT_GT(CCanvasPane::GetBlockSize("c", nullptr), CTextPane::GetBlockSize("c", nullptr));
    CPane* plain = factory.CreatePaneWithSize(CCanvasPane::kKind, "e", nullptr, 8, 8, true);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(static_cast<CCanvasPane*>(plain)->IsDirectMode());
    plain->ReleaseReference();
    copy->ReleaseReference();
    made->ReleaseReference();
    EXPECT_EQ(r.rig.allocator.LiveCount(), before);
}

}  // namespace
