#include "game/photo_mode/pose_table.h"

#include <array>

#include "item/equipment/player_items.h"

namespace Game::PhotoMode {
namespace {

// The pose names of a subject, as indexes into file 19 (the name message
// is 19000 + index); 0 ends a shorter list.
constexpr int32_t kMaxPosesPerSubject = 16;
constexpr int32_t kPoseNameFileBase = 19000;
struct SubjectPoses {
    int32_t subject;
    int32_t names[kMaxPosesPerSubject];
};

constexpr SubjectPoses kSubjectPoses[kPoseSubjectCount] = {
    {1, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 115, 116, 129, 130, 131, 134}},
    {3, {104, 105, 106, 107, 108, 109, 110, 111, 112, 115, 116, 129, 130}},
    {4, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 115, 116, 129, 130, 118, 124}},
    {5, {104, 105, 106, 115, 125, 116, 129, 140}},
    {2, {104, 106, 127, 116, 129, 130, 131, 120, 132, 118}},
    {6, {104, 106, 116, 129, 130, 131, 132}},
    {7, {104, 106, 116, 129, 130, 131, 132, 133}},
    {9, {104, 106, 116, 129, 130, 131, 132}},
    {10, {104, 106, 127, 116, 129, 130, 131, 120, 118, 124, 132}},
    {14, {104, 106, 116, 129, 130, 131}},
    {11, {104, 106, 118, 134, 120}},
    {12, {104}},
    {13, {104}},
    {28, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {29, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {30, {104, 135, 108, 109, 136, 137, 138}},
    {31, {104, 135, 108, 109, 136, 137, 138}},
    {32, {104, 135, 108, 109, 136, 137, 138}},
    {33, {104, 135, 108, 109, 136, 137, 138}},
    {34, {104, 135, 108, 109, 136, 137, 138}},
    {36, {104, 135, 108, 109, 136, 137, 138, 140}},
    {37, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {38, {104, 135, 108, 109, 136, 137, 138, 140}},
    {39, {104, 135, 108, 109, 136, 138, 140, 141}},
    {40, {104, 135, 108, 109, 136, 137, 140, 141}},
    {42, {104, 135, 108, 109, 136, 137, 138, 140}},
    {45, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {46, {104, 135, 108, 109, 136, 137, 138, 140}},
    {47, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {48, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {49, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {50, {104, 135, 108, 109, 140}},
    {51, {104, 135, 108, 109, 140}},
    {52, {104, 108, 109, 136, 137, 138, 140}},
    {53, {104, 135, 108, 109, 136, 138, 140, 141}},
    {54, {104, 135, 108, 109, 136, 137, 138}},
    {55, {104, 135, 108, 109, 136, 138}},
    {56, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {57, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {58, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {59, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {60, {104, 135, 108, 109, 136, 138, 139, 140, 141}},
    {62, {104, 135, 108, 109, 136, 138, 139, 140}},
    {63, {104, 135, 108, 109, 136, 138, 139, 140}},
    {64, {104, 135, 108, 109, 136, 138, 139, 140}},
    {65, {104, 135, 136, 138, 140, 141}},
    {66, {104, 135, 136, 138, 140, 141}},
    {67, {104, 135, 140, 141}},
    {68, {104, 135, 108, 109, 136, 137, 138, 139, 140, 141}},
    {69, {104, 135, 108, 109, 136, 137, 138, 140, 141}},
    {70, {104, 135, 108, 109, 136, 137, 139, 140, 141}},
    {71, {104}},
};

// The rows whose motion, start frame or props are known; a prop type of 0
// leaves the subject's props (below) as they are.
struct KnownPose {
    int32_t subject;
    int32_t nameMessageId;
    int32_t motion;
    int32_t startFrame;
    int32_t prop1Type;
    int32_t prop1Parameter;
};
// The props' item types and the attach points they hang on.
constexpr int32_t kFlashLight = Item::kItemKindFlashLight;
constexpr int32_t kLightHand = 21;
constexpr int32_t kCameraHand = 22;
constexpr int32_t kPlayerCamera = 33;
constexpr int32_t kSecondPlayerCamera = 34;
constexpr int32_t kThirdPlayerCamera = 35;
constexpr int32_t kSpiritualLight = Item::kItemKindSpiritualLight;
constexpr KnownPose kKnownPoses[] = {
    {1, 19104, 345, 0, 0, 0},
    {1, 19105, 0, 0, kFlashLight, kLightHand},
    {1, 19106, 352, 15, 0, 0},
    {1, 19107, 0, 0, kFlashLight, kLightHand},
    {1, 19108, 0, 0, kFlashLight, kLightHand},
    {1, 19109, 0, 0, kFlashLight, kLightHand},
    {1, 19110, 59, 0, kPlayerCamera, kCameraHand},
    {1, 19111, 0, 0, kPlayerCamera, kCameraHand},
    {1, 19112, 0, 0, kPlayerCamera, kCameraHand},
    {1, 19113, 70, 0, kPlayerCamera, kCameraHand},
    {1, 19129, 336, 80, 0, 0},
    {3, 19104, 342, 514, 0, 0},
    {3, 19105, 0, 0, kFlashLight, kLightHand},
    {3, 19107, 0, 0, kFlashLight, kLightHand},
    {3, 19108, 0, 0, kFlashLight, kLightHand},
    {3, 19109, 0, 0, kFlashLight, kLightHand},
    {3, 19110, 59, 0, kSecondPlayerCamera, kCameraHand},
    {3, 19111, 0, 0, kSecondPlayerCamera, kCameraHand},
    {3, 19112, 0, 0, kSecondPlayerCamera, kCameraHand},
    {4, 19104, 353, 0, 0, 0},
    {4, 19105, 0, 0, kFlashLight, kLightHand},
    {4, 19107, 0, 0, kFlashLight, kLightHand},
    {4, 19108, 0, 0, kFlashLight, kLightHand},
    {4, 19109, 0, 0, kFlashLight, kLightHand},
    {4, 19110, 0, 0, kThirdPlayerCamera, kCameraHand},
    {4, 19111, 0, 0, kThirdPlayerCamera, kCameraHand},
    {4, 19112, 0, 0, kThirdPlayerCamera, kCameraHand},
    {4, 19113, 0, 0, kThirdPlayerCamera, kCameraHand},
    {5, 19105, 0, 0, kSpiritualLight, kLightHand},
    {28, 19137, 24, 133, 0, 0},
    // First poses that start into their motion.
    {37, 19104, 0, 10, 0, 0},
    {47, 19104, 0, 103, 0, 0},
    {48, 19104, 0, 33, 0, 0},
    {49, 19104, 0, 33, 0, 0},
    {50, 19104, 0, 59, 0, 0},
    {51, 19104, 0, 59, 0, 0},
    {52, 19104, 0, 222, 0, 0},
    {60, 19104, 0, 365, 0, 0},
    {70, 19104, 0, 97, 0, 0},
};
// Subjects that hold the same props in every pose.
struct SubjectProps {
    int32_t subject;
    int32_t prop1Type;
    int32_t prop1Parameter;
    int32_t prop2Type;
    int32_t prop2Parameter;
};
constexpr SubjectProps kSubjectProps[] = {
    {36, 18, 21, 19, 22}, {37, 20, 22, 0, 0}, {38, 26, 12, 27, 10}, {56, 15, 22, 0, 0}, {57, 16, 22, 0, 0},
};
// Every pose can be chosen.
constexpr uint8_t kPoseChosenFlag = 1;

constexpr std::array<PoseEntry, kPoseEntryCount> BuildPoseTable()
{
    std::array<PoseEntry, kPoseEntryCount> table{};
    int32_t at = 0;
    for (const SubjectPoses& subject : kSubjectPoses) {
        for (int32_t i = 0; i < kMaxPosesPerSubject && subject.names[i] != 0; ++i) {
            PoseEntry entry{};
            entry.subject = subject.subject;
            entry.nameMessageId = kPoseNameFileBase + subject.names[i];
            entry.poseFlag = kPoseChosenFlag;
            for (const SubjectProps& props : kSubjectProps) {
                if (props.subject != entry.subject)
                    continue;
                entry.hasProps = 1;
                entry.prop1Type = props.prop1Type;
                entry.prop1Parameter = props.prop1Parameter;
                entry.prop2Type = props.prop2Type;
                entry.prop2Parameter = props.prop2Parameter;
            }
            for (const KnownPose& known : kKnownPoses) {
                if (known.subject != entry.subject || known.nameMessageId != entry.nameMessageId)
                    continue;
                entry.motion = known.motion;
                entry.startFrame = known.startFrame;
                if (known.prop1Type == 0)
                    continue;
                entry.hasProps = 1;
                entry.prop1Type = known.prop1Type;
                entry.prop1Parameter = known.prop1Parameter;
            }
            table[at++] = entry;
        }
    }
    return table;
}

constexpr std::array<PoseEntry, kPoseEntryCount> kPoseTable = BuildPoseTable();
static_assert(kPoseTable[kPoseEntryCount - 1].subject == 71, "the lists fill the table exactly");

}  // namespace

const PoseEntry* GetPoseTable()
{
    return kPoseTable.data();
}

PoseList GetPoseList(int32_t subject)
{
    for (int32_t i = 0; i < kPoseEntryCount; ++i) {
        if (kPoseTable[i].subject != subject)
            continue;
        int32_t count = 0;
        while (i + count < kPoseEntryCount && kPoseTable[i + count].subject == subject)
            ++count;
        return {&kPoseTable[i], count};
    }
    return {nullptr, 0};
}

float GetEventThreshold(int32_t index)
{
    if (index < 0 || index >= kEventThresholdCount)
        return 0.0f;
    float threshold = kEventThresholdBase;
    for (int32_t i = 0; i < index; ++i)
        threshold += kEventThresholdStep;
    return threshold;
}

int32_t ChooseEventKind(float r)
{
    for (int32_t kind = 0; kind < kEventThresholdCount - 1; ++kind)
        if (r <= GetEventThreshold(kind))
            return kind;
    return kEventThresholdCount - 1;
}

}  // namespace Game::PhotoMode
