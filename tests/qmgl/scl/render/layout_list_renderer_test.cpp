// The layout renderer object and its draw pass: set-up, reset and
// references; the recorded stream of a small list; markers, unknown kinds
// and overlapping draws; the default blend; text jobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_parts.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scl::CLayoutListRenderer;
using scltest::FakeLayoutShader;
using scltest::Only;
using scltest::Opcodes;
using scltest::RendererRig;
using testsupport::DecodedCommand;
using testsupport::FakeKindItem;
using testsupport::FakeQuadItem;
using testsupport::FakeQuadSpec;
using testsupport::FakeRectGeometry;

class FakeFontContext final : public scl::ILayoutFontContext {
public:
    void UseFont(scl::CN1GFont* f) override { font = f; }
    scl::CN1GFont* GetFont() const override { return font; }
    void Destroy() override {}
    scl::CN1GFont* font = nullptr;
};

// A line item (kind 1) and its two-vertex geometry.
class FakeLineGeometry final : public scl::IQuadGeometry {
public:
    bool Build(scl::CDrawGeometryWriter* writer) const override
    {
        scl::S_LAYOUT_VERTEX vertices[2]{};
        const int32_t indices[2] = {0, 1};
        return writer->AddMesh(vertices, 2, indices, 2);
    }
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
};

TEST(LayoutListRenderer, ResetOfANewRendererTouchesNothingAndRestoresTheDefaults)
{
    testsupport::RecordingAllocator heap;
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(&heap);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(heap.LiveCount(), 1);  // the object alone: no container was made
    renderer->Reset();
    EXPECT_EQ(heap.LiveCount(), 1);
    EXPECT_EQ(renderer->GetScreenWidth(), 640);
    EXPECT_EQ(renderer->GetScreenHeight(), 480);
    EXPECT_EQ(renderer->GetRendererIndex(), -1);
    EXPECT_EQ(renderer->GetReferenceCount(), 0);
    renderer->Destroy();
    EXPECT_EQ(heap.LiveCount(), 0);

    heap.FailNext(1);
    EXPECT_EQ(CLayoutListRenderer::Create(&heap), nullptr);
}

TEST(LayoutListRenderer, InitializeKeepsTheShaderOnNullAndClearsTheFontContextAndReferencesBalance)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator heap;
    FakeLayoutShader first;
    FakeLayoutShader second;
    FakeFontContext font;
    CSafeResource::AddRef(&font);
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(&heap);
    ASSERT_NE(renderer, nullptr);
    renderer->AddReference();

    ASSERT_TRUE(renderer->Initialize(rig.device, &first, &font, nullptr, 1280, 720, 1, 3));
    EXPECT_EQ(renderer->GetDefaultShader(), &first);
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(font.GetReferenceCount(), 2);
    EXPECT_EQ(renderer->GetScreenWidth(), 1280);
    EXPECT_EQ(renderer->GetRendererIndex(), 3);
    EXPECT_FALSE(renderer->IsCameraDirty());

    ASSERT_TRUE(renderer->Initialize(rig.device, nullptr, nullptr, nullptr, 1280, 720, 1, 3));
    EXPECT_EQ(renderer->GetDefaultShader(), &first);
    EXPECT_EQ(renderer->GetDefaultFontContext(), nullptr);
    EXPECT_EQ(font.GetReferenceCount(), 1);

    ASSERT_TRUE(renderer->Initialize(rig.device, &second, &font, nullptr, 1280, 720, 1, 3));
    EXPECT_EQ(first.GetReferenceCount(), 0);
    EXPECT_EQ(second.GetReferenceCount(), 1);

    renderer->Reset();
    EXPECT_EQ(second.GetReferenceCount(), 0);
    EXPECT_EQ(font.GetReferenceCount(), 1);
    EXPECT_EQ(renderer->GetRendererIndex(), -1);
    EXPECT_TRUE(renderer->IsCameraDirty());

    ASSERT_TRUE(renderer->Initialize(rig.device, &second, &font, nullptr, 1280, 720, 1, 0));
    renderer->ReleaseReference();  // the last reference: Destroy
    EXPECT_EQ(second.GetReferenceCount(), 0);
    EXPECT_EQ(font.GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

// Two batched quads, a line and a marker, on a device that blends
// additively with blending off: the whole stream, and the device holds
// after the draw what it held before.
TEST(LayoutListRenderer, DrawRecordsTheGoldenStreamAndRestoresTheDeviceState)
{
    RendererRig r(1, 8);
    FakeQuadSpec spec;
    spec.blendWord = CLayoutListRenderer::kDefaultBlendWord;
    FakeQuadItem quad(spec);
    FakeKindItem line(scl::kDrawKindTextSecond);
    FakeKindItem marker(scl::kDrawKindPlaceholder);
    FakeRectGeometry rect(1);
    FakeLineGeometry segment;
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&segment, &line, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
    r.Close();
    constexpr uint32_t kAdditive = 0x00019000u;
    const uint32_t blendOff = MakeCommand(DL_SET_BLEND_ENABLE, 0);
    const uint32_t additive[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kAdditive};
    const uint32_t always = MakeCommand(DL_SET_ALPHA_FUNCTION, 7);
    r.Device().RecordStateCommand(&blendOff, 1);
    r.Device().RecordStateCommand(additive, 2);
    r.Device().RecordStateCommand(&always, 1);

    const scl::S_LAYOUT_RENDER_STATE before = r.Capture();
    ASSERT_EQ(before.alphaTest, 0);
    ASSERT_EQ(before.alphaFunction, 7u);
    bool result = false;
    const std::vector<DecodedCommand> commands = r.Recorded([&] { result = r.renderer->Draw(r.list, nullptr, 0); });
    EXPECT_TRUE(result);
    EXPECT_EQ(r.Capture(), before);

    struct Expect {
        uint32_t opcode;
        uint32_t argument;
        std::vector<uint32_t> payload;  // compared unless it holds a pointer
    };
    const std::vector<Expect> expected = {
        {DL_SET_BLEND_ENABLE, 0x0100, {}},                        // the draw's blending on...
        {DL_SET_BLEND_FUNCTION, 0xFF, {CLayoutListRenderer::kDefaultBlendWord}},  // ...with its word
        {DL_SET_VERTEX_BUFFER, 44u << 8, {}},                     // stream 0, stride 44
        {DL_SET_INDEX_BUFFER, 0, {}},
        {DL_SET_ALPHA_TEST, 1, {}},                               // the quads' blend
        {DL_SET_ALPHA_FUNCTION, 0, {}},                           // their function 0, reference 0
        {DL_DRAW_INDEXED, 3, {0, 12}},                            // one batch of two quads
        {DL_SET_ALPHA_FUNCTION, 7, {}},                           // the line's own state
        {DL_DRAW_INDEXED, 1, {12, 2}},                            // a line list of two indices
        {DL_SET_BLEND_ENABLE, 0, {}},                             // the saved state back
        {DL_SET_BLEND_FUNCTION, 0xFF, {kAdditive}},
        {DL_SET_ALPHA_TEST, 0, {}},
    };
    ASSERT_EQ(commands.size(), expected.size()) << testing::PrintToString(Opcodes(commands));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commands[i].opcode, expected[i].opcode) << i;
        EXPECT_EQ(commands[i].argument, expected[i].argument) << i;
        if (commands[i].opcode != DL_SET_VERTEX_BUFFER && commands[i].opcode != DL_SET_INDEX_BUFFER) {
            EXPECT_EQ(commands[i].payload, expected[i].payload) << i;
        }
    }
    EXPECT_EQ(r.renderer->GetIndexTotal(), 14);
    EXPECT_EQ(r.renderer->GetNodeCounter(), 2u);  // the batch and the marker
}

TEST(LayoutListRenderer, MarkersDrawNothingAndUnknownKindsOrOverlappingDrawsFail)
{
    {
        RendererRig r;
        FakeKindItem marker(scl::kDrawKindPlaceholder);
        ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
        ASSERT_TRUE(r.list->AddItem(nullptr, &marker, false, nullptr));
        r.Close();
        bool result = false;
        const auto commands = r.Recorded([&] { result = r.renderer->Draw(r.list, nullptr, 0); });
        EXPECT_TRUE(result);
        EXPECT_TRUE(Only(commands, DL_DRAW_INDEXED).empty());
        EXPECT_EQ(r.renderer->GetNodeCounter(), 2u);
    }
    {
        RendererRig r;
        FakeKindItem unknown(9);
        ASSERT_TRUE(r.list->AddItem(nullptr, &unknown, false, nullptr));
        r.Close();
        EXPECT_FALSE(r.renderer->Draw(r.list, nullptr, 0));
        EXPECT_EQ(r.renderer->State().load(), scl::ILayoutRenderer::kStateIdle);
    }
    {
        // A draw started from inside a draw is refused and records nothing.
        RendererRig r;
        FakeQuadItem quad;
        FakeRectGeometry rect(1);
        ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
        r.Close();
        bool inner = true;
        size_t innerCommands = 1;
        r.shader.onBegin = [&] {
            r.shader.onBegin = nullptr;
            innerCommands = r.Recorded([&] { inner = r.renderer->Draw(r.list, nullptr, 0); }).size();
        };
        EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
        EXPECT_FALSE(inner);
        EXPECT_EQ(innerCommands, 0u);
    }
    {
        // No shader at all.
        RendererRig r;
        r.Close();
        ASSERT_TRUE(r.renderer->Initialize(r.rig.device, nullptr, nullptr, nullptr, 1280, 720, 1, 0));
        r.renderer->Reset();
        ASSERT_TRUE(r.renderer->Initialize(r.rig.device, nullptr, nullptr, nullptr, 1280, 720, 1, 0));
        EXPECT_FALSE(r.renderer->Draw(r.list, nullptr, 0));
    }
}

TEST(LayoutListRenderer, TheDefaultBlendWordIsRecordedAtMostOnceAndNotWhenHeld)
{
    RendererRig r;
    FakeQuadSpec spec;
    spec.blendWord = CLayoutListRenderer::kDefaultBlendWord;
    FakeQuadItem quad(spec);
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    const uint32_t other[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), 0x00019000u};
    r.Device().RecordStateCommand(other, 2);
    const auto first = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    const auto blends = Only(first, DL_SET_BLEND_FUNCTION);
    // Once at the beginning (the quad's own word is the same), once more
    // for the restore at the end.
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].payload, (std::vector<uint32_t>{CLayoutListRenderer::kDefaultBlendWord}));
    EXPECT_EQ(blends[1].payload, (std::vector<uint32_t>{0x00019000u}));

    const uint32_t hold[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), CLayoutListRenderer::kDefaultBlendWord};
    r.Device().RecordStateCommand(hold, 2);
    const auto second = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_TRUE(Only(second, DL_SET_BLEND_FUNCTION).empty());
}

// A job that answers a scripted series of results.
class ScriptedJob final : public scl::CLayoutJob {
public:
    ScriptedJob(std::vector<int32_t> results, int32_t renderer, int32_t* destroyed)
        : results(std::move(results)), renderer(renderer), destroyed(destroyed)
    {
    }
    int32_t GetJobKind() const override { return 0; }
    int32_t GetRendererIndex() const override { return renderer; }
    int32_t Run(scl::ILayoutRenderer*) override
    {
        const int32_t result = runs < results.size() ? results[runs] : 0;
        ++runs;
        return result;
    }
    void Destroy() override { ++*destroyed; }

    std::vector<int32_t> results;
    int32_t renderer;
    int32_t* destroyed;
    size_t runs = 0;
};

TEST(LayoutListRenderer, TextJobsRunOncePerPassAndStayWithTheirOwnRenderer)
{
    testsupport::RecordingAllocator queueHeap;
    scl::CLayoutJobQueue* queue = scl::CLayoutJobQueue::Create(&queueHeap, &queueHeap);
    ASSERT_NE(queue, nullptr);
    int32_t destroyed = 0;
    ScriptedJob other({0}, 5, &destroyed);         // another renderer's: left queued
    ScriptedJob again({2, 0}, -1, &destroyed);     // retried at the back
    ScriptedJob stuck({5, 0}, 0, &destroyed);      // stays at the front and runs again
    ScriptedJob done({1}, -1, &destroyed);
    {
        RendererRig r(1, 8, queue);
        r.Close();
        ASSERT_TRUE(queue->Post(&other));
        ASSERT_TRUE(queue->Post(&again));
        ASSERT_TRUE(queue->Post(&stuck));
        ASSERT_TRUE(queue->Post(&done));
        queue->TransferAndSort();
        ASSERT_EQ(queue->GetReadyCount(), 4u);

        EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
        // Four steps: other (to the back), again (2, to the back), stuck (5),
        // stuck again (0, finished). Done was not reached.
        EXPECT_EQ(other.runs, 0u);
        EXPECT_EQ(again.runs, 1u);
        EXPECT_EQ(stuck.runs, 2u);
        EXPECT_EQ(done.runs, 0u);
        EXPECT_EQ(queue->GetReadyCount(), 3u);
        // The finished job went back to the display's queue for release.
        EXPECT_EQ(queue->GetReleaseCount(), 1u);
        EXPECT_EQ(r.renderer->GetCompletedJobCount(), 0u);
        EXPECT_EQ(destroyed, 0);

        EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
        EXPECT_EQ(other.runs, 0u);
        EXPECT_EQ(done.runs, 1u);
        EXPECT_EQ(again.runs, 2u);
        EXPECT_EQ(queue->GetReadyCount(), 1u);
        queue->DrainReleases();
        EXPECT_EQ(destroyed, 3);
        queue->CancelAllReady();
        EXPECT_EQ(destroyed, 4);
    }
    queue->ReleaseReference();
}

}  // namespace
