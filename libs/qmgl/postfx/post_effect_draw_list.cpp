#include "qmgl/postfx/post_effect_draw_list.h"

#include <cstring>
#include <mutex>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_package.h"

namespace qmgl {
namespace {

constexpr uint32_t kDrawListBlendTargets = 8;
// The registry holds 23 classes: room for each with some to spare. Classes
// met past the table are not tallied.
constexpr uint32_t kFunctorRunKinds = 32;
// What a functor's entry names when the package is not there to ask.
constexpr char kUnnamedFunctor[] = "(no package)";

std::mutex g_runLock;
S_POST_EFFECT_FUNCTOR_RUNS g_runs[kFunctorRunKinds];
uint32_t g_runKinds = 0;

// The class name the functor's entry state gives it in `package`.
const char* FunctorClassName(const CPostEffectPackage* package, const CPostEffectFunctor& functor)
{
    if (package == nullptr || functor.GetPassIndex() < 0 || functor.GetEntryIndex() < 0)
        return kUnnamedFunctor;
    const S_QPS_ENTRY_STATE* state = package->GetEntryState(package->GetEntryIndex(
        static_cast<uint32_t>(functor.GetPassIndex()), static_cast<uint32_t>(functor.GetEntryIndex())));
    const char* name = state != nullptr ? package->GetText(state->functorName) : nullptr;
    return name != nullptr ? name : kUnnamedFunctor;
}

void CountRun(const char* name, bool result)
{
    std::lock_guard<std::mutex> lock(g_runLock);
    uint32_t n = 0;
    while (n < g_runKinds && std::strncmp(g_runs[n].name, name, kFunctorRunNameBytes - 1) != 0)
        ++n;
    if (n == g_runKinds) {
        if (g_runKinds == kFunctorRunKinds)
            return;
        S_POST_EFFECT_FUNCTOR_RUNS& kind = g_runs[g_runKinds++];
        kind = S_POST_EFFECT_FUNCTOR_RUNS{};
        std::strncpy(kind.name, name, kFunctorRunNameBytes - 1);
    }
    ++g_runs[n].runs;
    if (!result)
        ++g_runs[n].failed;
}

// The render state a pass may change, as the device has it recorded.
struct S_SAVED_STATE {
    bool blendEnable[kDrawListBlendTargets];
    uint32_t blendFunction[kDrawListBlendTargets];
    bool alphaTest;
    uint32_t alphaFunction, alphaReference;
    bool depthWrite, depthTest, scissor;
    uint32_t depthFunction;
    bool hasTargets;
    S_RECT scissorRect;
};

S_SAVED_STATE Save(const CGraphicsDevice& device)
{
    S_SAVED_STATE state{};
    for (uint32_t t = 0; t < kDrawListBlendTargets; ++t) {
        state.blendEnable[t] = (device.GetBlendKey() >> (blend_key::kEnable + t) & 1u) != 0;
        state.blendFunction[t] = device.GetBlendFunction(t);
    }
    state.alphaTest = device.IsAlphaTestEnabled();
    state.alphaFunction = device.GetAlphaFunction();
    state.alphaReference = device.GetAlphaReference();
    const uint64_t depth = device.GetDepthStencilKey();
    state.depthWrite = (depth & depth_stencil_key::kDepthWrite) != 0;
    state.depthTest = (depth & depth_stencil_key::kDepthTest) != 0;
    state.depthFunction = static_cast<uint32_t>(depth >> depth_stencil_key::kDepthFunc & 7u);
    state.scissor = (device.GetRasterizerKey() & rasterizer_key::kScissor) != 0;
    state.hasTargets = device.GetTargetStackTop() >= 0;
    state.scissorRect = device.GetScissorRect(0);
    return state;
}

void Switch(CGraphicsDevice* device, uint32_t opcode, uint32_t argument)
{
    const uint32_t word = MakeCommand(opcode, argument);
    device->RecordStateCommand(&word, 1);
}

// Records back every state that differs from what was saved.
void Restore(CGraphicsDevice* device, const S_SAVED_STATE& saved)
{
    const S_SAVED_STATE now = Save(*device);
    for (uint32_t t = 0; t < kDrawListBlendTargets; ++t) {
        if (now.blendEnable[t] != saved.blendEnable[t])
            Switch(device, DL_SET_BLEND_ENABLE, t | (saved.blendEnable[t] ? 1u : 0u) << 8);
    }
    for (uint32_t t = 0; t < kDrawListBlendTargets; ++t) {
        if (device->GetBlendFunction(t) == saved.blendFunction[t])
            continue;
        const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, t), saved.blendFunction[t]};
        device->RecordStateCommand(words, 2);
    }
    if (now.alphaTest != saved.alphaTest)
        Switch(device, DL_SET_ALPHA_TEST, saved.alphaTest ? 1 : 0);
    if (now.alphaFunction != saved.alphaFunction || now.alphaReference != saved.alphaReference)
        Switch(device, DL_SET_ALPHA_FUNCTION, (saved.alphaFunction & 0xFF) | (saved.alphaReference & 0xFF) << 8);
    if (now.depthWrite != saved.depthWrite)
        Switch(device, DL_SET_DEPTH_WRITE, saved.depthWrite ? 1 : 0);
    if (now.depthTest != saved.depthTest)
        Switch(device, DL_SET_DEPTH_TEST, saved.depthTest ? 1 : 0);
    if (now.depthFunction != saved.depthFunction)
        Switch(device, DL_SET_DEPTH_FUNCTION, saved.depthFunction);
    if (now.scissor != saved.scissor)
        Switch(device, DL_SET_SCISSOR_ENABLE, saved.scissor ? 1 : 0);
    const S_RECT& a = now.scissorRect;
    const S_RECT& b = saved.scissorRect;
    if (saved.hasTargets && now.hasTargets && (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height))
        device->SetScissorRect(b);
}

}  // namespace

uint64_t CPostEffectDrawList::ByteSize(uint32_t capacity)
{
    return sizeof(CPostEffectDrawList) + uint64_t{capacity} * sizeof(CPostEffectFunctor*);
}

CPostEffectDrawList* CPostEffectDrawList::Construct(void* memory, uint32_t capacity, uint32_t count,
                                                    IMemoryAllocator* owner)
{
    if (memory == nullptr || count > capacity)
        return nullptr;
    auto** elements = reinterpret_cast<CPostEffectFunctor**>(static_cast<uint8_t*>(memory) + sizeof(CPostEffectDrawList));
    for (uint32_t n = 0; n < capacity; ++n)
        elements[n] = nullptr;
    auto* list = new (memory) CPostEffectDrawList(owner, capacity, count, elements);
    list->SetReferenceCount(1);
    return list;
}

CPostEffectDrawList::~CPostEffectDrawList()
{
    for (uint32_t n = 0; n < m_count; ++n)
        SetElement(n, nullptr);
}

void CPostEffectDrawList::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CPostEffectDrawList();
    if (owner != nullptr)
        owner->Free(this);
}

bool CPostEffectDrawList::SetElement(uint32_t index, CPostEffectFunctor* functor)
{
    if (index >= m_count)
        return false;
    if (functor != nullptr)
        functor->AddReference();
    if (m_elements[index] != nullptr)
        m_elements[index]->ReleaseReference();
    m_elements[index] = functor;
    return true;
}

bool CPostEffectDrawList::Draw(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                               CPostEffectPackage* package)
{
    if (m_count == 0 || device == nullptr)
        return true;
    CSafeResource::AddRef(device);
    const S_SAVED_STATE saved = Save(*device);
    if (saved.depthWrite)
        Switch(device, DL_SET_DEPTH_WRITE, 0);
    if (saved.depthTest)
        Switch(device, DL_SET_DEPTH_TEST, 0);
    for (uint32_t n = 0; n < m_count; ++n) {
        if (m_elements[n] != nullptr)
            CountRun(FunctorClassName(package, *m_elements[n]), m_elements[n]->Execute(parameters, device, package));
    }
    Restore(device, saved);
    CSafeResource::Release(device);
    return true;
}

uint32_t GetPostEffectFunctorRunKinds()
{
    std::lock_guard<std::mutex> lock(g_runLock);
    return g_runKinds;
}

bool GetPostEffectFunctorRuns(uint32_t index, S_POST_EFFECT_FUNCTOR_RUNS* out)
{
    std::lock_guard<std::mutex> lock(g_runLock);
    if (out == nullptr || index >= g_runKinds)
        return false;
    *out = g_runs[index];
    return true;
}

void ResetPostEffectFunctorRuns()
{
    std::lock_guard<std::mutex> lock(g_runLock);
    g_runKinds = 0;
}

}  // namespace qmgl
