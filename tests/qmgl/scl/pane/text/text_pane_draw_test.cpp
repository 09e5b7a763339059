// The text pane (kind 5) as a pane: creation in one block with its render
// texture, the texture path (a text job per draw, then the quad), the
// direct path (one text item per chunk, placed by the pane), the flip every
// draw makes, its quad job and its registration with the pane factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_pane.h"
#include "../../layout_renderer_rig.h"
#include "support/aligned_buffer.h"
#include "support/scl/layout_geometry_sink.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

// What one text job or text item carried when it was handed over: the
// commands as they stood then (the pane reuses its item for every chunk).
struct RecordedText {
    std::vector<int32_t> kinds;
    std::vector<uint32_t> chunkEnds;
    const void* target = nullptr;
    uint8_t font = 0;
    float scale[2] = {};
    S_DIRECT_TEXT direct;
};

// A draw builder that logs submits and text jobs and can fail its n-th call
// (counting both kinds of call from 0).
class RecordingTextBuilder final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool /*renderSideCopy*/, int32_t* maskNumber) override
    {
        if (Fails())
            return false;
        if (maskNumber != nullptr)
            *maskNumber = maskToGive;
        quads.push_back({geometry, item});
        if (item != nullptr && item->GetDrawKind() == kDrawKindText) {
            const S_DIRECT_TEXT& direct = static_cast<const CTextDrawItem*>(item)->GetDirectText();
            RecordedText text;
            for (uint32_t i = 0; i < direct.commandCount; ++i)
                text.kinds.push_back(direct.commands[i].kind);
            text.direct = direct;
            directTexts.push_back(text);
        }
        return true;
    }
    bool AddTextJob(const S_TEXT_JOB_REQUEST& request) override
    {
        if (Fails())
            return false;
        RecordedText text;
        for (uint32_t i = 0; i < request.commandCount; ++i)
            text.kinds.push_back(request.commands[i].kind);
        // The queue is the pane's; read it without taking from it.
        for (uint32_t i = 0; i < 64; ++i) {
            uint32_t end = 0;
            if (!request.chunkEnds->Pop(&end))
                break;
            text.chunkEnds.push_back(end);
        }
        for (uint32_t end : text.chunkEnds)
            (void)request.chunkEnds->Push(end);
        text.target = request.target;
        text.font = request.style->fontIndex;
        text.scale[0] = request.style->scaleX;
        text.scale[1] = request.style->scaleY;
        jobs.push_back(text);
        return true;
    }

    struct Quad {
        IQuadGeometry* geometry;
        IDrawItem* item;
    };
    std::vector<Quad> quads;
    std::vector<RecordedText> jobs;
    std::vector<RecordedText> directTexts;
    int32_t failCall = -1;
    int32_t maskToGive = -1;

private:
    bool Fails() { return m_calls++ == failCall; }
    int32_t m_calls = 0;
};

struct TextPaneRig {
    TextPaneRig()
    {
        holder = CAllocatorHolder::Create(&rig.allocator, &rig.allocator);
        arena.Bind(nullptr, &rig.allocator);
    }
    ~TextPaneRig() { CAllocatorHolder::Drop(holder); }
    TextPaneRig(const TextPaneRig&) = delete;
    TextPaneRig& operator=(const TextPaneRig&) = delete;

    // A drawable pane: storage prepared, matrices and alpha up to date.
    CTextPane* Make(int16_t width = 200, int16_t height = 100, uint32_t chunkMaximum = 0)
    {
        CTextPane* pane = CTextPane::Create(&arena, "text", nullptr, width, height, true, rig.device, chunkMaximum);
        if (pane != nullptr) {
            EXPECT_TRUE(pane->PrepareStorage(2, 4, holder));
            Refresh(pane);
        }
        return pane;
    }
    static void Refresh(CPane* pane)
    {
        pane->UpdateMatrixTree(nullptr, false);
        pane->UpdateTree(nullptr, 0.0f);
    }

    devicetest::DeviceRig rig;
    CAllocatorHolder* holder = nullptr;
    LayoutArena arena;
};

std::vector<int32_t> KindsOf(CTextPaneBuffers& buffers)
{
    std::vector<int32_t> kinds;
    for (uint32_t i = 0; i < buffers.Commands().GetCount(); ++i)
        kinds.push_back(buffers.Commands().At(i)->kind);
    return kinds;
}

TEST(TextPane, CreationMakesOneBlockWithTextureAndResetValues)
{
    TextPaneRig r;
    const int32_t before = r.rig.allocator.LiveCount();
    CTextPane* pane = CTextPane::Create(&r.arena, "text", "user", 96, 24, true, r.rig.device, 0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKindCode(), CTextPane::kKind);
    EXPECT_EQ(pane->GetWidth(), 96);
    EXPECT_EQ(pane->GetHeight(), 24);
    EXPECT_STREQ(pane->GetName(), "text");
    EXPECT_STREQ(pane->GetText(), "user");
    ASSERT_NE(pane->GetTexture(), nullptr);
    EXPECT_EQ(pane->GetRenderTexture(0), pane->GetTexture());
    EXPECT_EQ(pane->GetRenderTexture(1), nullptr);
    ASSERT_NE(pane->GetTextObject(), nullptr);
    // The text item lies in the pane's block, behind the pane object.
    const auto* object = reinterpret_cast<const unsigned char*>(pane);
    const auto* item = reinterpret_cast<const unsigned char*>(pane->GetTextObject());
    EXPECT_GT(item, object);
    EXPECT_LT(item, object + CTextPane::GetBlockSize("text", "user"));
    EXPECT_EQ(CTextPane::GetBlockSize("text", "user"), GetPaneKindAllocationSize(5, "text", "user"));
    EXPECT_GT(CTextPane::GetBlockSize("a-longer-name", nullptr), CTextPane::GetBlockSize("a", nullptr));

    CTextPaneBuffers& buffers = pane->GetBuffers();
    EXPECT_EQ(buffers.GetDefaultFont(), 0u);
    EXPECT_EQ(buffers.GetDefaultScale().x, 1.0f);
    EXPECT_EQ(buffers.GetDirectFactors()[1], 1.0f);
    EXPECT_EQ(pane->GetTextInterface(), static_cast<ITextPane*>(&buffers));
    EXPECT_EQ(pane->GetVertexColor(3), 0xFFFFFFFFu);
    EXPECT_EQ(pane->GetTexCoordVertexCount(), 4);
    EXPECT_EQ(pane->GetQuadCount(), 1);
    EXPECT_EQ(pane->GetDrawRecordBytes(), 24u);
    EXPECT_EQ(pane->GetCacheBytes(),
              uint64_t{pane->GetQuadJob()->GetSnapshotSize()} + pane->GetTextNode()->GetSnapshotSize());

    // The direct-draw switch of the interface is the pane's flag.
    pane->GetTextInterface()->SetDirectDraw(true);
    EXPECT_NE(pane->GetFlags() & CTextPane::kDirectTextFlag, 0u);
    pane->GetTextInterface()->SetDirectDraw(false);
    EXPECT_EQ(pane->GetFlags() & CTextPane::kDirectTextFlag, 0u);

    pane->ReleaseReference();
    EXPECT_EQ(r.rig.allocator.LiveCount(), before);
}

TEST(TextPane, DestroyAttachmentsReleasesWhatWasBuiltAndAllocatorReturnsToBaseline)
{
    TextPaneRig r;
    const int32_t before = r.rig.allocator.LiveCount();
    CTextPane* pane = r.Make();
    ASSERT_NE(pane, nullptr);
    pane->GetTextInterface()->PushColor(0xFF00FF00u);
    pane->GetTextInterface()->AppendString("abc");
    RecordingTextBuilder builder;
    pane->Draw(&builder, false);
    pane->DestroyAttachments();
    EXPECT_EQ(pane->GetTexture(), nullptr);
    EXPECT_EQ(pane->GetTextObject(), nullptr);
    EXPECT_EQ(pane->GetQuadJob(), nullptr);
    EXPECT_EQ(pane->GetTextNode(), nullptr);
    EXPECT_EQ(pane->GetBuffers().GetBufferIndex(), 0u);
    // A second run finds nothing left to release, and a draw finds nothing
    // to hand on or to flip.
    pane->DestroyAttachments();
    EXPECT_TRUE(pane->Draw(&builder, false));
    EXPECT_EQ(pane->GetBuffers().Commands().GetCount(), 0u);
    pane->ReleaseReference();
    EXPECT_EQ(r.rig.allocator.LiveCount(), before);
}

TEST(TextPane, DrawHandsEachBufferToItsOwnJob)
{
    TextPaneRig r;
    CTextPane* pane = r.Make();
    ASSERT_NE(pane, nullptr);
    pane->GetTextInterface()->SetDefaultFont(0x1234);
    pane->GetTextInterface()->SetDefaultScaleX(2.0f);
    pane->GetTextInterface()->SetDefaultScaleY(0.5f);
    RecordingTextBuilder builder;

    pane->GetTextInterface()->AppendText(u"ab");
    EXPECT_TRUE(pane->Draw(&builder, false));
    pane->GetTextInterface()->AppendText(u"\r\n");
    EXPECT_TRUE(pane->Draw(&builder, false));

    ASSERT_EQ(builder.jobs.size(), 2u);
    // Draw 1: the two characters and nothing written after it.
    EXPECT_EQ(builder.jobs[0].kinds, (std::vector<int32_t>{kTextCharacter, kTextCharacter}));
    EXPECT_EQ(builder.jobs[0].chunkEnds, (std::vector<uint32_t>{2}));
    // Draw 2: the buffer the flip opened ([20] 0), then the line break.
    EXPECT_EQ(builder.jobs[1].kinds, (std::vector<int32_t>{kTextShadow, kTextNewLine}));
    EXPECT_EQ(builder.jobs[1].chunkEnds, (std::vector<uint32_t>{2}));
    EXPECT_EQ(builder.jobs[0].target, pane->GetTexture());
    EXPECT_EQ(builder.jobs[0].font, 0x34);
    EXPECT_EQ(builder.jobs[0].scale[0], 2.0f);
    EXPECT_EQ(builder.jobs[0].scale[1], 0.5f);
    // Each job is followed by the pane's quad and its text node.
    ASSERT_EQ(builder.quads.size(), 2u);
    EXPECT_EQ(builder.quads[0].geometry, pane->GetQuadJob());
    EXPECT_EQ(builder.quads[0].item, pane->GetTextNode());
    EXPECT_EQ(static_cast<IQuadDrawItem*>(pane->GetTextNode())->GetQuadKind(), kQuadText);
    pane->ReleaseReference();
}

TEST(TextPane, DrawsThatHandOverNothingStillFlip)
{
    TextPaneRig r;
    RecordingTextBuilder builder;
    {
        // The first draw finds an empty buffer: no job, the flip writes [20] 0.
        CTextPane* pane = r.Make();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->Draw(&builder, false));
        EXPECT_EQ(pane->GetBuffers().GetBufferIndex(), 1u);
        EXPECT_EQ(KindsOf(pane->GetBuffers()), (std::vector<int32_t>{kTextShadow}));
        EXPECT_EQ(pane->GetBuffers().Commands().At(0)->value.value, 0);
        pane->ReleaseReference();
    }
    {
        // Alpha 0: commands written, none handed on, buffers flipped anyway.
        CTextPane* pane = r.Make();
        ASSERT_NE(pane, nullptr);
        SetPaneAlpha(pane, 0);
        TextPaneRig::Refresh(pane);
        pane->GetTextInterface()->PushColor(0x11223344u);
        pane->GetTextInterface()->AppendText(u"x");
        pane->GetTextInterface()->BeginMode();
        EXPECT_TRUE(pane->Draw(&builder, false));
        EXPECT_NE(pane->GetFlags() & kPaneDrawn, 0u);
        EXPECT_EQ(pane->GetBuffers().GetBufferIndex(), 1u);
        EXPECT_EQ(KindsOf(pane->GetBuffers()), (std::vector<int32_t>{kTextShadow}));
        EXPECT_FALSE(pane->GetBuffers().GetModeFlag());
        // The stacks went with the flip: popping now writes nothing.
        pane->GetTextInterface()->PopColor();
        EXPECT_EQ(pane->GetBuffers().Commands().GetCount(), 1u);
        pane->ReleaseReference();
    }
    EXPECT_TRUE(builder.jobs.empty());
    EXPECT_TRUE(builder.quads.empty());
}

TEST(TextPane, FailedJobOrSubmitFailsDrawButNotTheParentsWalk)
{
    TextPaneRig r;
    for (int32_t failing : {0, 1}) {  // the job, then the quad
        CTextPane* parent = r.Make();
        CTextPane* child = r.Make();
        CTextPane* sibling = r.Make();
        ASSERT_TRUE(parent != nullptr && child != nullptr && sibling != nullptr);
        ASSERT_TRUE(parent->AddChild(child, false));
        ASSERT_TRUE(parent->AddChild(sibling, false));
        TextPaneRig::Refresh(parent);
        child->GetTextInterface()->AppendText(u"a");
        sibling->GetTextInterface()->AppendText(u"b");

        RecordingTextBuilder single;
        single.failCall = failing;
        EXPECT_FALSE(child->Draw(&single, false)) << failing;
        EXPECT_EQ(child->GetBuffers().GetBufferIndex(), 1u) << "flipped all the same";

        child->GetTextInterface()->AppendText(u"a");
        RecordingTextBuilder walk;
        walk.failCall = failing;
        // The child's own failure is not the walk's: the sibling still draws.
        EXPECT_TRUE(parent->DrawTree(&walk, false)) << failing;
        ASSERT_EQ(walk.jobs.size(), failing == 0 ? 1u : 2u);
        EXPECT_EQ(walk.jobs.back().kinds.back(), kTextCharacter);
        EXPECT_NE(sibling->GetFlags() & kPaneDrawn, 0u);
        child->ReleaseReference();
        sibling->ReleaseReference();
        parent->ReleaseReference();
    }
}

TEST(TextPane, DirectPathSubmitsOneTextItemPerChunk)
{
    TextPaneRig r;
    CTextPane* pane = r.Make(200, 100, 3);
    ASSERT_NE(pane, nullptr);
    ITextPane* text = pane->GetTextInterface();
    text->SetDirectDraw(true);
    text->SetDirectOption(7);
    text->SetDirectFactors(0.25f, 4.0f);
    text->SetDefaultFont(3);
    pane->SetMaskWord(pane->GetMaskWord() | 0x2);
    pane->SetMaskId(5);
    // Three characters close the first chunk at 3 commands; the resume,
    // the mode, a colour and the next character make 4 more (7 in all).
    text->AppendText(u"abc");
    text->PushColor(0xFF112233u);
    text->AppendText(u"d");
    ASSERT_EQ(pane->GetBuffers().Commands().GetCount(), 7u);
    RecordingTextBuilder builder;
    EXPECT_TRUE(pane->Draw(&builder, false));
    EXPECT_TRUE(builder.jobs.empty());
    ASSERT_EQ(builder.directTexts.size(), 2u);
    EXPECT_EQ(builder.directTexts[0].kinds,
              (std::vector<int32_t>{kTextCharacter, kTextCharacter, kTextCharacter}));
    EXPECT_EQ(builder.directTexts[1].kinds,
              (std::vector<int32_t>{kTextResume, kTextShadow, kTextColour, kTextCharacter}));
    for (const auto& quad : builder.quads) {
        EXPECT_EQ(quad.geometry, nullptr);
        EXPECT_EQ(quad.item, pane->GetTextObject());
    }
    const S_DIRECT_TEXT& direct = builder.directTexts[0].direct;
    EXPECT_EQ(direct.boxWidth, 200);
    EXPECT_EQ(direct.boxHeight, 100);
    EXPECT_EQ(direct.option, 7);
    EXPECT_EQ(direct.factors[0], 0.25f);
    EXPECT_EQ(direct.factors[1], 4.0f);
    EXPECT_EQ(direct.colours[2], CTextPane::kDirectColour);
    CTextDrawItem* item = pane->GetTextObject();
    EXPECT_TRUE(item->IsMasked());
    EXPECT_EQ(item->GetMaskNumber(), 5);
    EXPECT_EQ(item->GetStyle()->fontIndex, 3);
    EXPECT_EQ(item->GetAlphaScale(), 1.0f);
    pane->ReleaseReference();
}

// On a draw list that keeps the pointers it is given (no snapshot area),
// as on one that copies its items, every entry draws its own chunk: the
// chunks after the first get items of their own there (they used to share
// the pane's item, so that every entry drew the last chunk). A second draw
// reuses those items.
TEST(TextPane, DirectChunksOnAListThatKeepsPointersEachDrawTheirOwnCommands)
{
    for (const uint32_t snapshotBytes : {0u, 4096u}) {
        SCOPED_TRACE(snapshotBytes);
        TextPaneRig r;
        testsupport::RecordingAllocator heap;
        CLayoutDisplay* display = CLayoutDisplay::Create(&heap);
        ASSERT_NE(display, nullptr);
        S_DRAW_RING_SETUP setup = scltest::RendererRingSetup(0);
        setup.snapshotBytes = snapshotBytes;
        ASSERT_TRUE(display->SetupRing(nullptr, setup));
        CTextPane* pane = r.Make(200, 100, 2);
        ASSERT_NE(pane, nullptr);
        ITextPane* text = pane->GetTextInterface();
        text->SetDirectDraw(true);
        for (int frame = 0; frame < 2; ++frame) {
            CLayoutDrawList* list = display->AcquireForBuild();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->Open(-1));
            EXPECT_EQ(list->CopiesItems(), snapshotBytes != 0);
            // Chunks of two characters: "ab", then "cd" and "e" behind
            // their resume commands.
            text->AppendText(u"abcde");
            ASSERT_TRUE(pane->Draw(list, false));
            ASSERT_EQ(list->GetNodeCount(), 3u);
            std::vector<std::vector<int32_t>> kinds;
            for (uint32_t n = 0; n < list->GetNodeCount(); ++n) {
                const auto* item = static_cast<const CTextDrawItem*>(list->GetNode(n)->item);
                const S_DIRECT_TEXT& direct = item->GetDirectText();
                std::vector<int32_t> chunk;
                for (uint32_t i = 0; i < direct.commandCount; ++i)
                    chunk.push_back(direct.commands[i].kind);
                kinds.push_back(chunk);
                EXPECT_EQ(direct.boxWidth, 200) << n;
            }
            const long characters[3] = {2, 2, 1};
            for (uint32_t n = 0; n < 3; ++n) {
                EXPECT_EQ(std::count(kinds[n].begin(), kinds[n].end(), kTextCharacter), characters[n]) << n;
                const bool resumes = !kinds[n].empty() && kinds[n].front() == kTextResume;
                EXPECT_EQ(resumes, n != 0) << n;
            }
            list->Close();
            display->ReleaseBuild(false);
        }
        pane->ReleaseReference();
        CSafeResource::Release(display);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
}

TEST(TextPane, DirectPathPlacesTheBoxByAlignmentTranslationAndScale)
{
    TextPaneRig r;
    const struct {
        uint8_t origin;
        float scale;
        float x, y;
    } cases[] = {
        {0x11, 1.0f, -90.0f, -70.0f},
        {0x11, 2.0f, -190.0f, -120.0f},
        {0x00, 1.0f, 10.0f, -20.0f},
        {0x22, 1.0f, -190.0f, -120.0f},
    };
    for (const auto& c : cases) {
        CTextPane* pane = r.Make(200, 100);
        ASSERT_NE(pane, nullptr);
        pane->SetOrigin(c.origin);
        pane->SetTranslation(10.0f, 20.0f, 0.0f);
        pane->SetScale(c.scale, c.scale);
        TextPaneRig::Refresh(pane);
        pane->GetTextInterface()->SetDirectDraw(true);
        pane->GetTextInterface()->AppendText(u"a");
        RecordingTextBuilder builder;
        EXPECT_TRUE(pane->Draw(&builder, false));
        ASSERT_EQ(builder.directTexts.size(), 1u);
        const S_DIRECT_TEXT& direct = builder.directTexts[0].direct;
        EXPECT_FLOAT_EQ(direct.placement[0], c.x) << int(c.origin) << " " << c.scale;
        EXPECT_FLOAT_EQ(direct.placement[1], c.y) << int(c.origin) << " " << c.scale;
        EXPECT_FLOAT_EQ(direct.placement[2], c.scale);
        EXPECT_FLOAT_EQ(direct.placement[3], c.scale);
        pane->ReleaseReference();
    }
}

TEST(TextPane, DirectPathFailsAtTheFirstRefusedSubmit)
{
    TextPaneRig r;
    CTextPane* pane = r.Make(200, 100, 2);
    ASSERT_NE(pane, nullptr);
    pane->GetTextInterface()->SetDirectDraw(true);
    pane->GetTextInterface()->AppendText(u"abc");
    RecordingTextBuilder builder;
    builder.failCall = 0;
    EXPECT_FALSE(pane->Draw(&builder, false));
    EXPECT_TRUE(builder.quads.empty());
    EXPECT_TRUE(pane->GetBuffers().ChunkEnds().IsEmpty());
    pane->ReleaseReference();
}

TEST(TextPane, QuadJobDrawsOnlyFourCornerPanesAndItsSnapshotKeepsThePane)
{
    TextPaneRig r;
    CTextPane* pane = r.Make(64, 32);
    ASSERT_NE(pane, nullptr);
    pane->SetOrigin(0x11);
    CTextQuadJob* job = pane->GetQuadJob();
    ASSERT_NE(job, nullptr);
    {
        testsupport::LayoutGeometrySink sink;
        ASSERT_TRUE(job->Build(sink.Writer()));
        EXPECT_EQ(sink.VerticesUsed(), 4u);
        EXPECT_EQ(sink.Vertex(0).x, -32.0f);
        EXPECT_EQ(sink.Vertex(0).y, 16.0f);
        EXPECT_EQ(sink.Vertex(3).uv[0].u, 1.0f);
        EXPECT_EQ(sink.Vertex(3).uv[0].v, 1.0f);
        EXPECT_EQ(sink.Vertex(2).colour, 0xFFFFFFFFu);
    }
    {
        // The flip exchanges the top and bottom coordinate pairs.
        job->SetFlip(true);
        testsupport::LayoutGeometrySink sink;
        ASSERT_TRUE(job->Build(sink.Writer()));
        EXPECT_EQ(sink.Vertex(0).uv[0].v, 1.0f);
        EXPECT_EQ(sink.Vertex(3).uv[0].v, 0.0f);
        job->SetFlip(false);
    }
    {
        // A snapshot draws the pane as it was.
        testsupport::AlignedBuffer memory(job->GetSnapshotSize(), 16);
        IQuadGeometry* copy = job->CreateSnapshot(memory.data());
        pane->SetSize(10, 10);
        testsupport::LayoutGeometrySink sink;
        ASSERT_TRUE(copy->Build(sink.Writer()));
        EXPECT_EQ(sink.Vertex(0).x, -32.0f);
        copy->~IQuadGeometry();
    }
    pane->ReleaseReference();

    // A pane whose corner count is not 4 gets no quad.
    CCylinderPane* other = CCylinderPane::Create(&r.arena, "tube", nullptr, 8, 8, true);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->GetTexCoordVertexCount(), 4);
    CTextQuadJob otherJob(other, true);
    testsupport::LayoutGeometrySink sink;
    EXPECT_FALSE(otherJob.Build(sink.Writer()));
    EXPECT_EQ(sink.VerticesUsed(), 0u);
    other->ReleaseReference();
}

TEST(TextPane, FactoryCreatesKindFiveAndDuplicatesItsAlpha)
{
    TextPaneRig r;
    CPaneFactory factory;
    factory.Init(nullptr, &r.arena, nullptr, 0);
    CPane* made = factory.CreatePaneWithSize(5, "made", nullptr, 40, 20, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKindCode(), CTextPane::kKind);
    EXPECT_EQ(made->GetWidth(), 40);
    // Without a layout system there is no device and so no texture.
    EXPECT_EQ(static_cast<CTextPane*>(made)->GetTexture(), nullptr);
    SetPaneAlpha(made, 77);
    CPane* copy = factory.DuplicatePane(r.holder, made, nullptr, "copy", false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKindCode(), CTextPane::kKind);
    EXPECT_EQ(copy->GetAlphaRecord(0)->alpha, 77);
    copy->ReleaseReference();
    made->ReleaseReference();
}

}  // namespace
