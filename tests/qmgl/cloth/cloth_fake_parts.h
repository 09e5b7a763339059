// Fake part kinds for the cloth set tests: each records the calls it
// receives (create, update, solver step, write-back, destroy) in one shared
// log, reads its root joint from word 0 of its entry (and, for NUNO kind 3
// entries, its collision groups from words 12 and 248), and can be told to
// fail. A fake attachment answers joint matrices as translations by
// (10 x joint, 0, 0). Header-only.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/strand/cloth_strand_object.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/model_attachment.h"

namespace clothtest {

struct FakeLog {
    std::vector<std::string> calls;
    int createsLeft = -1;        // -1: never fail; 0: the next creation fails
    uint32_t scratchRequest = 0; // bytes each creation asks of the set
    void Clear() { *this = FakeLog(); }
};

inline FakeLog& Log()
{
    static FakeLog log;
    return log;
}

class FakeAttachment final : public qmgl::IModelAttachment {
public:
    static Math::Matrix44 JointMatrix(int32_t joint)
    {
        Math::Matrix44 m = Math::IdentityMatrix();
        m.r[3].x = 10.0f * static_cast<float>(joint & 0xFFFF);
        return m;
    }
    void GetMatrix(int32_t index, Math::Matrix44* out) const override { *out = JointMatrix(index); }
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override
    {
        *out = JointMatrix(index);
        out->r[3].x = -out->r[3].x;
    }
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override
    {
        *out = in;
        out->r[3].x += JointMatrix(index).r[3].x;
    }
    void GetTransform(int32_t index, Math::Matrix44* out) const override { *out = JointMatrix(index); }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
};

// Joint matrices a test moves by hand (identity for joints never set).
class ScriptedAttachment final : public qmgl::IModelAttachment {
public:
    std::map<int32_t, Math::Matrix44> joints;

    Math::Matrix44 Joint(int32_t index) const
    {
        auto it = joints.find(index);
        return it != joints.end() ? it->second : Math::IdentityMatrix();
    }
    void GetMatrix(int32_t index, Math::Matrix44* out) const override { *out = Joint(index); }
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override
    {
        (void)qmgl::Matrix34InverseAffine(out, Joint(index));
    }
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override
    {
        *out = Math::MatrixMultiply(in, Joint(index));
    }
    void GetTransform(int32_t index, Math::Matrix44* out) const override { *out = Joint(index); }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
};

// A chain node the set writes back: a global joint id and a root-space matrix.
struct FakeNode {
    int32_t joint;
    Math::Matrix44 matrix;
};

class FakePart final : public qmgl::CClothPart {
public:
    static FakePart* Make(const char* kind, qmgl::CClothSet* set, const uint8_t* entry, qmgl::CG1MModel* model,
                          qmgl::IModelAttachment* attachment, qmgl::CG1MModel* parent, int32_t extraSlots,
                          bool doubleBuffering, uint32_t groupCount = 0, const int32_t* groups = nullptr,
                          uint64_t trailingOverride = UINT64_MAX)
    {
        FakeLog& log = Log();
        int32_t root = 0;
        if (entry != nullptr)
            std::memcpy(&root, entry, 4);
        if (log.createsLeft == 0) {
            log.calls.push_back(std::string("fail ") + kind);
            return nullptr;
        }
        if (log.createsLeft > 0)
            --log.createsLeft;
        const uint64_t trailing = trailingOverride != UINT64_MAX
                                      ? trailingOverride
                                      : ComputeShapeBlockSize(model, groupCount, groups,
                                                              static_cast<uint32_t>(extraSlots), doubleBuffering);
        const uint64_t objectBytes = (sizeof(FakePart) + 15) / 16 * 16;
        const uint64_t total = objectBytes + trailing;
        void* block = set->GetAllocator()->AllocateAligned(total, 16, &qmgl::kClothTag);
        if (block == nullptr)
            return nullptr;
        auto* part = new (block) FakePart();
        part->kind = kind;
        part->Construct(static_cast<uint32_t>(total), sizeof(FakePart), set, model, attachment, root, parent,
                        doubleBuffering);
        part->SetListedGroups(groupCount, groups);
        part->UpdateVariantMask();
        part->SetReferenceCount(1);
        if (log.scratchRequest != 0)
            set->RequestScratch(log.scratchRequest);
        log.calls.push_back(std::string("create ") + kind + " " + std::to_string(root));
        return part;
    }

    ~FakePart() override { Log().calls.push_back("destroy " + kind + " " + std::to_string(GetRootJoint())); }

    void Update(float dt) override
    {
        steps.push_back(dt);
        Log().calls.push_back("update " + kind + " " + std::to_string(GetRootJoint()));
    }
    uint32_t GetOutputNodeCount() const override { return static_cast<uint32_t>(nodes.size()); }
    bool GetOutputNode(uint32_t i, int32_t* joint, Math::Matrix44* matrix) const override
    {
        *joint = nodes[i].joint;
        *matrix = nodes[i].matrix;
        return true;
    }
    void WriteJoints(Math::Matrix44*, uint32_t variant) override
    {
        Log().calls.push_back("write " + kind + " variant " + std::to_string(variant));
    }
    void SolverStep(float dt, Math::Matrix44*, uint32_t, Math::Matrix44*, uint32_t) override
    {
        steps.push_back(dt);
        Log().calls.push_back("solve " + kind + " " + std::to_string(GetRootJoint()));
    }
    void CopyLinkedNodeRanges(qmgl::CClothPart* const*, uint32_t count) override
    {
        Log().calls.push_back("link " + kind + " of " + std::to_string(count));
    }
    void SetColliderList(qmgl::CClothColliderList* list) override { colliders = list; }

    std::string kind;
    std::vector<float> steps;
    std::vector<FakeNode> nodes;
    qmgl::CClothColliderList* colliders = nullptr;

private:
    FakePart() = default;
};

template <const char* Kind>
qmgl::CClothPart* Creator(qmgl::CClothSet* set, const uint8_t* entry, qmgl::CG1MModel* model,
                          qmgl::IModelAttachment* attachment, qmgl::CG1MModel* parent, int32_t extraSlots,
                          bool doubleBuffering)
{
    return FakePart::Make(Kind, set, entry, model, attachment, parent, extraSlots, doubleBuffering);
}

// NUNO kind 3: the collision group list of the entry.
inline qmgl::CClothPart* Nuno3Creator(qmgl::CClothSet* set, const uint8_t* entry, qmgl::CG1MModel* model,
                                      qmgl::IModelAttachment* attachment, qmgl::CG1MModel* parent,
                                      int32_t extraSlots, bool doubleBuffering)
{
    uint32_t count = 0;
    const int32_t* groups = nullptr;
    std::memcpy(&count, entry + 12, 4);
    std::memcpy(&groups, entry + 248, sizeof(groups));
    return FakePart::Make("nuno3", set, entry, model, attachment, parent, extraSlots, doubleBuffering, count, groups);
}

inline constexpr char kNuno1[] = "nuno1";
inline constexpr char kNuno2[] = "nuno2";
inline constexpr char kNunv[] = "nunv";
inline constexpr char kNuns[] = "nuns";
inline constexpr char kNuno5[] = "nuno5";

class FakeStrand final : public qmgl::IClothStrandObject {
public:
    explicit FakeStrand(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    void Destroy() override
    {
        Log().calls.push_back("destroy strand");
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~FakeStrand();
        allocator->Free(this);
    }
    void Step(float, Math::Matrix44*) override { Log().calls.push_back("step strand"); }
    void Reset() override { Log().calls.push_back("reset strand"); }
    void SetColliderList(qmgl::CClothColliderList* list) override { colliders = list; }
    // The shared grid: the strand splats `velocity` at `at` and samples
    // the grid there again.
    Math::Matrix44 GetRootMatrix() const override { return root; }
    void SplatToSharedGrid(qmgl::CStrandVolumeGrid* grid) const override
    {
        Log().calls.push_back("splat strand");
        grid->Splat(at, velocity);
    }
    void CollideWithSharedGrid(const qmgl::CStrandVolumeGrid* grid, float dt) override
    {
        Log().calls.push_back("collide strand");
        sampled = grid->Sample(at, &sampledVelocity, &sampledGradient);
        sampledDt = dt;
    }
    qmgl::CClothColliderList* colliders = nullptr;
    Math::Matrix44 root{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Vector4 at{};
    Math::Vector4 velocity{};
    bool sampled = false;
    Math::Vector4 sampledVelocity{};
    Math::Vector4 sampledGradient{};
    float sampledDt = -1.0f;

private:
    qmgl::IMemoryAllocator* m_allocator;
};

inline qmgl::IClothStrandObject* StrandCreator(qmgl::CClothSet* set, const uint8_t*, const uint8_t*,
                                               qmgl::IModelAttachment*)
{
    void* block = set->GetAllocator()->Allocate(sizeof(FakeStrand), &qmgl::kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* strand = new (block) FakeStrand(set->GetAllocator());
    strand->SetReferenceCount(1);
    Log().calls.push_back("create strand");
    return strand;
}

inline qmgl::ClothPartCreators FakeCreators()
{
    qmgl::ClothPartCreators c;
    c.nuno1 = &Creator<kNuno1>;
    c.nuno2 = &Creator<kNuno2>;
    c.nunv = &Creator<kNunv>;
    c.nuns = &Creator<kNuns>;
    c.nuno3 = &Nuno3Creator;
    c.nuno5 = &Creator<kNuno5>;
    c.strand = &StrandCreator;
    return c;
}

}  // namespace clothtest
