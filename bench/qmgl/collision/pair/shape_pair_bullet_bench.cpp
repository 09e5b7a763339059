// Single shape-pair contact tests (sphere-box, capsule-capsule, box-box)
// over 1,024 random poses, through the shape-pair dispatch as the world's
// contact jobs call it, beside Bullet's collision algorithm for the same
// pair of shapes (the one its dispatcher picks, as its world runs it per
// pair: two object wrappers, a manifold result, processCollision). Box
// pairs also run the project's manifold (up to four points, as Bullet's box
// pair writes).
//
// Each loop checks its answer (touching or not) for the pose: the project's
// against its own answers computed beforehand, Bullet's counted against the
// same answers, and more than a few per cent of disagreements (grazing
// poses, where Bullet's margins and contact threshold decide differently)
// fail the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"

#if defined(QM_BENCH_BULLET)
#include <btBulletCollisionCommon.h>
#endif

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kPoses = 1024;
constexpr uint64_t kContextBytes = 16u << 20;

enum Kind : uint8_t { kSphere, kCapsule, kBox };

// The shapes of the three pairs.
constexpr float kSphereRadius = 0.5f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHalfLength = 0.5f;
const Vector4 kBoxHalf{0.5f, 0.4f, 0.3f, 0.0f};

struct Pose {
    Vector4 position;
    Math::Quaternion rotation;
};

// Both shapes of each pose within a small cube, so that about half touch.
struct PairPoses {
    PairPoses(Kind first, Kind second) : kinds{first, second}
    {
        std::mt19937 random(static_cast<uint32_t>(first * 3 + second + 1));
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 2 * kPoses; ++i) {
            Math::Quaternion q{unit(random), unit(random), unit(random), unit(random)};
            const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = l > 1e-3f ? Math::Quaternion{q.x / l, q.y / l, q.z / l, q.w / l} : Math::Quaternion{0, 0, 0, 1};
            poses.push_back(Pose{Vector4{0.6f * unit(random), 0.6f * unit(random), 0.6f * unit(random), 0}, q});
        }
    }
    Kind kinds[2];
    std::vector<Pose> poses;  // first, second, first, second, ...
};

CCollisionObject* MakeObject(CCollisionSystem* system, Kind kind, const Pose& p)
{
    CCollisionObject* object = nullptr;
    if (kind == kSphere) {
        object = system->CreateSphere(p.position, kSphereRadius);
    } else if (kind == kCapsule) {
        object = system->CreateCapsule(p.position, Vector4{0, 1, 0, 0}, kCapsuleHalfLength, kCapsuleRadius);
    } else {
        CCollisionBox box;
        box.SetFromTransform(p.position, Math::Quaternion{0, 0, 0, 1}, kBoxHalf);
        object = system->CreateBox(box);
    }
    if (object != nullptr && kind != kSphere)
        object->SetRotation(p.rotation);
    return object;
}

// The project's objects of every pose in a context of the benchmark's own,
// with each pose's answer.
struct ProjectPairs {
    explicit ProjectPairs(const PairPoses& poses) : context(kContextBytes)
    {
        system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
        if (system == nullptr)
            return;
        for (int i = 0; i < 2 * kPoses; ++i) {
            CCollisionObject* object = MakeObject(system, poses.kinds[i % 2], poses.poses[i]);
            if (object == nullptr)
                return;
            objects.push_back(object);
        }
        for (int i = 0; i < kPoses; ++i) {
            Vector4 p;
            Vector4 q;
            Vector4 normal;
            touching.push_back(collision::ComputeContact(&p, &q, First(i), Second(i), &normal));
        }
    }
    ~ProjectPairs()
    {
        for (CCollisionObject* object : objects)
            object->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
    }
    ProjectPairs(const ProjectPairs&) = delete;
    ProjectPairs& operator=(const ProjectPairs&) = delete;

    bool IsValid() const { return touching.size() == static_cast<size_t>(kPoses); }
    const CCollisionObject& First(int i) const { return *objects[2 * i]; }
    const CCollisionObject& Second(int i) const { return *objects[2 * i + 1]; }

    bench::ScopedContext context;
    CCollisionSystem* system = nullptr;
    std::vector<CCollisionObject*> objects;
    std::vector<bool> touching;
};

// The poses of the pair whose first shape is `first`.
const PairPoses& Poses(Kind first)
{
    static const PairPoses sphereBox(kSphere, kBox);
    static const PairPoses capsules(kCapsule, kCapsule);
    static const PairPoses boxes(kBox, kBox);
    if (first == kSphere)
        return sphereBox;
    return first == kCapsule ? capsules : boxes;
}

void RunProjectContact(benchmark::State& state, Kind first)
{
    ProjectPairs pairs(Poses(first));
    if (!pairs.IsValid()) {
        state.SkipWithError("no objects");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        Vector4 p;
        Vector4 q;
        Vector4 normal;
        const bool touching = collision::ComputeContact(&p, &q, pairs.First(i), pairs.Second(i), &normal);
        if (touching != pairs.touching[i]) {
            state.SkipWithError("the contact test changed its answer");
            break;
        }
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(normal);
        i = (i + 1) % kPoses;
    }
}

void BM_SphereBoxContact(benchmark::State& state)
{
    RunProjectContact(state, kSphere);
}
BENCHMARK(BM_SphereBoxContact);

void BM_CapsulePairContact(benchmark::State& state)
{
    RunProjectContact(state, kCapsule);
}
BENCHMARK(BM_CapsulePairContact);

void BM_BoxPairContact(benchmark::State& state)
{
    RunProjectContact(state, kBox);
}
BENCHMARK(BM_BoxPairContact);

// The box pair's contact points, as many as Bullet's box pair gives.
void BM_BoxPairManifold(benchmark::State& state)
{
    ProjectPairs pairs(Poses(kBox));
    if (!pairs.IsValid()) {
        state.SkipWithError("no objects");
        return;
    }
    int i = 0;
    int disagreements = 0;
    for (auto _ : state) {
        S_CONTACT_RESULT result{};
        const int points = collision::ComputeManifold(&result, pairs.First(i), pairs.Second(i));
        disagreements += (points > 0) != pairs.touching[i] ? 1 : 0;
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kPoses;
    }
    // The manifold and the contact test may part only on grazing poses.
    if (disagreements > static_cast<int64_t>(state.iterations()) / 20)
        state.SkipWithError("the manifold and the contact test disagree");
    state.counters["disagreements"] = disagreements;
}
BENCHMARK(BM_BoxPairManifold);

#if defined(QM_BENCH_BULLET)

std::unique_ptr<btCollisionShape> BulletShape(Kind kind)
{
    if (kind == kSphere)
        return std::make_unique<btSphereShape>(kSphereRadius);
    if (kind == kCapsule)
        return std::make_unique<btCapsuleShape>(kCapsuleRadius, 2.0f * kCapsuleHalfLength);
    return std::make_unique<btBoxShape>(btVector3(kBoxHalf.x, kBoxHalf.y, kBoxHalf.z));
}

void RunBulletContact(benchmark::State& state, Kind first)
{
    const PairPoses& poses = Poses(first);
    ProjectPairs pairs(poses);
    if (!pairs.IsValid()) {
        state.SkipWithError("no objects");
        return;
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    const std::unique_ptr<btCollisionShape> shapes[2] = {BulletShape(poses.kinds[0]), BulletShape(poses.kinds[1])};
    std::vector<btCollisionObject> objects(2 * kPoses);
    for (int i = 0; i < 2 * kPoses; ++i) {
        const Pose& p = poses.poses[i];
        objects[i].setCollisionShape(shapes[i % 2].get());
        objects[i].setWorldTransform(btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                                 btVector3(p.position.x, p.position.y, p.position.z)));
    }
    btPersistentManifold* shared = dispatcher.getNewManifold(&objects[0], &objects[1]);
    btCollisionAlgorithm* algorithm = nullptr;
    {
        const btCollisionObjectWrapper a(nullptr, shapes[0].get(), &objects[0], objects[0].getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper b(nullptr, shapes[1].get(), &objects[1], objects[1].getWorldTransform(), -1, -1);
        algorithm = dispatcher.findAlgorithm(&a, &b, shared, BT_CONTACT_POINT_ALGORITHMS);
    }
    // Some algorithms (the box pair's) make a manifold of their own.
    btManifoldArray own;
    algorithm->getAllContactManifolds(own);
    btPersistentManifold* manifold = own.size() != 0 ? own[0] : shared;
    const btDispatcherInfo info;
    int i = 0;
    int disagreements = 0;
    for (auto _ : state) {
        const btCollisionObject* objectA = &objects[2 * i];
        const btCollisionObject* objectB = &objects[2 * i + 1];
        const btCollisionObjectWrapper a(nullptr, shapes[0].get(), objectA, objectA->getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper b(nullptr, shapes[1].get(), objectB, objectB->getWorldTransform(), -1, -1);
        manifold->setBodies(objectA, objectB);
        manifold->clearManifold();
        btManifoldResult result(&a, &b);
        result.setPersistentManifold(manifold);
        algorithm->processCollision(&a, &b, info, &result);
        bool touching = false;
        for (int c = 0; c < manifold->getNumContacts(); ++c)
            touching = touching || manifold->getContactPoint(c).getDistance() < 0.0f;
        disagreements += touching != pairs.touching[i] ? 1 : 0;
        i = (i + 1) % kPoses;
    }
    if (disagreements > static_cast<int64_t>(state.iterations()) / 20)
        state.SkipWithError("Bullet and the project disagree on many poses");
    state.counters["disagreements"] = disagreements;
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    dispatcher.releaseManifold(shared);
}

void BM_BulletSphereBox(benchmark::State& state)
{
    RunBulletContact(state, kSphere);
}
BENCHMARK(BM_BulletSphereBox);

void BM_BulletCapsulePair(benchmark::State& state)
{
    RunBulletContact(state, kCapsule);
}
BENCHMARK(BM_BulletCapsulePair);

void BM_BulletBoxPair(benchmark::State& state)
{
    RunBulletContact(state, kBox);
}
BENCHMARK(BM_BulletBoxPair);

#endif  // QM_BENCH_BULLET

}  // namespace
