// A chain of thirty entries drawn twice: the second, identical frame
// records no state command that repeats the state already recorded, and no
// more words than the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

constexpr uint32_t kChainEntries = 30;

std::vector<uint8_t> ChainPackage()
{
    QpsWriter w = SceneWriter();
    w.Target({"Ping", "", 3, 1});
    w.Target({"Pong", "", 3, 1});
    w.Parameter({"g_vColor", "", 25, Floats({1, 2, 3, 4})});
    w.Sampler({"smpScene", "", 0});
    w.Pass({"Chain", kChainEntries});
    w.RenderState({});
    for (uint32_t e = 0; e < kChainEntries; ++e) {
        w.EntryState(FunctorState("PostEffectFunctorDefault", static_cast<uint16_t>(1 + e % 2)));
        w.Entry(QpsEntrySpec("E" + std::to_string(e), static_cast<uint16_t>(e)));
    }
    std::vector<uint32_t> all;
    for (uint32_t e = 0; e < kChainEntries; ++e)
        all.push_back(e);
    w.UseParameter(0, 0, all);
    w.UseSampler(0, 0, all);
    w.PixelShader(InstanceRig::PixelShader({{"g_vColor", 0}}, {{"smpScene", 0}}));
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

// State commands that only set state, with the key they set.
bool StateKey(const DecodedCommand& command, std::pair<uint32_t, uint32_t>* key)
{
    switch (command.opcode) {
    case DL_SET_DEPTH_WRITE:
    case DL_SET_BLEND_FUNCTION:
    case DL_SET_SCISSOR_ENABLE:
    case DL_SET_DEPTH_TEST:
    case DL_SET_DEPTH_FUNCTION:
    case DL_SET_ALPHA_TEST:
    case DL_SET_ALPHA_FUNCTION:
    case DL_SET_CULL_MODE:
    case DL_SET_VERTEX_SHADER:
    case DL_SET_PIXEL_SHADER:
    case DL_SET_VERTEX_FORMAT:
        *key = {command.opcode, 0};
        return true;
    case DL_SET_WRITE_MASK:
    case DL_SET_BLEND_ENABLE:
        *key = {command.opcode, command.argument & 0xFF};
        return true;
    case DL_SET_TEXTURE:
        *key = {command.opcode, static_cast<uint32_t>(command.stage << 8 | command.slot)};
        return true;
    default:
        return false;
    }
}

TEST(PostEffectChain, ASecondIdenticalFrameRecordsNoRedundantStateCommands)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(ChainPackage());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_NE(set, nullptr);
    const auto first = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, set)); });
    const auto second = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, set)); });
    auto words = [](const std::vector<DecodedCommand>& commands) {
        size_t n = 0;
        for (const DecodedCommand& command : commands)
            n += 1 + command.payload.size();
        return n;
    };
    size_t draws = 0;
    for (const DecodedCommand& command : second)
        draws += command.opcode == DL_DRAW;
    EXPECT_EQ(draws, kChainEntries);
    EXPECT_LE(words(second), words(first));
    // Every state command of the second frame changes what the one before
    // it on the same state left.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> last;
    for (const DecodedCommand& command : first) {
        std::pair<uint32_t, uint32_t> key;
        if (StateKey(command, &key)) {
            last[key] = command.payload;
            last[key].push_back(command.argument);
        }
    }
    size_t redundant = 0;
    for (const DecodedCommand& command : second) {
        std::pair<uint32_t, uint32_t> key;
        if (!StateKey(command, &key))
            continue;
        std::vector<uint32_t> value = command.payload;
        value.push_back(command.argument);
        const auto found = last.find(key);
        if (found != last.end() && found->second == value) {
            ++redundant;
            ADD_FAILURE() << "repeated " << command;
        }
        last[key] = value;
    }
    EXPECT_EQ(redundant, 0u);
}

}  // namespace
