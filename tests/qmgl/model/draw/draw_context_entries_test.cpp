// The draw context's list draws and the model state of each entry: the cull
// rules as one table, one command per change, the colour factor, the fog
// switch, the shadow-receiving mode with its sample-count row, the light
// set, what a camera draw leaves alone, and the runs of a list with the
// list's cull mode put back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_test_rig.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "support/device/display_list_decoder.h"

namespace {

using namespace qmgl;

class EntryViewMapper : public CShadowMapper {
public:
    EntryViewMapper() { AddReference(); }  // the test's own reference
    bool BeginView(CGraphicsDevice*, uint32_t) override { return true; }
    void EndView(CGraphicsDevice*) override {}
};

struct EntryRig : shadertest::ShaderRig {
    CDrawContext* draw = CDrawContext::Create(Device(), &allocator);
    CLightSet* base = nullptr;
    S_MESH_PART part;
    S_DRAW_ITEM item;
    S_DRAW_PASS pass;

    EntryRig()
    {
        EXPECT_NE(draw, nullptr);
        const uint32_t descriptor = 2;
        base = CLightSet::Create(&descriptor, &allocator);
        item.model = nullptr;
    }
    ~EntryRig()
    {
        draw->EndDraw();
        draw->ReleaseReference();
        base->ReleaseReference();
    }
    bool Begin(const SFogBlock* fog) { return draw->BeginDraw(S_CAMERA{}, fog, base); }
    S_DRAW_ENTRY Entry() { return S_DRAW_ENTRY{&part, &item}; }
    // The cull words recorded while `work` runs.
    template <class Work>
    std::vector<uint32_t> CullCommands(Work work)
    {
        const uint32_t* from = Device()->GetWritePosition();
        work();
        std::vector<uint32_t> modes;
        for (const auto& command : testsupport::CommandsWithOpcode(
                 testsupport::DecodeDisplayList(from, Device()->GetWritePosition()), DL_SET_CULL_MODE))
            modes.push_back(command.argument);
        return modes;
    }
    int32_t SampleLoopRow() const
    {
        int32_t value = 0;
        std::memcpy(&value, context->GetSet(kSetSelectable)->Records()[kSSLoop].value, sizeof value);
        return value;
    }
};

TEST(DrawEntryModelState, CullModesFollowThePartTheFlagsAndThePass)
{
    struct Case {
        const char* name;
        int32_t phase;
        uint16_t flags;
        uint8_t partCull;
        bool flip;
        bool none;
        uint32_t expected;
    };
    const Case cases[] = {
        {"part 0 takes the list's default", 0, 0, 0, false, false, 2},
        {"the part's own mode", 0, 0, 3, false, false, 3},
        {"flip turns 2 into 3", 0, 0, 2, true, false, 3},
        {"flip turns 3 into 2", 0, 0, 3, true, false, 2},
        {"flip turns the default too", 0, 0, 0, true, false, 3},
        {"bit 5 forces none in phase 0", 0, kDrawItemNoCullFirst, 3, false, false, 1},
        {"a forced none stays none under flip", 0, kDrawItemNoCullFirst, 3, true, false, 1},
        {"bit 6 forces none in phase 1", 1, kDrawItemNoCullSecond, 3, false, false, 1},
        {"bit 5 alone in phase 1 uses the part", 1, kDrawItemNoCullFirst, 3, false, false, 3},
        {"bit 6 alone in phase 0 uses the part", 0, kDrawItemNoCullSecond, 3, false, false, 3},
        {"phase 2 never forces none", 2, kDrawItemNoCullFirst | kDrawItemNoCullSecond, 3, false, false, 3},
        {"no culling wins over flip", 0, 0, 2, true, true, 1},
        {"a part asking for none", 0, 0, 1, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRig rig;
        ASSERT_TRUE(rig.Begin(nullptr));
        // The device starts at 2 (the list's default): an unchanged mode records nothing.
        RecordStateSwitch(rig.Device(), DL_SET_CULL_MODE, kDrawCullBack);
        rig.draw->SetDefaultCullMode(kDrawCullBack);
        rig.pass.drawState.phase = c.phase;
        rig.pass.flipCulling = c.flip;
        rig.pass.noCulling = c.none;
        rig.item.flags = c.flags;
        rig.part.cull = c.partCull;
        const std::vector<uint32_t> recorded = rig.CullCommands([&] {
            rig.draw->ApplyModelState(rig.Entry(), rig.pass);
            rig.draw->ApplyModelState(rig.Entry(), rig.pass);
        });
        EXPECT_EQ(rig.Device()->GetCullMode(), c.expected);
        EXPECT_EQ(recorded, c.expected == kDrawCullBack ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.expected})
            << "one command for two entries ending on the same mode";
    }
}

TEST(DrawEntryModelState, ColourFactorFogAndShadowReceiving)
{
    EntryRig rig;
    SFogBlock fog{};
    fog.SetDistance(2, 10.0f, 50.0f, {0.1f, 0.2f, 0.3f, 1.0f});
    ASSERT_TRUE(rig.Begin(&fog));
    CRenderContext& render = *rig.context;

    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    rig.item.colorFactor = half;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.GetColorFactor().x, 0.5f);
    rig.item.colorFactor = nullptr;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.GetColorFactor().x, 1.0f) << "no factor is (1, 1, 1, 1)";
    EXPECT_EQ(render.GetColorFactor().w, 1.0f);

    // With fog settings an unfogged item switches the fog off, the next one on.
    EXPECT_EQ(render.m_fogEnabled, 1);
    rig.item.flags = kDrawItemNotFogged;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.m_fogEnabled, 0);
    rig.item.flags = 0;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.m_fogEnabled, 1);

    // Mode 1 (bit 2 clear) leaves the sample count in row 23; mode 5 sets it to 8 x 5 - 28.
    render.m_filterSampleCount = 7;
    rig.item.flags = 1;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.m_shadowFilterMode, 1);
    EXPECT_EQ(rig.SampleLoopRow(), 7);
    rig.item.flags = 5;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.m_shadowFilterMode, 5);
    EXPECT_EQ(rig.SampleLoopRow(), 12);
    // The same mode again changes nothing, even with a new sample count.
    render.m_filterSampleCount = 9;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(rig.SampleLoopRow(), 12);
    rig.item.flags = 0;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(render.m_shadowFilterMode, 0);
    EXPECT_EQ(rig.SampleLoopRow(), 9);
}

TEST(DrawEntryModelState, ADrawWithoutFogLeavesEveryEntryUnfogged)
{
    EntryRig rig;
    ASSERT_TRUE(rig.Begin(nullptr));
    for (uint16_t flags : {uint16_t{0}, kDrawItemNotFogged, uint16_t{0}}) {
        rig.item.flags = flags;
        rig.draw->ApplyModelState(rig.Entry(), rig.pass);
        EXPECT_EQ(rig.context->m_fogEnabled, 0) << flags;
    }
}

TEST(DrawEntryModelState, TheModelsLightSetOrTheDefault)
{
    EntryRig rig;
    ASSERT_TRUE(rig.Begin(nullptr));
    const uint32_t descriptor = 2;
    CLightSet* own = CLightSet::Create(&descriptor, &rig.allocator);
    CModelObject model;
    model.SetLightSet(own);
    rig.item.model = &model;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), own);
    model.SetLightSet(nullptr);
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), rig.base) << "a model without a set uses the draw's";
    rig.item.model = nullptr;
    own->ReleaseReference();
}

TEST(DrawEntryModelState, InsideACameraDrawOnlyCullingChanges)
{
    EntryRig rig;
    SFogBlock fog{};
    fog.SetDistance(2, 10.0f, 50.0f, {0.1f, 0.2f, 0.3f, 1.0f});
    ASSERT_TRUE(rig.Begin(&fog));
    EntryViewMapper view;
    ASSERT_TRUE(rig.draw->BeginCameraDraw(&view, nullptr, 0, 0));
    const uint32_t descriptor = 2;
    CLightSet* own = CLightSet::Create(&descriptor, &rig.allocator);
    CModelObject model;
    model.SetLightSet(own);
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    rig.item.model = &model;
    rig.item.colorFactor = half;
    rig.item.flags = kDrawItemNotFogged | 5;
    rig.part.cull = kDrawCullFront;
    rig.draw->ApplyModelState(rig.Entry(), rig.pass);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), rig.base);
    EXPECT_EQ(rig.context->GetColorFactor().x, 1.0f);
    EXPECT_EQ(rig.context->m_fogEnabled, 1);
    EXPECT_EQ(rig.context->m_shadowFilterMode, 0);
    EXPECT_EQ(rig.Device()->GetCullMode(), kDrawCullFront);
    rig.draw->EndCameraDraw();
    rig.item.model = nullptr;
    model.SetLightSet(nullptr);
    own->ReleaseReference();
    view.ReleaseReference();
}

// Logs the passes and the hooks of a list draw.
std::vector<std::string> g_entryLog;

class RunShader final : public shadertest::TestShader {
public:
    explicit RunShader(std::string name, int32_t passes = 1) : m_name(std::move(name)), m_passes(passes)
    {
        SetReferenceCount(1);
    }
    void Destroy() override {}
    bool Begin() override { return Note("begin"), true; }
    void End() override { Note("end"); }
    int32_t BeginPasses() override { return m_passes; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override { return Note("pass " + std::to_string(pass)), true; }
    void EndPass() override {}

private:
    void Note(const std::string& what) { g_entryLog.push_back(m_name + ":" + what); }
    std::string m_name;
    int32_t m_passes;
};

void LogEntry(CDrawContext*, CShader*, const S_DRAW_ENTRY& entry, S_DRAW_PASS&)
{
    g_entryLog.push_back("draw " + std::to_string(entry.draw->arguments.value));
}
const S_DRAW_ENTRY_HOOKS kLogHooks = {nullptr, nullptr, &LogEntry};

TEST(DrawEntryLists, RunsPerShaderBankTheListsCullModePutBack)
{
    RunShader a("A", 2);
    RunShader b("B");
    EntryRig rig;
    ASSERT_TRUE(rig.Begin(nullptr));
    rig.draw->SetShader(1, &a);
    rig.draw->SetShader2(1, &b);
    RecordStateSwitch(rig.Device(), DL_SET_CULL_MODE, kDrawCullBack);
    S_MESH_PART parts[3];
    S_DRAW_ITEM items[3];
    S_DRAW_ENTRY entries[3];
    for (int i = 0; i < 3; ++i) {
        parts[i].slotOffset = 1;
        parts[i].cull = kDrawCullFront;
        items[i].arguments.value = static_cast<uint16_t>(i + 1);
        entries[i] = S_DRAW_ENTRY{&parts[i], &items[i]};
    }
    entries[1].draw = nullptr;  // passed over
    rig.pass.hooks = &kLogHooks;
    std::vector<uint32_t> culls = rig.CullCommands([&] { rig.draw->DrawEntries(3, entries, rig.pass, true); });
    EXPECT_EQ(g_entryLog, (std::vector<std::string>{"A:begin", "A:pass 0", "draw 3", "draw 1", "A:pass 1", "draw 3",
                                                    "draw 1"}));
    EXPECT_EQ(culls, (std::vector<uint32_t>{kDrawCullFront, kDrawCullBack})) << "the list's mode comes back";
    EXPECT_EQ(rig.draw->GetDefaultCullMode(), kDrawCullBack);
    g_entryLog.clear();
    rig.draw->DrawEntriesSecondBank(1, entries, rig.pass, false);
    EXPECT_EQ(g_entryLog, (std::vector<std::string>{"A:end", "B:begin", "B:pass 0", "draw 1"}));
    rig.draw->EndPendingShader();
    g_entryLog.clear();
    rig.draw->SetShader(1, nullptr);
    rig.draw->SetShader2(1, nullptr);
}

}  // namespace
