#include "act/blackboard_keys.h"

#include "qmgl/core/math/math_types.h"

namespace Act {
namespace {

constexpr uint32_t kKeyChainEnd = 0x7FFFFFFF;

const int32_t kKeyIntMinusOne = -1;
const bool kKeyFalse = false;
const bool kKeyTrue = true;
const float kKeyFloatMinusOne = -1.0f;
const uint32_t kKeyUIntZero = 0;
void* const kKeyNullPointer = nullptr;
const Math::Vector4 kKeyNullVector4{0.0f, 0.0f, 0.0f, 0.0f};

BlackboardDefault KeyIntMinusOne() { return {&kKeyIntMinusOne, BlackboardType::Int32}; }
BlackboardDefault KeyBoolFalse() { return {&kKeyFalse, BlackboardType::Bool}; }
BlackboardDefault KeyBoolTrue() { return {&kKeyTrue, BlackboardType::Bool}; }
BlackboardDefault KeyFloatMinusOne() { return {&kKeyFloatMinusOne, BlackboardType::Float}; }
BlackboardDefault KeyUIntZero() { return {&kKeyUIntZero, BlackboardType::UInt32}; }
BlackboardDefault KeyPointerNull() { return {&kKeyNullPointer, BlackboardType::Pointer}; }
BlackboardDefault KeyVectorZero() { return {&kKeyNullVector4, BlackboardType::Vector4}; }

}  // namespace

namespace Keys {

const BlackboardKey ModeIndex{kKeyChainEnd, 0xDBAE942C, "ModeIndex", KeyIntMinusOne};
const BlackboardKey EndActRequest{kKeyChainEnd, 0x3000D5B7, "EndActRequest", KeyBoolFalse};
const BlackboardKey NextAct{kKeyChainEnd, 0x76C72A60, "NextAct", KeyIntMinusOne};
const BlackboardKey BehaviourRecord{kKeyChainEnd, 0x91BE4E60, "BehaviourRecord", KeyPointerNull};
const BlackboardKey TargetDistance{kKeyChainEnd, 0xEE49C749, "TargetDistance", KeyFloatMinusOne};
const BlackboardKey Visible{kKeyChainEnd, 0xC3257932, "Visible", KeyBoolTrue};
const BlackboardKey EnemyCount{kKeyChainEnd, 0xF49CEE1E, "EnemyCount", KeyUIntZero};
const BlackboardKey MoveDirection{kKeyChainEnd, 0xBA1FE895, "MoveDirection", KeyVectorZero};
const BlackboardKey HomePosition{kKeyChainEnd, 0xA238A61F, "HomePosition", KeyVectorZero};

}  // namespace Keys
}  // namespace Act
