#include "item/script/item_script.h"

#include <cstring>
#include <new>

#include "item/item_effects.h"
#include "item/item_object.h"
#include "item/script/item_script_natives.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/script_value.h"

namespace Item {
namespace {

// Cells a segment has beyond the program's static cells.
constexpr uint16_t kItemScriptExtraCells = 8;
// The suffixes of an entry's two functions; the buffer holds the longer one
// and its terminator.
constexpr char kInitializeSuffix[] = "::initialize";
constexpr char kUpdateSuffix[] = "::update";
constexpr uint64_t kEntrySuffixRoom = sizeof(kInitializeSuffix);
// Instructions one call may run: a script that never returns stops as a
// failed call instead of holding the update thread (event scripts have the
// same bound per step).
constexpr uint64_t kItemScriptStepBudget = 100000;
// Effects stop with their own fade.
constexpr float kDefaultEffectStop = -1.0f;

// The update-function field while no function is selected.
qmgl::CScriptSymbol NoFunction()
{
    qmgl::CScriptSymbol symbol;
    symbol.reserved = 0;
    symbol.space = 0xFFFF;
    symbol.cellIndex = 0xFFFF;
    symbol.valid = 0;
    return symbol;
}

}  // namespace

ScriptResults& ScriptResults::operator=(ScriptResults&& other) noexcept
{
    if (this != &other) {
        Free();
        m_allocator = other.m_allocator;
        m_values = other.m_values;
        m_count = other.m_count;
        other.m_values = nullptr;
        other.m_count = 0;
    }
    return *this;
}

void ScriptResults::Free()
{
    if (m_values != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_values);
    m_values = nullptr;
    m_count = 0;
}

ItemScript::ItemScript(qmgl::IMemoryAllocator* allocator, qmgl::CSafeResource* resource, const void* image,
                       uint64_t size)
    : ItemScript(allocator)
{
    if (resource != nullptr) {
        qmgl::CSafeResource::AddRef(resource);
        m_resource = resource;
    }
    Setup(image, size);
}

ItemScript::ItemScript(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator), m_update(NoFunction())
{
    m_effects.SetAllocator(allocator);
}

ItemScript::~ItemScript()
{
    ClearState();
    DestroyObjects();
    qmgl::CScriptSegment::Release(&m_segment);
    m_effects.FreeStorage();
    if (m_resource != nullptr)
        qmgl::CSafeResource::Release(m_resource);
    m_resource = nullptr;
}

void ItemScript::ClearState()
{
    m_update = NoFunction();
    m_motion.Reset();
    m_previousTime = 0.0f;
    m_currentTime = 0.0f;
    m_debugColour = 0;
    for (uint64_t i = 0; i < m_effects.GetCount(); ++i)
        DestroyEffect(m_effects[i].handle);
    m_effects.FreeStorage();
}

void ItemScript::DestroyObjects()
{
    qmgl::CScriptContext::Destroy(m_context);
    m_context = nullptr;
    qmgl::CScriptSegment::Release(&m_segment);
    qmgl::CScriptProgram::Destroy(m_program);
    m_program = nullptr;
    qmgl::CScriptMachine::Destroy(m_machine);
    m_machine = nullptr;
}

bool ItemScript::BuildObjects(qmgl::CScriptInputStream* stream)
{
    if (m_allocator == nullptr || stream == nullptr)
        return false;
    m_machine = qmgl::CScriptMachine::Create(qmgl::S_SCRIPT_MACHINE_PARAMETERS(m_allocator));
    bool built = m_machine != nullptr;
    if (built) {
        qmgl::S_SCRIPT_PROGRAM_PARAMETERS program(m_machine);
        program.allocator = m_allocator;
        m_program = qmgl::CScriptProgram::Create(program);
        built = m_program != nullptr && m_program->Load(stream);
    }
    if (built) {
        qmgl::S_SCRIPT_SEGMENT_PARAMETERS segment(m_program);
        segment.allocator = m_allocator;
        // The program lists the natives it calls: room for each.
        segment.nativeReserve = m_program->GetNameList3Count();
        segment.extraCells = kItemScriptExtraCells;
        built = qmgl::CScriptSegment::Create(&m_segment, segment);
    }
    if (built) {
        qmgl::S_SCRIPT_CONTEXT_PARAMETERS context(m_machine);
        context.allocator = m_allocator;
        context.growable = 1;
        m_context = qmgl::CScriptContext::Create(context);
        built = m_context != nullptr && qmgl::CScriptContext::Bind(m_context, m_program, &m_segment);
    }
    if (built && m_context->GetBody() != nullptr)
        m_context->GetBody()->SetStepBudget(kItemScriptStepBudget);
    if (!built) {
        ClearState();
        DestroyObjects();
    }
    return built;
}

void ItemScript::Setup(const void* image, uint64_t size)
{
    qmgl::CScriptMemoryInputStream* stream =
        m_allocator != nullptr && image != nullptr
            ? qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{m_allocator, image, size})
            : nullptr;
    if (stream == nullptr)
        return;
    const bool built = BuildObjects(stream);
    qmgl::CScriptInputStream::Destroy(stream);
    if (!built)
        return;
    RegisterItemScriptNatives(this);
    m_context->SetUserData(this);
}

bool ItemScript::LoadProgram(qmgl::CScriptInputStream* stream)
{
    return BuildObjects(stream);
}

void ItemScript::Reset(qmgl::CSafeResource* resource, const void* image, uint64_t size)
{
    ClearState();
    DestroyObjects();
    if (resource != m_resource) {
        if (resource != nullptr)
            qmgl::CSafeResource::AddRef(resource);
        if (m_resource != nullptr)
            qmgl::CSafeResource::Release(m_resource);
        m_resource = resource;
    }
    if (image != nullptr && size != 0)
        Setup(image, size);
}

bool ItemScript::RegisterNative(const char* name, qmgl::ScriptNativeFunction function)
{
    return m_context != nullptr && m_context->RegisterNativeFunction(name, function);
}

void ItemScript::Start(const char* entry, uint64_t length, int32_t argument)
{
    if (m_allocator == nullptr || entry == nullptr)
        return;
    auto* name = static_cast<char*>(m_allocator->AllocateCleared(length + kEntrySuffixRoom, &qmgl::kDefaultTag));
    if (name == nullptr)
        return;
    std::memcpy(name, entry, length);
    std::memcpy(name + length, kInitializeSuffix, sizeof(kInitializeSuffix));
    if (m_program != nullptr && m_program->FindFunction(&m_update, name)) {
        if (m_context->PushInt(argument))
            Call(m_update, 1);
    }
    std::memcpy(name + length, kUpdateSuffix, sizeof(kUpdateSuffix));
    if (m_program == nullptr || !m_program->FindFunction(&m_update, name))
        m_update.Invalidate();
    m_allocator->Free(name);
}

ScriptResults ItemScript::Call(const qmgl::CScriptSymbol& function, uint16_t argumentCount)
{
    if (m_context == nullptr || !function.IsValid() || !m_context->Call(function, argumentCount))
        return ScriptResults();
    const uint16_t count = m_context->GetResultCount();
    if (count == 0) {
        m_context->DropResults();
        return ScriptResults();
    }
    auto* values = static_cast<qmgl::CScriptValue*>(
        m_allocator->AllocateAligned(uint64_t{count} * sizeof(qmgl::CScriptValue), alignof(qmgl::CScriptValue),
                                     &qmgl::kDefaultTag));
    if (values == nullptr)
        return ScriptResults();
    for (uint16_t i = 0; i < count; ++i)
        ::new (&values[i]) qmgl::CScriptValue();
    if (!m_context->GetResults(values)) {
        m_allocator->Free(values);
        return ScriptResults();
    }
    return ScriptResults(m_allocator, values, count);
}

void ItemScript::Update(float dt)
{
    if (!IsRunning()) {
        StepStopped();
        return;
    }
    if (dt < kScriptZeroEpsilon)
        return;
    m_previousTime = m_currentTime;
    m_currentTime += dt;
    m_debugColour = 0;
    ScriptResults results;
    if (m_context->PushFloat(dt))
        results = Call(m_update, 1);
    uint8_t first = 1;
    if (results.GetCount() > 0 && results.GetValues()[0].GetBool(&first) && first == 0)
        m_update.Invalidate();
    if (m_motion.Step(dt)) {
        WritePose();
    } else {
        m_update.Invalidate();
    }
    if (!IsRunning() || m_motion.lifeTime <= 0.0f)
        m_debugColour = 0;
}

void ItemScript::WritePose()
{
    if (target != nullptr)
        target->world = m_motion.GetWorldMatrix();
}

void ItemScript::StepStopped()
{
    if (m_effects.IsEmpty())
        return;
    uint64_t i = 0;
    while (i < m_effects.GetCount()) {
        ScriptEffectEntry& entry = m_effects[i];
        if (entry.finishing == 0) {
            StopEffect(entry.handle, kDefaultEffectStop);
            entry.finishing = 1;
        }
        if (!EffectExists(entry.handle))
            m_effects.RemoveAt(i);
        else
            ++i;
    }
}

void ItemScript::PullTargetPose()
{
    if (target == nullptr) {
        m_motion.position = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        m_motion.rotation = Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    m_motion.SetPose(target->world);
}

void ItemScript::SetPose(const Math::Matrix44& matrix)
{
    m_motion.SetPose(matrix);
}

ItemScript* CreateItemScript(qmgl::IMemoryAllocator* allocator, qmgl::CSafeResource* resource, const void* image,
                             uint64_t size)
{
    void* memory =
        allocator != nullptr ? allocator->AllocateAligned(sizeof(ItemScript), alignof(ItemScript), &qmgl::kDefaultTag)
                             : nullptr;
    return memory != nullptr ? ::new (memory) ItemScript(allocator, resource, image, size) : nullptr;
}

void DestroyItemScript(ItemScript* script, qmgl::IMemoryAllocator* allocator)
{
    if (script == nullptr)
        return;
    script->~ItemScript();
    if (allocator != nullptr)
        allocator->Free(script);
}

}  // namespace Item
