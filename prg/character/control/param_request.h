// Character::ParamRequest: a character's facial control. It keeps the
// expression (a looping face motion chosen by index, or played by name) on
// the character's face blend layer, the talking mouth on the mouth layer
// while a voice of the character plays, and the blink, two in every twelve
// seconds, written into the pose of the two eyelid joints.
//
// Requests (Init, SetDefault, RequestMotionName, RequestMouth) only fill the
// record; the default update plays them in Update, once per pass of its
// step loop, and writes the blink in UpdateBlink.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {
class CPoseBuffer;
}

namespace Character {

class CharacterObject;

struct ParamRequest {
    // Expression indices: 0-21 name a motion by suffix; -1 a named motion;
    // 22 or more none.
    static constexpr int32_t kNamedMotion = -1;
    static constexpr int32_t kNoExpression = 22;
    static constexpr int32_t kMouthSilent = 0;
    static constexpr int32_t kMouthTalking = 1;
    static constexpr int32_t kMouthUnavailable = 2;
    static constexpr size_t kNameCapacity = 64;

    // The pending name is a copy, so that a script freed before the next
    // update leaves nothing dangling; empty: none.
    char pendingMotionName[kNameCapacity] = {};
    int32_t defaultExpression = 0;
    int32_t currentExpression = 0;
    int32_t requestedExpression = 0;
    float blendTime = 0.0f;
    float hold = 0.0f;  // below 0: a named motion loops; above 0: revert limit
    float faceClock = 0.0f;
    int32_t currentMouth = 0;
    int32_t requestedMouth = 0;
    float mouthHold = 0.0f;
    float mouthClock = 0.0f;

    void Clear() { *this = ParamRequest{}; }
    bool HasPendingName() const { return pendingMotionName[0] != '\0'; }

    static void Init(ParamRequest* record, int32_t expression, float blendTime, float hold);
    static void SetDefault(ParamRequest* record, int32_t expression, float blendTime, float hold);
    // A name that does not fit the record is not kept: the request then
    // plays nothing and reverts, as a failed play does.
    static void RequestMotionName(ParamRequest* record, const char* name, float blendTime, float hold);
    static void RequestMouth(ParamRequest* record, int32_t state, float hold);
    // The face motion prefix of a character type, null for types without.
    static const char* GetFacePrefix(int32_t type);
    // The suffix of an expression or mouth state, null for none.
    static const char* GetExpressionSuffix(int32_t expression);
    static const char* GetMouthSuffix(int32_t state);

    // Whether a voice of the character plays (default: the voice control);
    // null restores the default.
    using SpeakingQuery = bool (*)(const CharacterObject& character);
    static void SetSpeakingQuery(SpeakingQuery query);

    static void Update(ParamRequest* record, CharacterObject* character, float step, bool force);
    static void UpdateBlink(const ParamRequest* record, const CharacterObject* character, qmgl::CPoseBuffer* pose);
    // The eyelid closure (0 open, 1 shut) at a face clock; negative outside
    // the two blink windows of the 12 s cycle.
    static float BlinkClosure(float faceClock);
};

// The eyelid joints and the angle of a shut lid (radians about x).
constexpr int32_t kLeftEyelidJoint = 441;
constexpr int32_t kRightEyelidJoint = 442;
constexpr float kEyelidShutAngle = 0.65013516f;

}  // namespace Character
