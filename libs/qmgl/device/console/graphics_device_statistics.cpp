// The statistics text and HUD line at the end of each frame's recording, the
// HUD object, and the fallback profiler-event functions.
#include "host/gpu/display/profiler_markers.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/console/hud_registry.h"
#include "qmgl/device/console/statistics_text.h"
#include "qmgl/device/console/text_console.h"

namespace qmgl {
namespace {

// The text's render state, one switch each; blend functions and the 2D
// shaders are handled apart.
constexpr uint32_t kTextStencilOff = 0x00000019u;
constexpr uint32_t kTextAlphaTestOn = 0x00010017u;
constexpr uint32_t kTextAlphaFunction = 0x64040018u;  // greater, reference 100
constexpr uint32_t kTextBlendOn = 0x0100000Bu;
constexpr uint32_t kTextBlendFunction = 0x00554400u;  // source alpha over
constexpr uint32_t kTextWriteMask = 0x17000007u;      // all four channels of target 0
constexpr uint32_t kTextScissorOff = 0x00000013u;
constexpr uint32_t kTextDepthBiasOff = 0x00000022u;
constexpr uint32_t kText2DPixelShader = 4;
constexpr uint32_t kAllBlendTargets = 0xFF;

// What the text switches, as it was before.
struct SavedTextState {
    bool stencil;
    bool alphaTest;
    uint32_t alphaFunction, alphaReference;
    bool blend;
    uint32_t blendFunctions[kBlendTargets];
    uint32_t writeMask;  // bits 0-3: red, green, blue, alpha
    bool scissor;
    bool depthBias;
    uint32_t pixelShader;
    CPixelProgram* pixelOverride;
    CVertexProgram* vertexOverride;
};

uint32_t WriteMaskWord(uint32_t mask)
{
    return MakeCommand(DL_SET_WRITE_MASK, 0) | (mask & 7u) << 24 | ((mask & 8u) != 0 ? 0x10000000u : 0u);
}

uint32_t BoolWord(uint32_t opcode, bool on) { return MakeCommand(opcode, on ? 1 : 0); }

}  // namespace

void CGraphicsDevice::SetStatisticsOutput(CTextConsole* console, int32_t level)
{
    m_statisticsConsole = console;
    m_statisticsLevel = level;
}

void CGraphicsDevice::SetHudKeys(bool active, uint32_t modifiers, bool toggle, bool next, bool previous)
{
    m_hudActive = active;
    m_hudModifiers = modifiers;
    m_hudKeys[0] = toggle;
    m_hudKeys[1] = next;
    m_hudKeys[2] = previous;
}

void CGraphicsDevice::SetHud(CHudRegistry* hud)
{
    if (hud != nullptr)
        CSafeResource::AddRef(hud);
    CHudRegistry* old = nullptr;
    EnterReferenceCountLock();
    old = m_hud;
    m_hud = hud;
    LeaveReferenceCountLock();
    // Outside the lock: the registry's destroy takes it itself.
    if (old != nullptr)
        CSafeResource::Release(old);
}

bool CGraphicsDevice::GetPerfMarkerFunctions(int32_t (**begin)(uint32_t, const char16_t*), int32_t (**end)())
{
    if (!m_perfLoaded) {
        host::gpu::ProfilerBeginEvent foundBegin = nullptr;
        host::gpu::ProfilerEndEvent foundEnd = nullptr;
        if (!host::gpu::GetProfilerEventFunctions(&foundBegin, &foundEnd))
            return false;
        m_perfBegin = foundBegin;
        m_perfEnd = foundEnd;
        m_perfLoaded = true;
    }
    if (begin != nullptr)
        *begin = m_perfBegin;
    if (end != nullptr)
        *end = m_perfEnd;
    return true;
}

S_STATISTICS_VALUES CGraphicsDevice::GatherStatistics()
{
    S_STATISTICS_VALUES values;
    const uint64_t now = Ticks();
    values.frameTicks = now >= m_lastStatisticsTick ? now - m_lastStatisticsTick : 0;
    m_lastStatisticsTick = now;
    values.level = m_statisticsLevel;
    values.srgb = m_displayDesc.srgb == 1;
    values.showListInformation = m_showListInformation;
    values.presentTicks = m_presentTicks;
    values.tickRate = m_tickSource != nullptr ? m_tickRate : static_cast<uint64_t>(GetTimerTickRate());
    for (const CGraphicsContext* context = this; context != nullptr; context = context->GetNextContext()) {
        values.draws3D += context->GetDrawCallCount();
        values.draws2D += context->Get2DBatchCount();
        values.dispatches += context->GetDispatchCount();
    }
    values.cpuFrameMs = m_cpuFrameTime;
    values.gpuFrameMs = m_gpuFrameTime;
    for (uint32_t n = 0; n < kVideoMemoryCounterCount; ++n)
        values.videoMemory[n] = static_cast<uint64_t>(GetVideoMemory(static_cast<VideoMemoryCounter>(n)));
    // The frame's bytes so far: every wrap filled the buffer once.
    const uint64_t listBytes = m_buffer != nullptr ? static_cast<uint64_t>(m_bufferEnd - m_buffer) * 4 : 0;
    const uint64_t written = m_listStart != nullptr && m_write >= m_listStart
                                 ? static_cast<uint64_t>(m_write - m_listStart) * 4
                                 : 0;
    values.listBytes = listBytes;
    values.listUsage = listBytes * m_wraps + written;
    m_listUsagePeak = values.listUsage > m_listUsagePeak ? values.listUsage : m_listUsagePeak;
    values.listPeak = m_listUsagePeak;
    values.listSubmissions = m_submissions;
    values.dispatcherWaitTicks = m_dispatcherWaitTicks;
    values.ringFullWaits = m_ringFullWaits;
    values.commandLists = m_commandLists;
    const CGraphicsContext* recorder = m_recordingContext != nullptr ? m_recordingContext : this;
    values.stateObjects[0] = static_cast<uint32_t>(recorder->GetSamplerCache().GetCount());
    values.stateObjects[1] = static_cast<uint32_t>(recorder->GetRasterizerCache().GetCount());
    values.stateObjects[2] = static_cast<uint32_t>(recorder->GetBlendCache().GetCount());
    values.stateObjects[3] = static_cast<uint32_t>(recorder->GetDepthStencilCache().GetCount());
    return values;
}

void CGraphicsDevice::BuildStatisticsText()
{
    CTextConsole* console = m_statisticsConsole;
    if (console == nullptr)
        return;
    const S_STATISTICS_VALUES values = GatherStatistics();

    SavedTextState saved{};
    saved.stencil = (m_depthStencilKey & depth_stencil_key::kStencilTest) != 0;
    saved.alphaTest = m_alphaTestEnable;
    saved.alphaFunction = m_alphaFunction;
    saved.alphaReference = m_alphaReference;
    saved.blend = (m_blendKey >> blend_key::kEnable & 1) != 0;
    for (uint32_t n = 0; n < kBlendTargets; ++n)
        saved.blendFunctions[n] = m_blendFunctions[n];
    saved.writeMask = static_cast<uint32_t>(m_blendKey & 15);
    saved.scissor = (m_rasterizerKey & rasterizer_key::kScissor) != 0;
    saved.depthBias = m_depthBiasEnable;
    saved.pixelShader = m_recorded2DPixelShader;
    saved.pixelOverride = m_recorded2DPixelOverride;
    saved.vertexOverride = m_2dVertexOverride;

    RecordStateCommand(&kTextStencilOff, 1);
    RecordStateCommand(&kTextAlphaTestOn, 1);
    RecordStateCommand(&kTextAlphaFunction, 1);
    RecordStateCommand(&kTextBlendOn, 1);
    if (m_blendFunctions[0] != kTextBlendFunction) {
        const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kAllBlendTargets), kTextBlendFunction};
        kDisplayListHandlers[DL_SET_BLEND_FUNCTION](*this, words, words[0]);
        RecordCommand(words, 2);
    }
    RecordStateCommand(&kTextWriteMask, 1);
    RecordStateCommand(&kTextScissorOff, 1);
    RecordStateCommand(&kTextDepthBiasOff, 1);
    Set2DPixelShader(kText2DPixelShader, nullptr);
    Set2DVertexShader(nullptr);

    if (Begin2D()) {
        PrintStatisticsText(*console, values);
        // SetHud may run on another thread: the registry is held for the run.
        EnterReferenceCountLock();
        CHudRegistry* hud = m_hud;
        if (hud != nullptr)
            CSafeResource::AddRef(hud);
        LeaveReferenceCountLock();
        if (hud != nullptr) {
            S_HUD_KEYS keys;
            keys.active = m_hudActive;
            keys.modifiers = m_hudModifiers;
            keys.toggle = m_hudKeys[0];
            keys.next = m_hudKeys[1];
            keys.previous = m_hudKeys[2];
            hud->Run(console, keys);
            CSafeResource::Release(hud);
        }
        End2D();
    }

    // Each switch is recorded only when the recorded value differs from the saved one.
    auto restore = [this](uint32_t word) { RecordStateCommand(&word, 1); };
    restore(BoolWord(DL_SET_STENCIL_ENABLE, saved.stencil));
    restore(BoolWord(DL_SET_ALPHA_TEST, saved.alphaTest));
    restore(MakeCommand(DL_SET_ALPHA_FUNCTION, (saved.alphaFunction & 0xFF) | (saved.alphaReference & 0xFF) << 8));
    restore(MakeCommand(DL_SET_BLEND_ENABLE, saved.blend ? 0x100 : 0));
    // Every target gets its own function back, not target 0's: the text set
    // all eight, and the frame's passes may have set them apart.
    bool sameFunctions = true;
    for (uint32_t n = 1; n < kBlendTargets; ++n)
        sameFunctions = sameFunctions && saved.blendFunctions[n] == saved.blendFunctions[0];
    for (uint32_t n = 0; n < kBlendTargets; ++n) {
        if (m_blendFunctions[n] == saved.blendFunctions[n])
            continue;
        const uint32_t target = sameFunctions ? kAllBlendTargets : n;
        const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, target), saved.blendFunctions[n]};
        kDisplayListHandlers[DL_SET_BLEND_FUNCTION](*this, words, words[0]);
        RecordCommand(words, 2);
        if (sameFunctions)
            break;
    }
    // The mask comes back channel by channel, not as all colour channels.
    restore(WriteMaskWord(saved.writeMask));
    restore(BoolWord(DL_SET_SCISSOR_ENABLE, saved.scissor));
    restore(BoolWord(DL_SET_DEPTH_BIAS_ENABLE, saved.depthBias));
    // The override comes back with the index: the caller's program of slot 5 stays selected.
    Set2DPixelShader(saved.pixelShader, saved.pixelOverride);
    Set2DVertexShader(saved.vertexOverride);
}

}  // namespace qmgl
