// Effect messages: a 32-bit code {command, class, object, component} and an
// 8-byte argument cell. The instance routes by class and object byte (class
// 0 is the instance's own, 0x80 the object's own, 0x91-0x95 the emitter
// set's component lists); the component byte is the emitter set's.
#pragma once
#include <cstdint>

namespace qmgl {

// The argument of a message: an int32, a float, a 64-bit value or a pointer
// to an argument record, as the command says. Each receiving object gets
// its own copy.
union S_EFFECT_MESSAGE_CELL {
    int32_t i32;
    float f32;
    uint64_t u64;
    void* pointer;
};
static_assert(sizeof(S_EFFECT_MESSAGE_CELL) == 8, "the argument cell is 8 bytes");

constexpr uint32_t kEffectMessageClassInstance = 0x00;
constexpr uint32_t kEffectMessageClassObject = 0x80;
constexpr uint32_t kEffectMessageClassListA = 0x91;     // generators
constexpr uint32_t kEffectMessageClassListB = 0x92;     // spawners
constexpr uint32_t kEffectMessageClassEmitters = 0x93;  // and 0x95
constexpr uint32_t kEffectMessageClassListD = 0x94;     // force fields
// Object or component byte that addresses every one.
constexpr uint32_t kEffectMessageAll = 0xFF;

constexpr uint32_t EffectMessageCommand(uint32_t code) { return code & 0xFF; }
constexpr uint32_t EffectMessageClass(uint32_t code) { return (code >> 8) & 0xFF; }
constexpr uint32_t EffectMessageObject(uint32_t code) { return (code >> 16) & 0xFF; }
constexpr uint32_t EffectMessageComponent(uint32_t code) { return code >> 24; }
constexpr uint32_t MakeEffectMessage(uint32_t command, uint32_t messageClass, uint32_t object, uint32_t component)
{
    return (component << 24) | ((object & 0xFF) << 16) | ((messageClass & 0xFF) << 8) | (command & 0xFF);
}

// Codes the instance's senders use.
constexpr uint32_t kEffectMessageEmitterCommand10All = 0xFFFF950A;
constexpr uint32_t kEffectMessageBurstAll = 0xFFFF9105;
constexpr uint32_t kEffectMessageGeneratorParameterAll = 0xFFFF9106;
constexpr uint32_t kEffectMessageShapeRequestAll = 0xFFFF910B;
constexpr uint32_t kEffectMessageEmitterParameterAll = 0xFFFF9306;
constexpr uint32_t kEffectMessageEmitterVectorA = 0x9308;  // with object and component
constexpr uint32_t kEffectMessageEmitterVectorB = 0x9309;

// Value-source kinds of the generators' set-parameter command.
constexpr int32_t kGeneratorParameterRate = 2;
constexpr int32_t kGeneratorParameterInitialRate = 21;
constexpr int32_t kGeneratorParameterLocatorTargetA = 18;
constexpr int32_t kGeneratorParameterLocatorTargetB = 20;
// The kinds of generator parameters 0-11.
constexpr int32_t kGeneratorParameterKinds[12] = {4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

}  // namespace qmgl
