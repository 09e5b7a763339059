// The layout renderer's text records: which are refused, the passes each
// generates, and the offscreen pass.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/draw_item_proxy.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/render/layout_text_drawer.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "../recording_renderer.h"
#include "support/scl/fake_draw_items.h"
#include "../text_box_test_rig.h"

namespace {

using namespace qmgl;
using scl::S_LAYOUT_TEXT_RECORD;
using scltest::Only;
using scltest::RendererRig;

struct LoggedPass {
    int32_t pass;
    uint32_t flags;
    const void* source;
    int32_t x;
    int32_t y;
    bool offscreen;
    bool operator==(const LoggedPass&) const = default;
};

class FakeTextDrawer final : public scl::ILayoutTextDrawer {
public:
    bool DrawRun(const scl::S_TEXT_RUN& run) override
    {
        runs.push_back(run);
        return true;
    }
    bool DrawPass(const scl::S_TEXT_PASS& pass, bool offscreen) override
    {
        passes.push_back({pass.pass, pass.flags, pass.source, pass.x, pass.y, offscreen});
        regions.push_back({pass.region[0], pass.region[1], pass.region[2], pass.region[3]});
        return true;
    }
    bool OpenGlyphUpload(scl::ILayoutFontContext*) override
    {
        ++opens;
        return true;
    }
    void CloseGlyphUpload() override { ++closes; }
    bool EnsureGlyphs(const scl::S_TEXT_STYLE*, const uint8_t*, uint32_t) override { return glyphsCached; }
    void SetGlyphType(uint8_t) override {}
    void SetFontContext(scl::ILayoutFontContext*) override {}
    bool DrawToTargets(const scl::S_TEXT_QUEUE_REQUEST& request) override
    {
        queued.push_back(request.count);
        return acceptQueued;
    }
    void Destroy() override {}

    std::vector<int32_t> queued;
    bool acceptQueued = true;

    std::vector<LoggedPass> passes;
    std::vector<std::array<int32_t, 4>> regions;  // of each pass
    std::vector<scl::S_TEXT_RUN> runs;
    int32_t opens = 0;
    int32_t closes = 0;
    bool glyphsCached = true;
};

const int kLayoutRendererTextMain = 1;
const int kShadow = 2;
const int kOutline = 3;
const void* const kMainSource = &kLayoutRendererTextMain;
const void* const kShadowSource = &kShadow;
const void* const kOutlineSource = &kOutline;

S_LAYOUT_TEXT_RECORD LayoutRendererTextRecord(bool shadow, bool outline)
{
    S_LAYOUT_TEXT_RECORD record{};
    record.sources[0] = kMainSource;
    record.sources[1] = shadow ? kShadowSource : nullptr;
    record.sources[2] = outline ? kOutlineSource : nullptr;
    record.positions[0][0] = 10;
    record.positions[1][0] = 11;
    record.positions[2][0] = 12;
    record.style.shadowOn = shadow ? 1 : 0;
    record.style.outlineOn = outline ? 1 : 0;
    return record;
}

struct TextRig : RendererRig {
    FakeTextDrawer drawer;
    testsupport::FakeKindItem marker{scl::kDrawKindPlaceholder};
    TextRig()
    {
        renderer->AttachTextDrawer(&drawer, nullptr);
        EXPECT_TRUE(list->AddItem(nullptr, &marker, false, nullptr));
        Close();
    }
    ~TextRig() { renderer->AttachTextDrawer(nullptr, nullptr); }
};

TEST(LayoutRendererText, RecordsAreRefusedWithoutTheirSourcesPastTheLimitOrWithoutADrawer)
{
    TextRig r;
    r.renderer->SetTextRecordLimit(2);
    EXPECT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));
    EXPECT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(true, true)));
    EXPECT_FALSE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));  // the third under limit 2
    EXPECT_EQ(r.renderer->GetTextRecordCount(), 2u);
    EXPECT_EQ(r.drawer.opens, 1);  // the first glyph check opened the upload

    r.renderer->SetTextRecordLimit(-1);
    S_LAYOUT_TEXT_RECORD broken = LayoutRendererTextRecord(false, true);
    broken.sources[2] = nullptr;  // outline asked for, no source
    EXPECT_FALSE(r.renderer->AddTextRecord(broken));
    broken = LayoutRendererTextRecord(true, false);
    broken.sources[1] = nullptr;
    EXPECT_FALSE(r.renderer->AddTextRecord(broken));
    broken = LayoutRendererTextRecord(false, false);
    broken.sources[0] = nullptr;
    EXPECT_FALSE(r.renderer->AddTextRecord(broken));
    r.drawer.glyphsCached = false;
    EXPECT_FALSE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));
    r.renderer->SetGlyphCheck(false);
    EXPECT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));
    EXPECT_EQ(r.renderer->GetTextRecordCount(), 3u);

    // Without a drawer every record fails the glyph check.
    r.renderer->SetGlyphCheck(true);
    r.renderer->AttachTextDrawer(nullptr, nullptr);
    r.drawer.glyphsCached = true;
    EXPECT_FALSE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));
    EXPECT_FALSE(r.renderer->AddOffscreenTextRecord(LayoutRendererTextRecord(false, false), false, true));
}

// A finished record's copy goes to the list it names, or only validates;
// the glyph check runs only when asked.
TEST(LayoutRendererText, RecordCopiesGoToTheirListOrOnlyValidate)
{
    TextRig r;
    r.drawer.glyphsCached = false;
    struct Case {
        bool offscreen, validateOnly, check, accepted;
        uint32_t normal, offscreenCount;
    };
    const Case cases[] = {
        {false, false, false, true, 1, 0}, {false, true, false, true, 1, 0},  {true, false, false, true, 1, 1},
        {true, true, false, true, 1, 1},   {false, false, true, false, 1, 1}, {true, false, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.renderer->AddTextRecordCopy(LayoutRendererTextRecord(false, false), c.offscreen, c.validateOnly, c.check),
                  c.accepted);
        EXPECT_EQ(r.renderer->GetTextRecordCount(), c.normal);
        EXPECT_EQ(r.renderer->GetOffscreenTextRecordCount(), c.offscreenCount);
    }
}

TEST(LayoutRendererText, PassesCarryTheirFlagsAndTheOffscreenPassPushesItsTarget)
{
    TextRig r;
    ASSERT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(true, true)));
    ASSERT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, true)));
    ASSERT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(true, false)));
    ASSERT_TRUE(r.renderer->AddTextRecord(LayoutRendererTextRecord(false, false)));

    // Nothing offscreen: no target pushed.
    auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_TRUE(Only(commands, DL_PUSH_TARGETS).empty());
    EXPECT_EQ(r.drawer.closes, 1);  // the upload opened by the checks is closed first
    const std::vector<LoggedPass> expected = {
        {1, 3, kShadowSource, 11, 0, false}, {2, 3, kOutlineSource, 12, 0, false}, {4, 3, kMainSource, 10, 0, false},
        {2, 2, kOutlineSource, 12, 0, false}, {4, 2, kMainSource, 10, 0, false},
        {1, 1, kShadowSource, 11, 0, false}, {4, 1, kMainSource, 10, 0, false},
        {4, 0, kMainSource, 10, 0, false},
    };
    EXPECT_EQ(r.drawer.passes, expected);
    EXPECT_EQ(r.renderer->GetTextRecordCount(), 0u);

    CTexture* target = r.rig.device->CreateRenderTarget(256, 256, 1, 1, 0, false);
    ASSERT_NE(target, nullptr);
    r.renderer->SetOffscreenTextTarget(target);
    r.drawer.passes.clear();
    ASSERT_TRUE(r.renderer->AddOffscreenTextRecord(LayoutRendererTextRecord(false, true), false, true));
    ASSERT_TRUE(r.renderer->AddOffscreenTextRecord(LayoutRendererTextRecord(false, false), true, true));  // validated only
    commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_EQ(Only(commands, DL_PUSH_TARGETS).size(), 1u);
    EXPECT_EQ(Only(commands, DL_POP_TARGETS).size(), 1u);
    EXPECT_EQ(r.drawer.passes, (std::vector<LoggedPass>{{2, 6, kOutlineSource, 12, 0, true},
                                                         {4, 6, kMainSource, 10, 0, true}}));
    EXPECT_EQ(r.renderer->GetOffscreenTextRecordCount(), 0u);
    r.renderer->SetOffscreenTextTarget(nullptr);
    target->ReleaseReference();
}

TEST(LayoutRendererText, OffscreenTargetMadeOnTheDevice)
{
    TextRig r;
    EXPECT_FALSE(r.renderer->CreateOffscreenTextTarget(0, 64)) << "no size";
    EXPECT_EQ(r.renderer->GetOffscreenTextTarget(), nullptr);
    ASSERT_TRUE(r.renderer->CreateOffscreenTextTarget(128, 64));
    CTextureObject* target = r.renderer->GetOffscreenTextTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Record().width, 128);
    EXPECT_EQ(target->Record().height, 64);
    EXPECT_EQ(target->GetReferenceCount(), 1) << "held by the renderer alone";
    ASSERT_TRUE(r.renderer->AddOffscreenTextRecord(LayoutRendererTextRecord(false, false), false, true));
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_EQ(Only(commands, DL_PUSH_TARGETS).size(), 1u) << "the offscreen pass draws into it";
}

class FakeRun final : public scltest::PlainItem<scl::ITextRunDrawItem> {
public:
    explicit FakeRun(const Math::Matrix44* matrix) : matrix(matrix) {}
    int32_t GetDrawKind() const override { return scl::kDrawKindText; }
    bool HasTextures() const override { return false; }
    const Math::Matrix44* GetWorldMatrix() const override { return matrix; }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override { *out = {0x00019000u, 7, 0, 0, 51}; }
    void GetTextScale(int32_t out[2]) const override
    {
        out[0] = 100;
        out[1] = 50;
    }
    float GetTextFloat() const override { return 0.25f; }
    void GetTextStyle(scl::S_TEXT_STYLE* out) const override { *out = {}; }
    const uint8_t* GetGlyphQuads() const override { return quads; }
    uint32_t GetGlyphQuadCount() const override { return 1; }
    const uint8_t* GetGlyphBytes() const override { return nullptr; }
    uint32_t GetGlyphByteCount() const override { return 0; }
    uint8_t GetSecondByte() const override { return 9; }
    const scl::S_DIRECT_TEXT* GetDirectRun() const override { return direct; }
    const Math::Matrix44* matrix;
    const scl::S_DIRECT_TEXT* direct = nullptr;
    uint8_t quads[20] = {};
};

TEST(LayoutRendererText, GlyphRunsAreDrawnInTwoDModeAtTheirMatrixPosition)
{
    RendererRig r(0);
    FakeTextDrawer drawer;
    r.renderer->AttachTextDrawer(&drawer, nullptr);
    Math::Matrix44 world{};
    world.r[3] = Math::Vector4{12.7f, -3.2f, 0.5f, 1.0f};
    FakeRun first(&world);
    FakeRun second(&world);
    const scl::S_DIRECT_TEXT handedOver;
    second.direct = &handedOver;  // a text handed over directly goes to the drawer as it is
    testsupport::FakeKindItem marker(scl::kDrawKindPlaceholder);
    ASSERT_TRUE(r.list->AddItem(nullptr, &first, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(nullptr, &second, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
    r.Close();
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_EQ(drawer.opens, 1);   // the glyph check before the walk
    EXPECT_EQ(drawer.closes, 1);
    ASSERT_EQ(drawer.runs.size(), 2u);
    EXPECT_EQ(drawer.runs[0].x, 12);
    EXPECT_EQ(drawer.runs[0].y, -3);
    EXPECT_EQ(drawer.runs[0].z, 0.5f);
    EXPECT_EQ(drawer.runs[0].blendWord, 0x00019000u);
    EXPECT_FLOAT_EQ(drawer.runs[0].alpha, 0.2f);
    EXPECT_EQ(drawer.runs[0].offset[0], 100);
    EXPECT_EQ(drawer.runs[0].secondByte, 9);
    EXPECT_EQ(drawer.runs[0].direct, nullptr);
    EXPECT_EQ(drawer.runs[1].direct, &handedOver);
    EXPECT_EQ(Only(commands, DL_BEGIN_2D).size(), 1u);  // one 2D bracket for the run of two
    EXPECT_EQ(Only(commands, DL_SET_2D_PIXEL_SHADER).size(), 1u);
    r.renderer->AttachTextDrawer(nullptr, nullptr);
}

}  // namespace

namespace {

// A text box drawing from the offscreen text target with its text and,
// when asked, a second showing of it.
class FakeOffscreenBox final : public scltest::PlainItem<scl::ITextBoxDrawItem> {
public:
    int32_t GetDrawKind() const override { return scl::kDrawKindQuad; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(scl::SShaderParameters* out) const override { scl::SShaderParameters::Init(out); }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override { *out = {0x554400u, 7, 0, 0, 255}; }
    uint32_t GetTextureCount() const override { return 0; }
    void GetTexture(uint32_t, scl::S_DRAW_TEXTURE_REF* out) const override { *out = {}; }
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return scl::kQuadText; }
    int32_t GetQuadExtra() const override { return 0; }
    const void* GetMainTexture() const override { return nullptr; }
    const void* GetFirstPartTexture() const override { return nullptr; }
    const void* GetSecondPartTexture() const override { return nullptr; }
    bool DrawsFromTextTarget() const override { return fromTarget; }
    void GetPartLayout(float out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0.0f; }
    bool GetOffscreenText(uint32_t index, scl::S_TEXT_BOX_TEXT* out) const override
    {
        if (index >= texts)
            return false;
        *out = scl::S_TEXT_BOX_TEXT{};
        out->sources[0] = kMainSource;
        out->sources[2] = index == 0 ? kOutlineSource : nullptr;  // the second has no outline source
        out->style.outlineOn = outline ? 1 : 0;
        out->style.originX = 5.0f;
        out->style.originY = 1.0f;
        // Main pass in its region, the shadow and outline passes in theirs.
        const float places[3][2] = {{30.0f, 40.0f}, {30.0f, 50.0f}, {30.0f, 60.0f}};
        std::memcpy(out->place, places, sizeof(places));
        out->position[0] = 105.0f;
        out->position[1] = 2.0f;
        out->size[0] = 20;
        out->size[1] = 10;
        return true;
    }
    bool fromTarget = true;
    bool outline = false;
    uint32_t texts = 2;
};

struct BoxTextRig : RendererRig {
    FakeTextDrawer drawer;
    FakeOffscreenBox box;
    testsupport::FakeRectGeometry rect{1};
    explicit BoxTextRig(const std::function<void(FakeOffscreenBox&)>& set = nullptr)
    {
        if (set)
            set(box);
        renderer->AttachTextDrawer(&drawer, nullptr);
        EXPECT_TRUE(renderer->CreateOffscreenTextTarget(64, 64));
        EXPECT_TRUE(list->AddItem(&rect, &box, false, nullptr));
        Close();
    }
    ~BoxTextRig() { renderer->AttachTextDrawer(nullptr, nullptr); }
    std::vector<LoggedPass> Draw()
    {
        EXPECT_TRUE(renderer->Draw(list, nullptr, 0));
        return drawer.passes;
    }
};

// A box drawing from the offscreen target draws each pass of its text
// there at the place the box gives that pass (the outline in its own
// region, each cut at that region's edges), and its second showing moved by
// the second position less the style's origin (100, 1) but still cut at
// its region. Boxes that draw from their own textures, or have no text,
// queue nothing; a text refused (its outline source missing) takes its
// second showing with it.
TEST(LayoutRendererText, TextBoxesQueueTheirOffscreenTextsBeforeTheWalk)
{
    {
        BoxTextRig r;
        EXPECT_EQ(r.Draw(), (std::vector<LoggedPass>{{4, 4, kMainSource, 30, 40, true},
                                                      {4, 4, kMainSource, 130, 41, true}}));
        // Both stay inside the main region, the moved second showing too.
        const std::array<int32_t, 4> main{30, 40, 50, 50};
        EXPECT_EQ(r.drawer.regions, (std::vector<std::array<int32_t, 4>>{main, main}));
    }
    {
        BoxTextRig r([](FakeOffscreenBox& b) { b.fromTarget = false; });
        EXPECT_TRUE(r.Draw().empty());
    }
    {
        BoxTextRig r([](FakeOffscreenBox& b) { b.texts = 0; });
        EXPECT_TRUE(r.Draw().empty());
    }
    {
        // The second showing lacks its outline source: only the first draws.
        BoxTextRig r([](FakeOffscreenBox& b) { b.outline = true; });
        EXPECT_EQ(r.Draw(), (std::vector<LoggedPass>{{2, 6, kOutlineSource, 30, 60, true},
                                                      {4, 6, kMainSource, 30, 40, true}}));
    }
}

// Preparing a list ahead of its draw drops its broken lines, and checks its
// text boxes' offscreen texts without queueing them.
TEST(LayoutRendererText, PreparingAListDropsItsBrokenLinesAndQueuesNothing)
{
    BoxTextRig r;
    scl::S_TEXT_STYLE outlined{};
    outlined.outlineOn = 1;
    ASSERT_TRUE(r.list->AddTextRun(kMainSource, nullptr, nullptr, &outlined, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    r.renderer->PrepareDrawList(r.list);
    EXPECT_EQ(r.list->GetTextRecord(0)->mainSource, nullptr) << "the line without its outline source";
    EXPECT_EQ(r.renderer->GetOffscreenTextRecordCount(), 0u);
    EXPECT_EQ(r.drawer.opens, 1) << "the box's text had its glyphs checked";
    EXPECT_TRUE(r.drawer.passes.empty());
}

// The draw list's own text lines are checked before the walk (a line
// whose style wants an outline without a source, or whose glyphs cannot be
// cached, is dropped) and the others generated with the renderer's records.
TEST(LayoutRendererText, DrawListTextLinesAreCheckedThenGenerated)
{
    for (const bool cached : {true, false}) {
        RendererRig r;
        FakeTextDrawer drawer;
        r.renderer->AttachTextDrawer(&drawer, nullptr);
        scl::S_TEXT_STYLE plain{};
        scl::S_TEXT_STYLE outlined{};
        outlined.outlineOn = 1;
        ASSERT_TRUE(r.list->AddTextRun(kMainSource, nullptr, nullptr, &plain, nullptr, 0, nullptr, 0, 0, 0, nullptr));
        ASSERT_TRUE(
            r.list->AddTextRun(kMainSource, nullptr, nullptr, &outlined, nullptr, 0, nullptr, 0, 0, 0, nullptr));
        testsupport::FakeKindItem marker{scl::kDrawKindPlaceholder};
        ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
        r.Close();
        drawer.glyphsCached = cached;
        EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
        std::vector<LoggedPass> expected;
        if (cached)
            expected.push_back({4, 0, kMainSource, 0, 0, false});
        EXPECT_EQ(drawer.passes, expected) << cached;
        EXPECT_EQ(r.list->GetTextRecord(1)->mainSource, nullptr) << "the broken line is dropped";
        r.renderer->AttachTextDrawer(nullptr, nullptr);
    }
}

// A draw with a given shader takes the list's texts as they are: no line
// is dropped before the walk and no glyphs are checked, so a line whose
// glyphs are not cached still draws; a line without the source its style
// asks for still does not. The given shader draws, its count balanced.
TEST(LayoutRendererText, DrawsWithAGivenShaderTakeTheTextsAsTheyAre)
{
    RendererRig r;
    FakeTextDrawer drawer;
    r.renderer->AttachTextDrawer(&drawer, nullptr);
    scl::S_TEXT_STYLE plain{};
    scl::S_TEXT_STYLE outlined{};
    outlined.outlineOn = 1;
    ASSERT_TRUE(r.list->AddTextRun(kMainSource, nullptr, nullptr, &plain, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    ASSERT_TRUE(r.list->AddTextRun(kMainSource, nullptr, nullptr, &outlined, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    testsupport::FakeKindItem marker{scl::kDrawKindPlaceholder};
    ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
    r.Close();
    drawer.glyphsCached = false;
    scltest::FakeLayoutShader given;
    const int32_t count = given.GetReferenceCount();
    EXPECT_TRUE(r.renderer->DrawWithShader(r.list, &given, true));
    EXPECT_EQ(given.GetReferenceCount(), count);
    EXPECT_FALSE(given.log.empty()) << "the given shader draws";
    EXPECT_TRUE(r.shader.log.empty()) << "not the default";
    EXPECT_EQ(drawer.passes, (std::vector<LoggedPass>{{4, 0, kMainSource, 0, 0, false}}));
    EXPECT_EQ(r.list->GetTextRecord(1)->mainSource, kMainSource) << "no line is dropped";
    r.renderer->AttachTextDrawer(nullptr, nullptr);
}

// Text draw jobs run by the renderer's job pass hand their text to the
// text drawer, which draws it into the job's targets; without a drawer the
// renderer takes no text and the job ends undrawn.
TEST(LayoutRendererText, TextJobsDrawThroughTheTextDrawer)
{
    testsupport::RecordingAllocator jobHeap;
    scl::CLayoutJobQueue* queue = scl::CLayoutJobQueue::Create(&jobHeap, &jobHeap);
    ASSERT_NE(queue, nullptr);
    {
        scltest::RendererRig r(1, 8, queue);
        r.Close();
        FakeTextDrawer drawer;
        scl::InstallJobCreatorTable();
        scl::S_JOB_CREATE_INFO info;
        info.allocator = &jobHeap;
        info.table = scl::GetJobCreatorTable();
        info.count = scl::kJobCreatorCount;
        info.enabled = 1;
        CTexture* target = r.Device().CreateRenderTarget(32, 32, 1, 0, 0, false);
        ASSERT_NE(target, nullptr);
        const scl::S_TEXT_COMMAND commands[2] = {scl::MakeCharacterCommand(u'a', -1),
                                                 scl::MakeCharacterCommand(u'b', -1)};
        scl::prvt::S_SCL_ARRAY_EX<scl::S_TEXT_COMMAND> list;
        scl::CAllocatorHolder* holder = scl::CAllocatorHolder::Create(&jobHeap, &jobHeap);
        list.SetAllocator(holder);
        list.Reserve(2);
        for (const scl::S_TEXT_COMMAND& command : commands)
            list.Add(command);
        scl::S_TEXT_STYLE style{};
        scl::S_TEXT_DRAW_JOB_CREATE_CTX context;
        context.mainTarget = target;
        context.commands = &list;
        context.first = 0;
        context.count = 2;
        context.style = &style;

        for (bool withDrawer : {true, false}) {
            r.renderer->AttachTextDrawer(withDrawer ? &drawer : nullptr, nullptr);
            drawer.queued.clear();
            ASSERT_TRUE(queue->Post(scl::CreateLayoutJob(info, scl::kJobTextDraw, &context)));
            queue->TransferAndSort();
            EXPECT_TRUE(r.renderer->RunPendingTextJobs(r.display));
            EXPECT_EQ(queue->GetReadyCount(), 0u) << withDrawer << ": the job ends either way";
            EXPECT_EQ(drawer.queued, withDrawer ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << withDrawer;
        }
        r.renderer->AttachTextDrawer(nullptr, nullptr);
        queue->DrainReleases();
        list.Release();
        list.SetAllocator(nullptr);
        scl::CAllocatorHolder::Drop(holder);
        target->ReleaseReference();
    }
    queue->ReleaseReference();
    EXPECT_EQ(jobHeap.LiveCount(), 0);
}

}  // namespace

namespace {

// A text box drawing from the shared area, its three nodes on a list that
// keeps them: before the walk the renderer draws the shadow, outline and
// main pass of its text into regions 1, 2 and 0 of the offscreen target
// (as a render job draws them into the three targets), then its second,
// third and main quad, each sampling that target.
TEST(LayoutRendererText, ASharedAreaTextBoxDrawsEachPassIntoItsRegionAndEachQuadFromTheTarget)
{
    scltest::TextBoxRig boxes;
    boxes.sharedArea[0] = 256;
    boxes.sharedArea[1] = 128;
    scl::CTextBoxPane* pane = boxes.Make(true, 100, 20, true);
    ASSERT_NE(pane, nullptr);
    pane->SetText(u"abc");
    pane->GetTextStyle(0)->shadowOn = 1;
    pane->GetTextStyle(0)->outlineOn = 1;
    pane->UpdateTree(nullptr, 0.0f);
    scltest::RecordingRenderer regions;
    regions.regionsLeft = -1;
    regions.nextRegionX = 8;
    ASSERT_TRUE(pane->Draw(&regions, false));
    ASSERT_EQ(regions.submissions.size(), 3u);

    // The renderer on the box rig's device (the process has one).
    scltest::DeviceRendererRig r(boxes.rig.device);
    FakeTextDrawer drawer;
    r.renderer->AttachTextDrawer(&drawer, nullptr);
    ASSERT_TRUE(r.renderer->CreateOffscreenTextTarget(256, 128));
    const void* target = r.renderer->GetOffscreenTextTarget();
    testsupport::FakeRectGeometry quads[3] = {testsupport::FakeRectGeometry{1}, testsupport::FakeRectGeometry{1},
                                              testsupport::FakeRectGeometry{1}};
    for (uint32_t n = 0; n < 3; ++n)
        ASSERT_TRUE(r.list->AddItem(&quads[n], regions.submissions[n].item, false, nullptr)) << n;
    const auto draws = Only(r.Draw(), DL_DRAW_INDEXED);
    r.renderer->AttachTextDrawer(nullptr, nullptr);

    // Shadow (pass 1) at region 1, outline (2) at region 2, main (4) at region 0.
    const uint32_t flags = scl::kTextFlagShadow | scl::kTextFlagOutline | scl::kTextFlagOffscreen;
    ASSERT_EQ(drawer.passes.size(), 3u);
    const int32_t passes[3][2] = {{1, 112}, {2, 216}, {4, 8}};
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(drawer.passes[n].pass, passes[n][0]) << n;
        EXPECT_EQ(drawer.passes[n].x, passes[n][1]) << n;
        EXPECT_EQ(drawer.passes[n].y, 0) << n;
        EXPECT_EQ(drawer.passes[n].flags, flags) << n;
        EXPECT_TRUE(drawer.passes[n].offscreen) << n;
        // Cut at the edges of its region of the pane's size.
        EXPECT_EQ(drawer.regions[n], (std::array<int32_t, 4>{passes[n][1], 0, passes[n][1] + 100, 20})) << n;
    }
    EXPECT_EQ(draws.size(), 3u);
    ASSERT_EQ(r.shader.boundTextures.size(), 3u);
    for (const void* bound : r.shader.boundTextures)
        EXPECT_EQ(bound, target);
    pane->ReleaseReference();
}

}  // namespace
