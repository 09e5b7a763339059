// Game::PhotoMode::PoseTable: the poses photo mode offers each character
// that can be posed, in the order they are offered: the pose name (file
// 19), the motion and its start frame, and the props the pose needs. One
// contiguous table grouped by subject (character type); every subject's
// first pose is name 19104. Also the photo mode's constants: the random
// event thresholds and the vectors its events hand to post-effect
// requests.
//
// The motions, start frames and props are the character motions' data; the
// table holds them for the rows whose values are known and neutral values
// (motion 0, frame 0) elsewhere. Props: the playable types hold the
// flashlight or their Finder camera in some poses, type 5 the spiritual
// light in one; types 36, 37, 38, 56 and 57 hold the same props in every
// pose.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

struct PoseEntry {
    int32_t subject;
    int32_t nameMessageId;
    int32_t motion;
    int32_t startFrame;  // at 30 frames per second
    uint8_t poseFlag;
    uint8_t hasProps;
    int32_t prop1Type;  // 0: none
    int32_t prop1Parameter;
    int32_t prop2Type;
    int32_t prop2Parameter;
    uint8_t reserved;

    // The names the photo-mode slots read the fields by: the character type
    // posed, the pose's name, whether expressions can be chosen in it, and
    // its props (item type and the attach point on the character).
    int32_t characterType() const { return subject; }
    int32_t poseName() const { return nameMessageId; }
    uint8_t expressionAllowed() const { return poseFlag; }
    uint8_t hasItems() const { return hasProps; }
    int32_t itemType1() const { return prop1Type; }
    int32_t attachPoint1() const { return prop1Parameter; }
    int32_t itemType2() const { return prop2Type; }
    int32_t attachPoint2() const { return prop2Parameter; }
};

constexpr int32_t kPoseEntryCount = 407;
constexpr int32_t kPoseSubjectCount = 52;
// Every subject's first pose.
constexpr int32_t kFirstPoseNameId = 19104;

// The whole table, kPoseEntryCount entries.
const PoseEntry* GetPoseTable();

// A subject's poses: adjacent entries of the table; none (null, 0) for a
// character type that no entry names.
struct PoseList {
    const PoseEntry* entries;
    int32_t count;
};
PoseList GetPoseList(int32_t subject);

// Random events: kind 0 for r <= 0.85, 1 for r <= 0.90, 2 for r <= 0.95,
// else 3. The higher thresholds are the base with 0.05 added in float one,
// two and three times, as the events were tuned.
constexpr float kEventThresholdBase = 0.85f;
constexpr float kEventThresholdStep = 0.05f;
constexpr int32_t kEventThresholdCount = 4;
float GetEventThreshold(int32_t index);
int32_t ChooseEventKind(float r);

// The vectors the events hand to post-effect requests.
constexpr float kEventEffectColour[4] = {0.8f, 0.0f, 0.0f, 0.6f};
constexpr float kEventEffectBlend[4] = {0.5f, 1.05f, 0.0f, 0.0f};
constexpr float kEventEffectFadeIn[2] = {0.0f, 1.0f};
constexpr float kEventEffectFadeOut[2] = {0.0f, 0.56f};

}  // namespace Game::PhotoMode
