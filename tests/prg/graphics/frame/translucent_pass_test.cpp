// The translucent buffer on a stand-in device: the order of the hook, the
// clear and the copy under the mirror mark, the ghosts' stencil stamp and
// the depth copy; the two views of the translucency pass with their targets
// and overrides; and the ghost pass's filter, records and blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "late_pass_rig.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/device/texture/texture.h"

namespace {

using latepass::Draws;
using latepass::LatePassRig;
using latepass::RangeDraw;

qmgl::CShader* const kAnyShader = reinterpret_cast<qmgl::CShader*>(uintptr_t{16});

TEST(TranslucentBuffer, HookThenClearThenCopyOutsideTheMirrorMark)
{
    LatePassRig rig;
    rig.LogHooks();
    const latepass::HookLog& log = rig.log;
    rig.Begin();
    rig.frame.SetupTranslucentBuffer(&rig.renderer);
    rig.End();

    ASSERT_EQ(log.hooks, std::vector<std::string>{"BeginTranslucent"});
    EXPECT_TRUE(latepass::MarkerTrail(rig.from, log.at[0]).empty()) << "the hook runs before the marker";

    const std::vector<testsupport::DecodedCommand> commands = rig.Commands();
    std::vector<size_t> pushes;
    for (size_t n = 0; n < commands.size(); ++n)
        if (commands[n].opcode == qmgl::DL_PUSH_TARGETS)
            pushes.push_back(n);
    ASSERT_EQ(pushes.size(), 3u) << "the clear, the copy and the ghosts";
    EXPECT_EQ(commands[pushes[0]].payload[0] & 0xFF, 1u);
    EXPECT_EQ(commands[pushes[0]].payload[0] >> 16 & 0xFF, 0x01u) << "buffer 1 cleared";
    EXPECT_EQ(commands[pushes[1]].payload[0] & 0xFF, 2u);
    EXPECT_EQ(commands[pushes[1]].payload[0] >> 16 & 0xFF, 0u) << "the copy clears nothing";

    int quad = -1;
    const Graphics::StencilState copy =
        latepass::StencilAt(Graphics::StencilState{}, commands, qmgl::DL_QUAD, pushes[1], &quad);
    ASSERT_GE(quad, 0);
    EXPECT_LT(static_cast<size_t>(quad), pushes[2]);
    EXPECT_EQ(copy.enable, 1);
    EXPECT_EQ(copy.function, Graphics::kCompareNotEqual);
    EXPECT_EQ(copy.reference, 0x20u);
    EXPECT_EQ(copy.readMask, 0x38u);
    EXPECT_EQ(copy.writeMask, 0u);
    EXPECT_EQ(rig.Commands(qmgl::DL_COPY_DEPTH).size(), 0u) << "no copy shader, no depth copy";
    EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    EXPECT_FALSE(rig.Device()->IsStencilEnabled());
}

TEST(TranslucentBuffer, GhostsStampTheTranslucentMarkAndTheDepthIsCopiedWithTheCopyShader)
{
    for (bool copyShader : {false, true}) {
        SCOPED_TRACE(copyShader);
        LatePassRig rig;
        rig.Queue(Graphics::kGhostQueue);
        rig.frame.shaders[Graphics::kCopyShader] = copyShader ? kAnyShader : nullptr;
        rig.Begin();
        rig.frame.SetupTranslucentBuffer(&rig.renderer);
        rig.End();
        ASSERT_EQ(Draws().size(), 2u) << "the ghost's two ranges";
        for (const RangeDraw& d : Draws()) {
            EXPECT_EQ(latepass::OpenMarkersAt(rig.from, d.at), "Ghost");
            EXPECT_EQ(d.stencil.enable, 1);
            EXPECT_EQ(d.stencil.writeMask, 0x38u);
            EXPECT_EQ(d.stencil.reference, 0x18u);
            EXPECT_EQ(d.stencil.readMask, 0x38u);
            EXPECT_EQ(d.stencil.function, Graphics::kCompareAlways);
            EXPECT_EQ(d.stencil.onPass, Graphics::kStencilReplace);
        }
        const std::vector<testsupport::DecodedCommand> pops = rig.Commands(qmgl::DL_POP_TARGETS);
        ASSERT_EQ(pops.size(), 3u);
        EXPECT_EQ(pops[2].payload[0], 0x3u) << "both buffers resolved";
        EXPECT_EQ(rig.Commands(qmgl::DL_COPY_DEPTH).size(), copyShader ? 1u : 0u);
        EXPECT_FALSE(rig.Device()->IsStencilEnabled());
    }
}

TEST(TranslucentBuffer, AFailedPushStillClosesTheMarker)
{
    LatePassRig rig;
    rig.Queue(Graphics::kTransparentQueue);
    rig.Queue(Graphics::kGhostQueue);
    rig.Begin();
    // A full target stack refuses every further push.
    qmgl::CRenderTarget* depth = rig.renderer.GetDepthStencil();
    int filled = 0;
    while (rig.Device()->PushDepthStencilTarget(depth, false, 0, 1.0f, 0))
        ++filled;
    ASSERT_GT(filled, 0);
    rig.from = rig.Device()->GetWritePosition();
    rig.frame.SetupTranslucentBuffer(&rig.renderer);
    rig.End();
    EXPECT_EQ(latepass::MarkerTrail(rig.from, rig.to), (std::vector<std::string>{"<Setup Translucent Buffer", ">"}));
    EXPECT_TRUE(Draws().empty()) << "translucency and ghosts are skipped";
    for (int n = 0; n < filled; ++n)
        rig.Device()->PopRenderTargets(0);
}

TEST(Translucency, EachViewDrawsItsQueueIntoItsTargets)
{
    struct Case {
        int32_t view;
        bool overrides;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{1, true}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " overrides " << c.overrides);
        LatePassRig rig;
        qmgl::CModelObject* transparent = rig.Queue(Graphics::kTransparentQueue);
        qmgl::CModelObject* translucent = rig.Queue(Graphics::kTranslucencyQueue);
        qmgl::CTexture* accumulation1 = rig.renderer.GetTarget(Graphics::kTranslucencyTarget1);
        qmgl::CTexture* mirrorDepth = rig.renderer.GetTarget(Graphics::kMirrorDepth);
        if (c.overrides) {
            // Of one shape, so that the colour and depth pair can be pushed.
            accumulation1 = rig.renderer.GetTarget(Graphics::kRefractionColour);
            mirrorDepth = rig.renderer.GetTarget(Graphics::kReflectionDepth);
            rig.frame.translucencyTargets[0] = rig.renderer.GetTarget(Graphics::kReflectionColour);
            rig.frame.translucencyTargets[1] = accumulation1;
            rig.frame.mirrorDepthTarget = mirrorDepth;
        }
        rig.Begin();
        rig.frame.DrawTranslucency(&rig.renderer, c.view);
        rig.End();

        // The depth list holds the second-pass sets: their second range only.
        ASSERT_EQ(Draws().size(), 3u) << "two colour ranges, one depth range";
        const bool second = c.view == 1;
        for (size_t n = 0; n < Draws().size(); ++n) {
            SCOPED_TRACE(n);
            const RangeDraw& d = Draws()[n];
            EXPECT_EQ(d.model, second ? translucent : transparent);
            EXPECT_EQ(d.flipCulling, second);
            EXPECT_EQ(d.passFlag, n == 0 ? 0 : 1);
            EXPECT_EQ(latepass::OpenMarkersAt(rig.from, d.at), "Translucency");
            const bool colour = n < 2;
            EXPECT_EQ(d.passKind, colour ? 1 : 0);
            EXPECT_EQ(d.translucencyDepth, !colour) << "the switch is on only inside the depth step";
            EXPECT_EQ(d.modelOpacity, colour);
            if (colour) {
                EXPECT_EQ(d.blend0, n == 1);
                EXPECT_EQ(d.stencil.writeMask, 0x38u);
                EXPECT_EQ(d.stencil.reference, 0x18u);
                EXPECT_TRUE(d.depthWrite);
            } else {
                EXPECT_FALSE(d.depthWrite);
                EXPECT_FALSE(d.blend0);
            }
        }
        ASSERT_EQ(latepass::ViewRequests().size(), 1u);
        const latepass::ViewRequest& view = latepass::ViewRequests()[0];
        EXPECT_EQ(view.colour, second ? accumulation1 : rig.renderer.GetTranslucentBuffer(1));
        EXPECT_EQ(view.depth, second ? mirrorDepth : nullptr) << "view 0 keeps the main depth-stencil";
        EXPECT_FALSE(Graphics::ShadowMapSwitches::translucencyDepth);
        EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    }
}

// The frame's own depth-only view binds the colour target it is given
// beside the depth: the translucency depth lands in the second buffer,
// while the mirror's Z pre-pass (no colour) pushes depth alone.
TEST(Translucency, TheFramesDepthViewDrawsIntoItsColourTargetBesideTheDepth)
{
    LatePassRig rig;
    qmgl::CTexture* buffer1 = rig.renderer.GetTranslucentBuffer(1);
    ASSERT_NE(buffer1, nullptr);
    const struct {
        const char* name;
        qmgl::CTexture* colour;
        uint32_t pushedColours;
    } cases[] = {{"translucency depth", buffer1, 1}, {"mirror Z pre-pass", nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qmgl::CShadowMapper* view =
            Graphics::FramePassDepthView(&rig.renderer, &rig.frame, rig.frame.mainCamera, c.colour, nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetColorTargetCount(), c.pushedColours);
        EXPECT_EQ(view->GetColorTarget(0), c.colour);
        rig.Begin();
        const bool begun = view->BeginView(rig.Device(), 0);
        if (begun)
            view->EndView(rig.Device());
        rig.End();
        EXPECT_TRUE(begun);
        const std::vector<testsupport::DecodedCommand> pushes = rig.Commands(qmgl::DL_PUSH_TARGETS);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].payload.at(0) & 0xFF, c.pushedColours);
        Graphics::ReleasePassDepthView(view);
    }
}

TEST(Translucency, TheMirrorModelIsDrawnInMirrorPassOneAndTheStateIsPutBack)
{
    LatePassRig rig;
    qmgl::CModelObject* mirror = rig.Model();
    rig.frame.mirrorModel = mirror;
    rig.frame.switches[Graphics::kSwitchCharacters] = 0;
    rig.Begin();
    rig.frame.DrawTranslucency(&rig.renderer, 0);
    rig.End();
    ASSERT_EQ(Draws().size(), 2u);
    for (const RangeDraw& d : Draws()) {
        EXPECT_EQ(d.model, mirror);
        EXPECT_EQ(d.mirrorPass, 1);
        EXPECT_EQ(d.passKind, 0);
        EXPECT_FALSE(d.flipCulling);
    }
    EXPECT_FALSE(Draws()[0].blend0);
    EXPECT_TRUE(Draws()[1].blend0);
    EXPECT_EQ(Graphics::MirrorShader::GetMirrorPass(), 0);
    EXPECT_EQ(Graphics::MirrorShader::GetMirrorTexture(), nullptr);

    Draws().clear();
    rig.frame.DrawTranslucency(&rig.renderer, 1);
    EXPECT_TRUE(Draws().empty()) << "the second view never draws the mirror";
}

TEST(Ghost, AnEmptyQueueOrTheSwitchOffCallsNoHook)
{
    for (bool queued : {false, true}) {
        LatePassRig rig;
        rig.LogHooks();
        const latepass::HookLog& log = rig.log;
        if (queued) {
            rig.Queue(Graphics::kGhostQueue);
            rig.frame.switches[Graphics::kSwitchGhosts] = 0;
        }
        rig.Begin();
        rig.frame.DrawGhost(&rig.renderer, nullptr, false, 0);
        rig.End();
        EXPECT_TRUE(log.hooks.empty());
        EXPECT_TRUE(Draws().empty());
        EXPECT_EQ(latepass::MarkerTrail(rig.from, rig.to), (std::vector<std::string>{"<Ghost", ">"}));
    }
}

TEST(Ghost, OverlapFilterRecordsAndBlend)
{
    for (bool records : {false, true}) {
        SCOPED_TRACE(records);
        LatePassRig rig;
        rig.LogHooks();
        const latepass::HookLog& log = rig.log;
        qmgl::CModelObject* near = rig.Queue(Graphics::kGhostQueue, {-1, -1, 0.2f, 0}, {1, 1, 0.3f, 0});
        rig.Queue(Graphics::kGhostQueue, {50, 50, 0.2f, 0}, {60, 60, 0.3f, 0});
        qmgl::CModelObject* water = rig.Model({-5, -5, 0.0f, 0}, {5, 5, 0.5f, 0});
        rig.Begin();
        rig.frame.DrawGhost(&rig.renderer, water, records, 1);
        rig.End();
        EXPECT_EQ(log.hooks, (std::vector<std::string>{"BeginGhost", "EndGhost"}));
        ASSERT_EQ(Draws().size(), 2u) << "only the ghost over the water";
        for (const RangeDraw& d : Draws()) {
            EXPECT_EQ(d.model, near);
            EXPECT_TRUE(d.flipCulling) << "view 1";
            EXPECT_TRUE(d.modelOpacity);
            ASSERT_EQ(d.record != nullptr, records);
            if (records) {
                EXPECT_EQ(std::vector<float>(d.record, d.record + 4), (std::vector<float>{1, 1, 1, 1}));
            }
        }
        EXPECT_EQ(Draws()[0].blend0, records) << "the first range blends exactly with records";
        EXPECT_TRUE(Draws()[1].blend0);
    }
}

TEST(Ghost, ARecordTheFrameCannotGiveIsNotFilled)
{
    LatePassRig rig;
    rig.Queue(Graphics::kGhostQueue);
    // Nothing is left in the frame's allocator.
    System::QuickAllocator& memory = rig.frame.GetAllocator();
    for (uint64_t size = 1u << 20; size >= 16; size /= 2)
        while (memory.Allocate(size, nullptr) != nullptr) {
        }
    rig.Begin();
    rig.frame.DrawGhost(&rig.renderer, nullptr, true, 0);
    rig.End();
    for (const RangeDraw& d : Draws())
        EXPECT_EQ(d.record, nullptr);
    EXPECT_EQ(latepass::MarkerTrail(rig.from, rig.to), (std::vector<std::string>{"<Ghost", ">"}));
}

}  // namespace
