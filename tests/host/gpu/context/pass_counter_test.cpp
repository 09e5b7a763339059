#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "draw_pipeline.h"

namespace {

using namespace gputest;

struct PassFigures {
    std::u16string name;
    uint64_t draws;
    uint64_t dispatches;
    bool operator==(const PassFigures&) const = default;
};

void PrintTo(const PassFigures& figures, std::ostream* out)
{
    *out << '"' << std::string(figures.name.begin(), figures.name.end()) << "\" " << figures.draws << ' '
         << figures.dispatches;
}

std::vector<PassFigures> Figures(const WorkCounters& counters)
{
    std::vector<PassFigures> figures;
    for (const PassWork& pass : counters.passes)
        figures.push_back({pass.name, pass.draws, pass.dispatches});
    return figures;
}

struct PassRig : Pipeline {
    Ref<Context> deferred;

    PassRig()
    {
        context->SetShader(ShaderStage::Compute,
                           MakeShader(*device, ShaderStage::Compute,
                                      testsupport::ShaderContainerWriter(testsupport::ShaderKind::Compute, 5).Build())
                               .Get());
        Context* made = nullptr;
        EXPECT_EQ(device->CreateDeferredContext(0, &made), kOk);
        deferred = Ref<Context>::Adopt(made);
    }

    void Execute()
    {
        CommandList* list = nullptr;
        ASSERT_EQ(deferred->FinishCommandList(false, &list), kOk);
        context->ExecuteCommandList(list, true);
        list->Release();
    }
};

// Work counts under the innermost marker open where it runs; a command
// list's markers open and close on the context that executes it, so a pass
// that one list begins and a later one ends holds the work of both.
TEST(PassCounterTest, WorkCountsUnderTheInnermostMarkerItRunsUnder)
{
    PassRig r;
    r.context->Draw(3, 0);  // outside every marker
    r.context->BeginEvent(u"Frame");
    r.context->DrawInstanced(3, 2, 0, 0);
    r.context->BeginEvent(u"Shadow");
    r.context->DrawIndexed(6, 0, 0);
    r.context->Dispatch(1, 1, 1);
    r.context->EndEvent();
    r.context->Draw(3, 0);

    r.BindAll(*r.deferred);
    r.deferred->BeginEvent(u"GBuffer");
    r.deferred->Draw(3, 0);
    r.Execute();
    r.BindAll(*r.deferred);
    r.deferred->DrawInstanced(3, 2, 0, 0);
    r.deferred->EndEvent();
    r.deferred->Draw(3, 0);  // back under the immediate context's "Frame"
    r.deferred->BeginEvent(u"Shadow");
    r.deferred->Draw(3, 2);  // refused: past the vertices, counted nowhere
    r.deferred->Draw(3, 0);
    r.deferred->EndEvent();
    r.Execute();
    r.context->EndEvent();
    r.context->EndEvent();  // one end too many closes nothing
    r.context->Dispatch(2, 1, 1);

    WorkCounters counters;
    r.context->ReadWorkCounters(&counters);
    EXPECT_EQ(Figures(counters), (std::vector<PassFigures>{
                                     {u"", 1, 1}, {u"Frame", 3, 0}, {u"Shadow", 2, 1}, {u"GBuffer", 2, 0}}));
    // Triangle lists: 1 + 2 + 2 + 1 + 1 + 2 + 1 + 1.
    EXPECT_EQ(counters.primitivesDrawn, 11u);
    EXPECT_EQ(counters.refusedDraws, 1u);
}

// Primitives from each draw's count and topology, instances included.
TEST(PassCounterTest, PrimitivesFollowTheTopology)
{
    struct Case {
        const char* name;
        uint32_t topology;
        uint32_t vertices;
        uint32_t instances;
        uint64_t primitives;
    };
    const Case cases[] = {
        {"points", kTopologyPointList, 4, 1, 4},
        {"lines", kTopologyLineList, 4, 1, 2},
        {"line strip", kTopologyLineStrip, 4, 1, 3},
        {"triangle list", kTopologyTriangleList, 3, 2, 2},
        {"triangle strip", kTopologyTriangleStrip, 4, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipeline p;
        p.context->SetPrimitiveTopology(c.topology);
        p.context->DrawInstanced(c.vertices, c.instances, 0, 0);
        EXPECT_EQ(p.context->GetStatistics().primitivesDrawn, c.primitives);
    }
}

// A reused record takes the counts again; names are kept once seen.
TEST(PassCounterTest, AReadTakesTheCountsSinceTheContextWasMade)
{
    PassRig r;
    WorkCounters counters;
    r.context->ReadWorkCounters(&counters);
    EXPECT_EQ(Figures(counters), (std::vector<PassFigures>{{u"", 0, 0}}));
    r.context->BeginEvent(u"Post");
    r.context->Draw(3, 0);
    r.context->EndEvent();
    r.context->ReadWorkCounters(&counters);
    r.context->BeginEvent(u"Post");
    r.context->Draw(3, 0);
    r.context->EndEvent();
    r.context->ReadWorkCounters(&counters);
    EXPECT_EQ(Figures(counters), (std::vector<PassFigures>{{u"", 0, 0}, {u"Post", 2, 0}}));
}

// Markers run every frame once --stats turns them on: the log of them
// keeps the latest, not the whole run.
TEST(PassCounterTest, TheMarkerLogKeepsTheLatestMarkers)
{
    TestDevice t;
    const size_t frames = Context::kMarkerLogCapacity / 2 + 10;
    for (size_t i = 0; i < frames; ++i) {
        t.context->BeginEvent(i + 1 == frames ? u"last" : u"frame");
        t.context->EndEvent();
    }
    const std::vector<MarkerRecord> markers = t.context->Markers();
    ASSERT_EQ(markers.size(), Context::kMarkerLogCapacity);
    EXPECT_EQ(markers[markers.size() - 2].text, u"last");
    EXPECT_EQ(markers.back().kind, MarkerRecord::kEnd);
}

}  // namespace
