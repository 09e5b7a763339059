// The cloth set of one model instance: every simulated cloth, hair and soft
// part built from the model data's cloth sections (NUNO kinds 1-5, NUNV,
// NUNS), stepped once per update and written back into the instance's
// joint matrices. The set simulates nothing itself: it keeps one list per
// part kind, fans every operation out over the lists in a fixed order, and
// owns what the parts share (a reference on the process's scratch buffer
// and one list of external collision objects).
//
// Lists, in fan-out order: 0 spring sheets (NUNO 1), 1 rod chains (NUNO 2),
// 2 vertex sheets (NUNV), 3 joint sheets (NUNS), 4 solver-object cloth
// (NUNO 3, then NUNO 5), 5 strand objects (NUNO 4), 6 GPU handles (one per
// list-4 part, only when asked for).
//
// Threads: the set has no lock; it is created, stepped and destroyed on the
// thread that owns the model object.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CClothColliderList;
class CClothGpuSolver;
class CClothPart;
class CClothSet;
class CG1MModel;
class CGraphicsDevice;
class ClothScratchBuffer;
class CResource;
class IClothDebugWriter;
class IClothStrandObject;
class IMemoryAllocator;
class IModelAttachment;
class CStrandVolumeGrid;
struct ClothForceCallback;

// The owner's model link, read by the set on every update.
struct ClothModelLink {
    uint32_t variant = 0;                    // the model's current skeleton variant
    CG1MModel* modelData = nullptr;          // cloth sections, variant joint maps, shape groups
    Math::Matrix44* jointMatrices = nullptr; // indexed by the variant's local joint index
    ClothModelLink* parent = nullptr;        // the model this one is attached to, or null
};

// The creators of the part kinds. Each returns the part with one reference
// (held by the set) or null on failure; a kind without a creator fails the
// build of a model that has entries of that kind.
using ClothPartCreator = CClothPart* (*)(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                         IModelAttachment* attachment, CG1MModel* parentModelData,
                                         int32_t extraShapeSlots, bool doubleBuffering);
using ClothStrandCreator = IClothStrandObject* (*)(CClothSet* set, const uint8_t* entry,
                                                   const uint8_t* collisionGroups, IModelAttachment* attachment);
// A GPU handle mirrors one solver-object part on `device` (the table's).
using ClothGpuHandleCreator = CResource* (*)(CClothSet* set, CClothPart* part, CGraphicsDevice* device);

struct ClothPartCreators {
    ClothPartCreator nuno1 = nullptr;  // list 0
    ClothPartCreator nuno2 = nullptr;  // list 1
    ClothPartCreator nunv = nullptr;   // list 2
    ClothPartCreator nuns = nullptr;   // list 3
    ClothPartCreator nuno3 = nullptr;  // list 4
    ClothPartCreator nuno5 = nullptr;  // list 4, after the NUNO 3 parts
    ClothStrandCreator strand = nullptr;   // list 5
    ClothGpuHandleCreator gpuHandle = nullptr;  // list 6
    CGraphicsDevice* gpuDevice = nullptr;       // handed to gpuHandle
};

// The table Create uses; the part kinds register their creators at start-up.
void SetClothPartCreators(const ClothPartCreators& creators);
const ClothPartCreators& GetClothPartCreators();

class CClothSet {
public:
    static constexpr uint32_t kListCount = 7;
    static constexpr uint32_t kStrandList = 5;
    static constexpr uint32_t kGpuList = 6;
    static constexpr uint32_t kModeGpu = 1u << 0;  // list 4 runs on the GPU path
    // Cloth references of mesh entries: NUNV parts are numbered from here.
    static constexpr uint32_t kVertexSheetReferenceBias = 10000;
    // Capacity of the collider list a set makes for its solver-object parts.
    static constexpr uint32_t kColliderListCapacity = 5;

    // Builds the set of the model behind `link` from the registered creators
    // (or the given ones); allocator null: the engine's. Null when the model
    // has no NUNO, NUNV or NUNS entries (nothing allocated) or any build
    // fails (everything built is released).
    static CClothSet* Create(ClothModelLink* link, IModelAttachment* attachment, IMemoryAllocator* allocator,
                             int32_t extraShapeSlots, bool doubleBuffering, bool registerMasks, bool gpuPath);
    static CClothSet* Create(ClothModelLink* link, IModelAttachment* attachment, IMemoryAllocator* allocator,
                             int32_t extraShapeSlots, bool doubleBuffering, bool registerMasks, bool gpuPath,
                             const ClothPartCreators& creators);
    // Whether the model has any NUNO, NUNV or NUNS entry (Create builds a
    // set only then).
    static bool HasCloth(const CG1MModel* model);
    // Releases every part and shared object, then returns the block.
    static void Destroy(CClothSet* set);

    // In-place life of a set whose memory the caller keeps.
    void Construct();
    void Release();

    // Steps the lists in order and writes the results into the joint
    // matrices of the link's variant.
    void Update(float dt);
    // The double-buffered form of Update: each part of lists 0-4 flips its
    // snapshot first and steps on it; the write-back (lists 1 and 3) goes
    // to the snapshot's joint matrices through the snapshot's joint map.
    // Strand objects are not stepped.
    void UpdateFromSnapshot(uint32_t variant, float dt);
    // Every double-buffered part of lists 0-4 fills its next snapshot from
    // the model link.
    void TakeSnapshots();
    // Lists 0, 2 and 4: each part exchanges its two buffers and keeps `value`.
    void SwapBuffers(int32_t value);
    // Update in steps of 1/30 s while at least that much is left, then once
    // with the remainder. Not a number, or a time no step lowers (infinity,
    // or from about 5.6e5 s), idles nothing.
    void Idle(float seconds);

    void Reset();
    // The owner's state word and cloth parameter of every part of lists 0-4.
    void SetOwnerState(int32_t state);
    void SetOwnerParameter(float value);
    void SetHold(int release);
    void SetCollisionGroupEnabled(int32_t groupId, int32_t enabled);
    void AddCollisionShape(const uint8_t* source, IModelAttachment* attachment);
    void AddCollisionGroup(IModelAttachment* attachment, int32_t groupId);
    void RemoveCollisionShapesOf(IModelAttachment* attachment);
    void RemoveCollisionGroup(int32_t groupId);
    void RemoveCollisionShapesFrom(const uint8_t* source);
    void ReleaseCollisionShapes();
    void SetExternalForce(const Math::Vector4& force);
    void RequestScaledReset(float factor);
    void RequestRootHistoryReset(float factor);
    void EnableTeleportCheck(bool on);
    void EnableAccelerationLimit(bool on);
    void EnableStepDisplacementLimit(bool on);
    void EnableBoundsUpdate(bool on);
    void SetTeleportLimits(float linear, float angular);
    void SetAccelerationScales(float linear, float angular);
    void SetStepDisplacementLimit(float value);
    void SetForceCallback(const ClothForceCallback& callback);
    void SetParentModel();
    void ClearParentModel();
    void RecaptureJointMatrices();
    // Replaces entry `index` of `list` (0-6) with a new counted reference.
    bool SetPart(uint32_t list, uint32_t index, CResource* part);
    // Replaces the GPU solver reference.
    void SetGpuSolver(CClothGpuSolver* solver);
    // With a GPU solver and mode bit 0: every list-6 handle goes to the
    // solver's step (prepareOnly on the thread that owns the set, then
    // without it on the side that records for the device). Update then
    // reads the device's results back into the parts.
    void StepGpu(float dt, bool prepareOnly);
    // Replaces the shared strand grid with one of `cells` cells per axis
    // around (-100, -100, -100); false (no grid) when it cannot be made.
    bool CreateStrandGrid(uint32_t cells);
    void WriteJointOutputs(Math::Matrix44* jointMatrices);
    // Solver-object parts, then strand objects, write their debug records;
    // false when the writer lost a write (or there is none).
    bool WriteDebugText(IClothDebugWriter* writer);

    // Scratch buffer use of the builds.
    void InitHeader();
    void SetAllocator(IMemoryAllocator* allocator);
    bool RequestScratch(uint32_t bytes);
    void ReleaseScratch();
    void ReleaseScratchReference();

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    ClothScratchBuffer* GetScratch() const { return m_scratch; }
    uint32_t GetScratchUsers() const { return m_scratchUsers; }
    uint32_t GetModeBits() const { return m_modeBits; }
    void SetModeBits(uint32_t bits) { m_modeBits = bits; }
    uint32_t GetCount(uint32_t list) const { return list < kListCount ? m_counts[list] : 0; }
    CClothPart* GetPart(uint32_t list, uint32_t index) const;
    IClothStrandObject* GetStrand(uint32_t index) const;
    CResource* GetEntry(uint32_t list, uint32_t index) const;
    CClothColliderList* GetColliderList() const { return m_colliderList; }
    ClothModelLink* GetModelLink() const { return m_link; }
    CClothGpuSolver* GetGpuSolver() const { return m_gpuSolver; }
    CStrandVolumeGrid* GetStrandGrid() const { return m_strandGrid; }

private:
    friend struct ClothSetBuilder;

    bool PartRuns(const CClothPart* part, uint32_t variant) const;
    void WriteBackChain(const CClothPart* part, uint32_t variant);
    static void WriteBack(const CClothPart* part, const int16_t* map, int32_t count, int32_t jointCount,
                          Math::Matrix44* joints);
    template <typename Visit>
    void ForEachPart(Visit visit) const;
    void StepStrandGrid(float dt);

    IMemoryAllocator* m_allocator = nullptr;
    ClothScratchBuffer* m_scratch = nullptr;
    uint32_t m_scratchUsers = 0;
    uint32_t m_modeBits = 0;
    uint32_t m_counts[kListCount] = {};
    CResource** m_lists[kListCount] = {};
    ClothModelLink* m_link = nullptr;
    CStrandVolumeGrid* m_strandGrid = nullptr;
    CClothGpuSolver* m_gpuSolver = nullptr;
    CClothColliderList* m_colliderList = nullptr;
};

}  // namespace qmgl
