// Stage objects: the things of a stage the game addresses one by one (a
// lantern, a door, an effect anchor). A Stage::StageObject binds one model
// entry of a stage model group and may carry a motion object (the model's
// animation) and a collision set. Objects are made by their stage's object
// table (stage_object_table.h) from the stage arena and live as long as it.
//
// Keys (Stage::StageObjectKey) are runs of u32 words: the top five bits of
// the first word give the word count (0-31), the last word is the stage id.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "character/motion/motion_objects.h"
#include "qmgl/core/math/math_types.h"

namespace Stage {

class CollisionSet;
struct StageModelEntry;

// Top five bits of a key's first word.
uint32_t StageObjectKeyWordCount(const uint32_t* key);

// A static record of a stage class; the array is also an open hash table
// over the keys (see StageObjectTable::FindRecord).
struct StageObjectRecord {
    uint32_t chain;  // bit 31 heads its bucket's chain; bits 0-30 next index
    uint32_t reserved;
    const uint32_t* key;
    const char* instanceName;
};

constexpr uint32_t kRecordChainHead = 0x80000000u;
constexpr uint32_t kRecordChainNextMask = 0x7FFFFFFFu;

// Intrusive list node; self-linked while in no list.
struct StageListNode {
    StageListNode* next = this;
    StageListNode* prev = this;
    bool IsLinked() const { return next != this; }
};

// A basic motion object whose package is the stage's animation package,
// named after its model row (the name points into the object file).
class StageMotionObject final : public Animation::MotionObject {
public:
    StageMotionObject(std::string_view name, const System::MotionPackageResource* package)
        : MotionObject(package), m_name(name)
    {
    }

    // The package entry of "<row name>.<name>", -1 when the package has no
    // such entry or there is no package.
    int32_t FindMotion(std::string_view name) const;
    // Starts package entry `index` at `startTime` and marks it playing;
    // false when the entry does not exist.
    bool Start(int32_t index, float startTime, float speed);

    std::string_view GetName() const { return m_name; }
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }

private:
    std::string_view m_name;
    bool m_playing = false;
};

// Object handle fields.
constexpr uint64_t kDynamicRecordIndex = 0xFFFF;
constexpr uint64_t kStageObjectKind = 2;
constexpr uint64_t MakeStageObjectHandle(uint64_t record, uint64_t table, uint64_t serial)
{
    return (record & 0xFFFF) | ((table & 0xFFFF) << 16) | (kStageObjectKind << 32) | ((serial & 0xFFFF) << 48);
}

class StageObject {
public:
    // Flags.
    static constexpr uint32_t kActive = 1;
    static constexpr uint32_t kMotionRunning = 2;
    static constexpr uint32_t kCollisionInWorld = 4;

    // Binds the entry: copies its transform record (scale and matrix),
    // alpha 1, no motion, the empty collision set; the entry points back.
    StageObject(uint64_t handle, StageModelEntry* entry);
    ~StageObject();
    StageObject(const StageObject&) = delete;
    StageObject& operator=(const StageObject&) = delete;

    // Attachment operations: the translation row of the object's matrix;
    // that of joint n of the bound model (the object's without the joint);
    // the object's matrix without the scale.
    Math::Vector4 GetPosition() const;
    Math::Vector4 GetJointPosition(int32_t joint) const;
    const Math::Matrix44& GetMatrix() const { return matrix; }

    // diag(scale x, y, z, 1) times the matrix.
    Math::Matrix44 GetWorldMatrix() const;
    // The world matrix of joint n of the bound model; false without it.
    bool GetJointMatrix(int32_t joint, Math::Matrix44* out) const;

    // The upper-left 3 x 3 of `m` into the first three rows.
    void SetRotation(const Math::Matrix44& m);
    // Each row normalised (rows with squared length below 0.0000119209 as
    // they are) and the lengths as the scale, w 0.
    void SetAxes(const Math::Vector4 rows[3]);

    uint64_t handle;
    StageListNode dynamicLink;
    StageListNode activeLink;
    StageModelEntry* entry;
    StageMotionObject* motion = nullptr;
    CollisionSet* collision;
    float alpha = 1.0f;
    uint32_t flags = 0;
    Math::Matrix44 matrix;
    Math::Vector4 scale;
};

// The object of a list node.
inline StageObject* ObjectOfDynamicLink(StageListNode* node)
{
    return reinterpret_cast<StageObject*>(reinterpret_cast<char*>(node) - offsetof(StageObject, dynamicLink));
}
inline StageObject* ObjectOfActiveLink(StageListNode* node)
{
    return reinterpret_cast<StageObject*>(reinterpret_cast<char*>(node) - offsetof(StageObject, activeLink));
}

}  // namespace Stage
