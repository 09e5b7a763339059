// Stage::StageContent: what a live stage holds and does. It builds, from
// the stage's loaded files, one model group per node of the object file's
// model node chain (an entry per placed instance), the objects of its
// object table (bound to static records, animation package entries,
// collision runs and collision markers) and its terrain collision; then it
// switches them on and off, steps them and draws the model groups into a
// frame.
//
// A stage class holds one: its factory sets the object table's static
// records, then runs Initialize once; the registry's activation,
// deactivation, update and draw forward to the operations of the same name.
//
// Everything comes from the stage arena given at construction, except the
// temporary name map of the package binding.
//
// Thread rules: update thread only; SubmitDraw writes into the update-side
// frame record.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object_table.h"

namespace qmgl {
class CG1MModel;
class CTextureSet;
}  // namespace qmgl

namespace Stage {

class StageModelNode;

// Makes the model object of a stage model entry; false when it cannot.
using StageModelCreator = bool (*)(StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                                   qmgl::CTextureSet* texture);

// What a stage is built from. Only the node chain is needed; every other
// part may be missing.
struct StageBuildParams {
    const StageModelNode* nodes = nullptr;  // the chain's first node
    const System::MotionPackageResource* package = nullptr;
    const Collision::CollisionData* collisionData = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    qmgl::CCollisionSystem* collisionOwner = nullptr;  // null: the engine's
    const void* terrain = nullptr;                     // the draw object
    StageHeightMapSource terrainHeightMap;
    StageModelCreator createModel = nullptr;  // null: entries get no model
};

// The part of a frame record the stage draws into.
class StageDrawTarget {
public:
    virtual ~StageDrawTarget() = default;
    virtual const Math::Matrix44& GetViewMatrix() const = 0;
    virtual float GetDefaultFarDistance() const = 0;
    // Stage-model lists 0 to 3.
    virtual void QueueStageModel(uint32_t list, qmgl::CModelObject* model) = 0;
    // Stage-model list 4, a plain list.
    virtual void AppendStageModel(qmgl::CModelObject* model) = 0;
    virtual void AppendTerrain(const void* drawObject) = 0;
};

// The block of a model group: a header, then `count` entries.
struct StageModelGroupBlock {
    uint64_t ordinal;
    uint64_t count;
    const StageModelNode* node;  // its transform records
    StageModelEntry* Entries() { return reinterpret_cast<StageModelEntry*>(this + 1); }
};

struct StageModelGroup {
    const StageModelNode* node = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
    StageModelGroupBlock* block = nullptr;  // null: no entries

    uint64_t Count() const { return block != nullptr ? block->count : 0; }
    StageModelEntry* Entry(uint64_t index) const { return index < Count() ? block->Entries() + index : nullptr; }
};

class StageContent {
public:
    // Default screen-size threshold (times 0.00001).
    static constexpr float kDefaultSizeFactor = 5000.0f;

    explicit StageContent(qmgl::IMemoryAllocator* arena);
    ~StageContent();
    StageContent(const StageContent&) = delete;
    StageContent& operator=(const StageContent&) = delete;

    // Builds groups, objects and terrain collision, once. Stops early when
    // the arena cannot hold a dynamic object; what was built stays.
    void Initialize(const StageBuildParams& params);

    void Activate();
    void Deactivate();
    void Update(float dt);
    void SubmitDraw(StageDrawTarget& target) const;

    StageObjectTable& Objects() { return m_objects; }
    const StageObjectTable& Objects() const { return m_objects; }
    uint64_t GetGroupCount() const { return m_groupCount; }
    const StageModelGroup& GetGroup(uint64_t j) const { return m_groups[j]; }
    const CollisionSet* GetTerrainCollision() const { return m_terrainCollision; }
    const void* GetDrawObject() const { return m_drawObject; }

    // 0: the frame record's default far distance.
    float farDistance = 0.0f;
    float detailDistance = 0.0f;
    float sizeFactor = kDefaultSizeFactor;

private:
    void BuildGroups(const StageBuildParams& params);
    void BindStaticRecords(const StageBuildParams& params);
    bool BindPackage(const StageBuildParams& params);
    bool BindCollisionRuns(const StageBuildParams& params);
    bool BindMarkers();
    StageModelEntry* EntryOf(uint64_t ordinal, const StageModelNode* node, uint32_t instanceRow) const;
    StageObject* ObjectFor(StageModelEntry* entry);

    StageObjectTable m_objects;
    qmgl::IMemoryAllocator* m_arena;
    StageModelGroup* m_groups = nullptr;
    uint64_t m_groupCount = 0;
    CollisionSet* m_terrainCollision;
    const void* m_drawObject = nullptr;
    qmgl::CCollisionSystem* m_collisionOwner = nullptr;
};

}  // namespace Stage
