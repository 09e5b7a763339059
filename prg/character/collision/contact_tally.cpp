#include "character/collision/contact_tally.h"

#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_job_runner.h"
#include "qmgl/collision/world/collision_world.h"

namespace Collision {
namespace {

static_assert(kContactShapeKinds == qmgl::kCollisionShapeTypeCount, "one row for each of the world's shape kinds");

// The pair tests of a world update are the records of its first job runner.
constexpr uint32_t kPairRunner = 0;

ContactTally g_contacts;

bool IsCharacterBody(const qmgl::CCollisionObject& object) { return object.categoryBits == kCharacterKindMask; }

// The stage's and the zone's bodies carry the surface attributes their
// probes read; no other object of the world does.
bool IsStageBody(const qmgl::CCollisionObject& object) { return object.attributes != nullptr; }

void TallyStagePair(const qmgl::CCollisionObject& a, const qmgl::CCollisionObject& b)
{
    const uint32_t typeA = a.GetShapeType();
    const uint32_t typeB = b.GetShapeType();
    if (typeA >= kContactShapeKinds || typeB >= kContactShapeKinds)
        return;
    ++g_contacts.stagePairs[typeA < typeB ? typeA : typeB][typeA < typeB ? typeB : typeA];
}

}  // namespace

void TallyCharacterContacts(qmgl::CCollisionWorld& world)
{
    qmgl::CCollisionJobRunner& runner = world.GetRunner(kPairRunner);
    // A runner whose records are not pair tests tallies nothing.
    if (runner.GetStride() != sizeof(qmgl::S_COLLISION_PAIR_JOB))
        return;
    const uint64_t count = runner.GetCount();
    for (uint64_t n = 0; n < count; ++n) {
        const auto* job = static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(runner.GetRecord(n));
        if (job == nullptr || job->kind != qmgl::kPairKindContact || job->result == 0 || job->a == nullptr ||
            job->b == nullptr)
            continue;
        const bool aIsCharacter = IsCharacterBody(*job->a);
        const bool bIsCharacter = IsCharacterBody(*job->b);
        if (!aIsCharacter && !bIsCharacter && IsStageBody(*job->a) && IsStageBody(*job->b))
            TallyStagePair(*job->a, *job->b);
        if (aIsCharacter == bIsCharacter)
            continue;
        const qmgl::CCollisionObject& own = aIsCharacter ? *job->a : *job->b;
        const qmgl::CCollisionObject& other = aIsCharacter ? *job->b : *job->a;
        if (own.GetShapeType() >= kContactShapeKinds || other.GetShapeType() >= kContactShapeKinds)
            continue;
        ++g_contacts.pairs[own.GetShapeType()][other.GetShapeType()];
    }
}

ContactTally TakeContactTally()
{
    const ContactTally taken = g_contacts;
    g_contacts = {};
    return taken;
}

const char* ContactShapeName(uint32_t kind)
{
    static constexpr const char* kNames[kContactShapeKinds] = {"box",      "sphere",     "cylinder", "capsule",
                                                               "triangle", "polyhedron", "mesh",     "height map"};
    return kind < kContactShapeKinds ? kNames[kind] : "?";
}

}  // namespace Collision
