#include "character/script/script_operate_base.h"

#include <cmath>
#include <cstdio>

#include "character/script/script_services.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/allocation_failure.h"

namespace Animation {
namespace {

ScriptServices g_scriptServices;  // update thread, after start-up

// Below this a fade length counts as 0.
constexpr float kScriptFadeLengthEpsilon = 1.1920929e-05f;
constexpr float kScriptFadePi = 3.1415927f;
// Fully faded: the fade's end value is written as it stands.
constexpr float kScriptFadeDone = 0.9999f;

template <class String>
void ReadStringInto(const qmx::xml::CElement& element, const char* name, String* value)
{
    const char* text = element ? element.GetAttribute(name) : nullptr;
    if (text != nullptr)
        value->assign(text);
}

}  // namespace

void SetScriptServices(const ScriptServices& services)
{
    g_scriptServices = services;
}

const ScriptServices& GetScriptServices()
{
    return g_scriptServices;
}

ScriptOperateBase::ScriptOperateBase(const char* target, float targetFrame)
    : m_target(target != nullptr ? target : ""), m_targetFrame(targetFrame)
{
}

ScriptOperateBase::ScriptOperateBase(const qmx::xml::CElement& element)
{
    ReadScriptFloat(element, "TargetFrame", &m_targetFrame);
    ReadScriptString(element, "Target", &m_target);
}

bool ScriptOperateBase::Fires(float targetFrame, float frame, float delta)
{
    // The end position is formed first, in single precision.
    const float end = frame + delta;
    return targetFrame >= frame + kScriptFireSlack && targetFrame < end + kScriptFireSlack;
}

qmx::xml::CElement ScriptOperateBase::BeginXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = parent.AppendElement(TypeName());
    if (element)
        WriteScriptFloat(element, "TargetFrame", m_targetFrame);
    return element;
}

void* ScriptOperateBase::AllocateClone(uint64_t bytes, qmgl::IMemoryAllocator* arena)
{
    void* memory = arena != nullptr ? arena->Allocate(bytes, &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr)
        System::OnAllocationFailure();
    return memory;
}

void DestroyScriptOperation(ScriptOperateBase* operation, qmgl::IMemoryAllocator* arena)
{
    if (operation == nullptr)
        return;
    operation->~ScriptOperateBase();
    if (arena != nullptr)
        arena->Free(operation);
}

void ReadScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value)
{
    const char* text = element ? element.GetAttribute(name) : nullptr;
    int parsed = 0;
    if (text != nullptr && std::sscanf(text, "%d", &parsed) == 1)
        *value = parsed;
}

void ReadScriptFloat(const qmx::xml::CElement& element, const char* name, float* value)
{
    const char* text = element ? element.GetAttribute(name) : nullptr;
    float parsed = 0.0f;
    if (text != nullptr && std::sscanf(text, "%f", &parsed) == 1)
        *value = parsed;
}

void ReadScriptPosition(const qmx::xml::CElement& element, const char* name, float* xyzw)
{
    const char* text = element ? element.GetAttribute(name) : nullptr;
    if (text == nullptr)
        return;
    // sscanf stops at the first component that is not there; the ones it
    // filled are kept.
    float parsed[4] = {xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
    const int count = std::sscanf(text, "%f %f %f %f", &parsed[0], &parsed[1], &parsed[2], &parsed[3]);
    for (int i = 0; i < count && i < 4; ++i)
        xyzw[i] = parsed[i];
}

void ReadScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value)
{
    float xyzw[4] = {value->x, value->y, value->z, value->w};
    ReadScriptPosition(element, name, xyzw);
    *value = Math::Vector4{xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
}

void ReadScriptString(const qmx::xml::CElement& element, const char* name, ScriptString* value)
{
    ReadStringInto(element, name, value);
}

void ReadScriptString(const qmx::xml::CElement& element, const char* name, GameScriptString* value)
{
    ReadStringInto(element, name, value);
}

float ScriptFadeStep(float targetFrame, float length, float value, float frame, float end, float current)
{
    const float start = targetFrame - length;
    const bool noLength = -kScriptFadeLengthEpsilon <= length && length <= kScriptFadeLengthEpsilon;
    float u0 = noLength ? 0.0f : (frame - start) / length;
    if (u0 < 0.0f)
        u0 = 0.0f;
    const float u1 = noLength ? 0.0f : (end - start) / length;
    const float c0 = 0.5f - 0.5f * std::cos(kScriptFadePi * u0);
    if (c0 > kScriptFadeDone)
        return value;
    const float c1 = 0.5f - 0.5f * std::cos(kScriptFadePi * u1);
    // The opacity the fade started from, carried along from the current
    // one, so changes made by others in between are kept.
    const float base = (current - value) / (1.0f - c0) + value;
    return c1 * (value - base) + base;
}

void WriteScriptInt(qmx::xml::CElement element, const char* name, int32_t value)
{
    char buffer[kScriptValueBufferSize];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    element.SetAttribute(name, buffer);
}

void WriteScriptFloat(qmx::xml::CElement element, const char* name, float value)
{
    char buffer[kScriptValueBufferSize];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    element.SetAttribute(name, buffer);
}

void WriteScriptPosition(qmx::xml::CElement element, const char* name, const float* xyzw)
{
    char buffer[kScriptValueBufferSize];
    std::snprintf(buffer, sizeof(buffer), "%f %f %f", static_cast<double>(xyzw[0]),
                  static_cast<double>(xyzw[1]), static_cast<double>(xyzw[2]));
    element.SetAttribute(name, buffer);
}

void WriteScriptVector(qmx::xml::CElement element, const char* name, const Math::Vector4& value)
{
    const float xyzw[4] = {value.x, value.y, value.z, value.w};
    WriteScriptPosition(element, name, xyzw);
}

void WriteScriptString(qmx::xml::CElement element, const char* name, const char* value)
{
    // A bounded copy: the value keeps at most 63 characters.
    char buffer[kScriptValueBufferSize];
    std::snprintf(buffer, sizeof(buffer), "%s", value != nullptr ? value : "");
    element.SetAttribute(name, buffer);
}

}  // namespace Animation
