// What the game's models are to the code that moves and draws them: the
// operation table of a model's kind (plain, facial, cloth, cloth-facial),
// through which motion playback, the shape-motion scheduler and the
// character write into a model so that each kind can do its own work (a
// facial model applies shape motions, a cloth model resets its cloth with
// the pose); the record a model draws with in one frame; and a model
// reference (the allocator that owns the model, the model object, its
// table).
//
// Thread rules: the shape-motion operation may run on a scheduler worker;
// every other operation runs on the update thread.
#pragma once
#include <cstdint>

namespace Math {
struct Matrix44;
struct Vector4;
}
namespace qmgl {
class CClothSet;
class CG1AAnimation;
class CLightSet;
class CModelObject;
class CWind;
class IMemoryAllocator;
struct ClothParameters;
struct S_JOINT_EDIT;
struct S_JOINT_RECORD;
struct S_TREE_SWAY_PARAMS;
}  // namespace qmgl

namespace Graphics {

class RenderFrame;
struct ClothOperator;

// What a model draws with in one frame, made from the frame's allocator.
struct ModelFrameRecord {
    void* parentLink = nullptr;  // an attached model's: its main model's record
    qmgl::CLightSet* lightSet = nullptr;
    void* shader = nullptr;
    int32_t shaderKind = -1;  // which parameter setters apply (-1: none)
    float opacity = 1.0f;
    // A cloth model's node values as they stood when it was queued, in the
    // frame's allocator (frame_cloth_nodes.h); null for any other model.
    const ClothOperator* cloth = nullptr;
};

// The operations of one model kind that motion playback uses, in the order
// of the kind's table. A missing entry does nothing.
struct ModelOperationTable {
    void (*resetPose)(qmgl::CModelObject* model) = nullptr;
    // Fades from `source` at `sourceTime` to `motion` at `time` by `weight`,
    // each joint as its byte of the 500-byte `mask` says (motions are
    // loaded animations).
    void (*blendMotions)(qmgl::CModelObject* model, const qmgl::CG1AAnimation* source,
                         const qmgl::CG1AAnimation* motion, float sourceTime, float time,
                         float weight, const uint8_t* mask) = nullptr;
    void (*setMotion)(qmgl::CModelObject* model, const qmgl::CG1AAnimation* motion,
                      float time) = nullptr;
    // May run on a shape-motion worker thread.
    void (*setShapeMotion)(qmgl::CModelObject* model, const qmgl::CG1AAnimation* motion,
                           float time) = nullptr;
    // The matrix the model's skeleton hangs from (translation in row 3).
    void (*setModelMatrix)(qmgl::CModelObject* model, const Math::Matrix44& matrix) = nullptr;
    // The model's draw record for one frame, from that frame's allocator;
    // null when the record cannot be made.
    ModelFrameRecord* (*getDrawRecord)(qmgl::CModelObject* model, RenderFrame* frame) = nullptr;
    // Tears the model down before its memory is freed.
    void (*release)(qmgl::CModelObject* model) = nullptr;
    // The model's cloth set, null when it has none.
    qmgl::CClothSet* (*getClothSet)(qmgl::CModelObject* model) = nullptr;
    // The world matrix of a skeleton-wide joint id (translation in row 3);
    // false when the model has no such joint.
    bool (*getJointMatrix)(qmgl::CModelObject* model, int32_t jointId, Math::Matrix44* out) = nullptr;
    // The skeleton record of a part: 16-bit words, the map's id count in
    // word 3 and from word 6 on one model joint per skeleton-wide id
    // (0xFFFF: absent). Null without a skeleton.
    const uint16_t* (*getJointMap)(qmgl::CModelObject* model, int32_t partIndex) = nullptr;
    // 0-3: plain, facial, cloth, cloth-facial.
    int32_t (*getModelKind)(qmgl::CModelObject* model) = nullptr;
    // Overwrites the world matrix of a skeleton-wide joint id; nothing
    // when the model has no such joint.
    void (*setJointMatrix)(qmgl::CModelObject* model, int32_t jointId, const Math::Matrix44& matrix) = nullptr;
    // The skeleton the joint bounds are computed over (null: none).
    const void* (*getSkeleton)(qmgl::CModelObject* model) = nullptr;
    // Hands a pose record (a ModelPoseRecord for the factory kinds) to the
    // model: its local joints become the record's, edits applied.
    void (*applyPose)(qmgl::CModelObject* model, const void* poseRecord) = nullptr;
    // Recomputes the joint matrices from the pose.
    void (*finish)(qmgl::CModelObject* model) = nullptr;
    // Where the model's kind keeps its wind state and the sway block its
    // shaders read; either answer may be null.
    void (*getWind)(qmgl::CModelObject* model, qmgl::CWind** wind, qmgl::S_TREE_SWAY_PARAMS** sway) = nullptr;
    // The model's wetness block: ten four-float vectors the character
    // shaders read (null: none).
    Math::Vector4* (*getWetnessBlock)(qmgl::CModelObject* model) = nullptr;
    // The cloth parts that take a parameter record, in the order of the
    // model's cloth; the setter does nothing for an index past them.
    uint32_t (*getClothPartCount)(qmgl::CModelObject* model) = nullptr;
    void (*setClothPartParameters)(qmgl::CModelObject* model, uint32_t part,
                                   const qmgl::ClothParameters& parameters) = nullptr;
    // Advances the model's own time by dt seconds (its timers, cloth and
    // attached matrices).
    void (*advance)(qmgl::CModelObject* model, float dt) = nullptr;
};

// What the pose hand-over takes: the local joint records of the model's
// skeleton (one per joint, in joint order) and the joint edits to apply to
// them on the way (records {joint id, operation 1-9, operand}: set, add,
// multiply the translation; the same for the scale; set, post- and
// pre-multiply the rotation). Neither array is kept.
struct ModelPoseRecord {
    const qmgl::S_JOINT_RECORD* joints = nullptr;
    int32_t jointCount = 0;
    const qmgl::S_JOINT_EDIT* edits = nullptr;
    int32_t editCount = 0;
};

struct ModelReference {
    qmgl::IMemoryAllocator* allocator = nullptr;  // owns the model's memory
    qmgl::CModelObject* model = nullptr;
    const ModelOperationTable* operations = nullptr;
};

}  // namespace Graphics
