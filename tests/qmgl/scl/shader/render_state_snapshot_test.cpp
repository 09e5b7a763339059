#include "qmgl/scl/shader/render_state_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qmgl::scl::IRenderStateRecorder;
using qmgl::scl::S_LAYOUT_RENDER_STATE;

// A device cache that decodes each recorded command the way the display
// list's handlers do and keeps every command word.
class FakeRecorder final : public IRenderStateRecorder {
public:
    void ReadRecordedState(S_LAYOUT_RENDER_STATE* out) const override { *out = state; }
    void RecordState(const uint32_t* words, uint32_t count) override
    {
        const uint32_t word = words[0];
        const uint32_t argument = word >> 16;
        commands.push_back(word & 0xFFFF);
        switch (word & 0xFFFF) {
        case 6: state.depthWrite = static_cast<uint8_t>(argument); break;
        case 7:
            EXPECT_EQ(argument & 0xFF, 0u) << "target 0";
            state.colourChannels = static_cast<uint8_t>((word >> 24) & 7);
            state.alphaChannel = static_cast<uint8_t>(word >> 28);
            break;
        case 10:
            ASSERT_EQ(count, 2u);
            EXPECT_EQ(argument, 0xFFu) << "all targets";
            state.blendWord = words[1];
            break;
        case 11:
            EXPECT_EQ(argument & 0xFF, 0u) << "target 0";
            state.blendEnable = static_cast<uint8_t>(word >> 24);
            break;
        case 21: state.depthTest = static_cast<uint8_t>(argument); break;
        case 23: state.alphaTest = static_cast<uint8_t>(argument); break;
        case 24:
            state.alphaFunction = argument & 0xFF;
            state.alphaReference = argument >> 8;
            break;
        case 25: state.stencilEnable = static_cast<uint8_t>(argument); break;
        case 29: state.cullMode = argument; break;
        default: ADD_FAILURE() << "unexpected command " << (word & 0xFFFF);
        }
    }

    S_LAYOUT_RENDER_STATE state;
    std::vector<uint32_t> commands;
};

TEST(RenderStateSnapshot, RestoreRecordsOnlyTheStatesThatDiffer)
{
    FakeRecorder device;
    device.state = S_LAYOUT_RENDER_STATE{1, 0, 0, 1, 1, 7, 1, 0x554400, 4, 0, 1};
    S_LAYOUT_RENDER_STATE saved;
    qmgl::scl::CaptureRenderState(&saved, &device);
    EXPECT_EQ(saved, device.state);

    qmgl::scl::RestoreRenderState(&device, saved);
    EXPECT_TRUE(device.commands.empty()) << "nothing changed, nothing recorded";

    // Layout drawing changes some states; each field alone, then all at once.
    const struct {
        const char* what;
        void (*change)(S_LAYOUT_RENDER_STATE*);
        uint32_t command;
    } changes[] = {
        {"blend enable", [](S_LAYOUT_RENDER_STATE* s) { s->blendEnable = 0; }, 11},
        {"alpha test", [](S_LAYOUT_RENDER_STATE* s) { s->alphaTest = 1; }, 23},
        {"stencil", [](S_LAYOUT_RENDER_STATE* s) { s->stencilEnable = 1; }, 25},
        {"depth test", [](S_LAYOUT_RENDER_STATE* s) { s->depthTest = 0; }, 21},
        {"depth write", [](S_LAYOUT_RENDER_STATE* s) { s->depthWrite = 0; }, 6},
        {"colour mask", [](S_LAYOUT_RENDER_STATE* s) { s->colourChannels = 2; }, 7},
        {"alpha mask", [](S_LAYOUT_RENDER_STATE* s) { s->alphaChannel = 0; }, 7},
        {"blend word", [](S_LAYOUT_RENDER_STATE* s) { s->blendWord = 0x181900; }, 10},
        {"alpha function", [](S_LAYOUT_RENDER_STATE* s) { s->alphaFunction = 6; }, 24},
        {"alpha reference", [](S_LAYOUT_RENDER_STATE* s) { s->alphaReference = 100; }, 24},
        {"cull", [](S_LAYOUT_RENDER_STATE* s) { s->cullMode = 3; }, 29},
    };
    for (const auto& c : changes) {
        c.change(&device.state);
        device.commands.clear();
        qmgl::scl::RestoreRenderState(&device, saved);
        EXPECT_EQ(device.commands, std::vector<uint32_t>{c.command}) << c.what;
        EXPECT_EQ(device.state, saved) << c.what;
    }
    for (const auto& c : changes)
        c.change(&device.state);
    device.commands.clear();
    qmgl::scl::RestoreRenderState(&device, saved);
    EXPECT_EQ(device.commands.size(), 9u) << "the alpha pair and the mask pair are one command each";
    EXPECT_EQ(device.state, saved);
}

}  // namespace
