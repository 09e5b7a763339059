// The instance's timing, control and message routing.
#include <cstring>
#include <iterator>

#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

void CEffectInstance::Rewind()
{
    m_timing.flags &= ~kEffectFlagStarted;
    m_timing.time = 0.0f;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->Rewind();
}

void CEffectInstance::Start()
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->Start();
}

void CEffectInstance::Update(float dt)
{
    if ((m_timing.flags & kEffectFlagEnabled) == 0)
        return;
    m_timing.time += dt;
    if (m_timing.time >= m_timing.startDelay)
        m_timing.flags |= kEffectFlagStarted;
    if (!IsStarted())
        return;
    // The whole step, including the part that fell before the start delay.
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->Update(dt);
}

void CEffectInstance::Stop()
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->Stop();
}

void CEffectInstance::SetAlpha(float level)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->SetAlpha(level);
}

void CEffectInstance::SetEnabled(bool on)
{
    if (on)
        m_timing.flags |= kEffectFlagEnabled;
    else
        m_timing.flags &= ~kEffectFlagEnabled;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->SetEnabledBit(on);
}

void CEffectInstance::Enable(float value)
{
    m_timing.flags |= kEffectFlagEnabled;
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        m_objects[i]->SetEnabledBit(true);
        m_objects[i]->Enable(value);
    }
}

bool CEffectInstance::IsFinished() const
{
    if ((m_timing.flags & kEffectFlagEnabled) == 0)
        return true;
    if (m_timing.duration >= 0.0f)
        return m_timing.time >= m_timing.duration;
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i]->IsEnabled() && m_objects[i]->IsAlive())
            return false;
    }
    return true;
}

bool CEffectInstance::IsDrawFinished() const
{
    if ((m_timing.flags & kEffectFlagEnabled) == 0)
        return true;
    if (m_timing.duration >= 0.0f)
        return m_timing.time >= m_timing.duration;
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i]->IsEnabled() && m_objects[i]->IsAliveExceptEmitters())
            return false;
    }
    return true;
}

void CEffectInstance::SendMessage(uint32_t code, const S_EFFECT_MESSAGE_CELL* cell, void* /*extra*/)
{
    if (EffectMessageClass(code) == kEffectMessageClassInstance) {
        RunInstanceCommand(EffectMessageCommand(code), cell);
        return;
    }
    S_EFFECT_MESSAGE_CELL zero{};
    const S_EFFECT_MESSAGE_CELL& argument = cell != nullptr ? *cell : zero;
    const uint32_t object = EffectMessageObject(code);
    if (object != kEffectMessageAll) {
        if (object < m_objectCount) {
            S_EFFECT_MESSAGE_CELL copy = argument;
            m_objects[object]->HandleMessage(code, &copy);
        }
        return;
    }
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        // A receiver may overwrite its cell; the next one gets the original.
        S_EFFECT_MESSAGE_CELL copy = argument;
        m_objects[i]->HandleMessage(code, &copy);
    }
}

void CEffectInstance::RunInstanceCommand(uint32_t command, const S_EFFECT_MESSAGE_CELL* cell)
{
    const bool hasPointer = cell != nullptr && cell->pointer != nullptr;
    switch (command) {
    case 0:
        if (cell != nullptr)
            SetEnabled(cell->i32 != 0);
        break;
    case 1:
        Rewind();
        break;
    case 2:
        if (hasPointer)
            std::memcpy(&m_localMatrix.r[3], cell->pointer, sizeof(Math::Vector4));
        break;
    case 3:
        if (hasPointer)
            std::memcpy(&m_localMatrix, cell->pointer, sizeof(Math::Matrix44));
        break;
    case 4:
        if (cell != nullptr)
            Enable(cell->f32);
        break;
    case 6:
        if (hasPointer)
            ApplyTransformSource(static_cast<S_EFFECT_VALUE_SOURCE*>(cell->pointer));
        break;
    default:
        break;
    }
}

void CEffectInstance::ApplyTransformSource(S_EFFECT_VALUE_SOURCE* source)
{
    if (source->kind == 0)
        ReadValueSourceFloat4(source, &m_localMatrix.r[3]);
    else if (source->kind == 1)
        ReadValueSourceMatrix(source, &m_localMatrix);
}

void CEffectInstance::SendRecord(uint32_t code, const void* record, size_t size)
{
    alignas(16) uint8_t copy[64];
    if (size > sizeof(copy))
        return;
    const uint32_t object = EffectMessageObject(code);
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (object != kEffectMessageAll && object != i)
            continue;
        std::memcpy(copy, record, size);
        S_EFFECT_MESSAGE_CELL cell{};
        cell.pointer = copy;
        m_objects[i]->HandleMessage(code, &cell);
    }
}

void CEffectInstance::SendEmitterCommand10(int32_t subCommand, uint64_t value)
{
    struct {
        int32_t subCommand;
        uint64_t value;
    } record{subCommand, value};
    static_assert(sizeof(record) == 16);
    SendRecord(kEffectMessageEmitterCommand10All, &record, sizeof(record));
}

void CEffectInstance::SendShapeRequest(const void* a, const void* b, const void* c, int32_t mode, const void* d,
                                       const void* e, uint8_t flag0, uint8_t flag1)
{
    struct {
        const void* pointers[3];
        int32_t mode;
        const void* more[2];
        uint8_t flags[2];
    } record{{a, b, c}, mode, {d, e}, {flag0, flag1}};
    SendRecord(kEffectMessageShapeRequestAll, &record, sizeof(record));
}

void CEffectInstance::SendBurstRequest(uint32_t code, int32_t a, int32_t subCommand, uint64_t value0, uint64_t value1)
{
    struct {
        int32_t a;
        int32_t subCommand;
        uint64_t values[2];
    } record{a, subCommand, {value0, value1}};
    SendRecord(code, &record, sizeof(record));
}

void CEffectInstance::SendValueSource(uint32_t code, int32_t kind, uint32_t valueCode, uint32_t rawValue)
{
    S_EFFECT_VALUE_SOURCE source{};
    source.kind = kind;
    source.code = valueCode;
    source.value.u32 = rawValue;
    SendRecord(code, &source, sizeof(source));
}

void CEffectInstance::SendEmitterParameter(int32_t kind, uint32_t valueCode, uint32_t value)
{
    SendValueSource(kEffectMessageEmitterParameterAll, kind, valueCode, value);
}

namespace {

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

void CEffectInstance::SendGeneratorStop(uint32_t code)
{
    SendValueSource(code, kGeneratorParameterRate, kValueCodeFloat, FloatBits(0.0f));
    SendValueSource(code, kGeneratorParameterInitialRate, kValueCodeFloat, FloatBits(0.0f));
}

void CEffectInstance::SendGeneratorLocatorTarget(uint32_t code, int32_t kind, int32_t value)
{
    if (kind != kGeneratorParameterLocatorTargetA && kind != kGeneratorParameterLocatorTargetB)
        return;
    SendValueSource(code, kind, kValueCodeWord, static_cast<uint32_t>(value));
}

void CEffectInstance::SendGeneratorParameter(uint32_t code, int32_t index, float value)
{
    if (index < 0 || index >= static_cast<int32_t>(std::size(kGeneratorParameterKinds)))
        return;
    SendValueSource(code, kGeneratorParameterKinds[index], kValueCodeFloat, FloatBits(value));
}

void CEffectInstance::SendGeneratorRate(uint32_t code, float value)
{
    SendValueSource(code, kGeneratorParameterRate, kValueCodeFloat, FloatBits(value));
}

void CEffectInstance::SendPointerRecord(uint32_t code, const void* pointer, uint64_t value)
{
    struct {
        const void* pointer;
        uint64_t value;
    } record{pointer, value};
    static_assert(sizeof(record) == 16);
    SendRecord(code, &record, sizeof(record));
}

void CEffectInstance::SendEmitterVectorA(uint32_t object, uint32_t component, const void* pointer, uint64_t value)
{
    SendPointerRecord((component << 24) | ((object & 0xFF) << 16) | kEffectMessageEmitterVectorA, pointer, value);
}

void CEffectInstance::SendEmitterVectorB(uint32_t object, uint32_t component, const void* pointer, uint64_t value)
{
    SendPointerRecord((component << 24) | ((object & 0xFF) << 16) | kEffectMessageEmitterVectorB, pointer, value);
}

}  // namespace qmgl
