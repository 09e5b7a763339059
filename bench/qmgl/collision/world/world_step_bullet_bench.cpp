// One collision frame of 1,000 and 4,000 moving spheres, capsules and boxes
// in a closed box: every body is moved, then one step finds the pairs (broad
// phase) and tests each for contact (narrow phase), and the contacts are
// counted from the step's output. The project's world (its default broad
// phase, and the tree one) beside Bullet's btCollisionWorld over a
// btDbvtBroadphase with the same shapes and poses, both on one thread.
//
// The motion is precomputed (64 frames that repeat), so both sides see the
// same poses; each frame's contact count is known beforehand from every
// pair of overlapping boxes tested with the project's contact test, and each
// run checks its frame against it: exactly for the project, within a small
// tolerance for Bullet, whose margins and contact threshold count a few
// grazing pairs differently.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"

#if defined(QM_BENCH_BULLET)
#include <btBulletCollisionCommon.h>
#endif

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr uint64_t kContextBytes = 64u << 20;
constexpr int kFrames = 64;
// Share of the container's volume the bodies fill.
constexpr float kFill = 0.1f;
constexpr float kSpeed = 0.06f;         // units per frame at most, per axis
constexpr float kAngularSpeed = 0.05f;  // radians per frame at most

enum Kind : uint8_t { kSphere, kCapsule, kBox };

struct Body {
    Kind kind;
    float radius;      // sphere and capsule
    float halfLength;  // capsule
    Vector4 half;      // box
    float bound;       // radius of a sphere around the body
};

struct Pose {
    Vector4 position;
    Math::Quaternion rotation;
};

Math::Quaternion Multiply(const Math::Quaternion& a, const Math::Quaternion& b)
{
    return Math::Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Math::Quaternion Normalised(const Math::Quaternion& q)
{
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Math::Quaternion{q.x / l, q.y / l, q.z / l, q.w / l};
}

// The bodies, their poses for every frame, and each frame's contact count.
struct Scene {
    explicit Scene(int count)
    {
        std::mt19937 random(static_cast<uint32_t>(count) * 7919u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        double volume = 0.0;
        for (int i = 0; i < count; ++i) {
            Body b{};
            b.kind = static_cast<Kind>(i % 3);
            if (b.kind == kSphere) {
                b.radius = 0.3f + 0.2f * unit(random);
                b.bound = b.radius;
                volume += 4.19 * b.radius * b.radius * b.radius;
            } else if (b.kind == kCapsule) {
                b.radius = 0.2f + 0.15f * unit(random);
                b.halfLength = 0.3f + 0.3f * unit(random);
                b.bound = b.radius + b.halfLength;
                volume += 4.19 * b.radius * b.radius * b.radius + 6.28 * b.radius * b.radius * b.halfLength;
            } else {
                b.half = Vector4{0.2f + 0.3f * unit(random), 0.2f + 0.3f * unit(random), 0.2f + 0.3f * unit(random), 0};
                b.bound = std::sqrt(b.half.x * b.half.x + b.half.y * b.half.y + b.half.z * b.half.z);
                volume += 8.0 * b.half.x * b.half.y * b.half.z;
            }
            bodies.push_back(b);
        }
        side = static_cast<float>(std::cbrt(volume / kFill));
        // Straight motion that bounces off the walls, and a steady spin.
        std::vector<Pose> pose(count);
        std::vector<Vector4> velocity(count);
        std::vector<Math::Quaternion> spin(count);
        for (int i = 0; i < count; ++i) {
            const float room = side - 2.0f * bodies[i].bound;
            pose[i].position = Vector4{bodies[i].bound + room * unit(random), bodies[i].bound + room * unit(random),
                                       bodies[i].bound + room * unit(random), 0};
            pose[i].rotation = Normalised(Math::Quaternion{unit(random) - 0.5f, unit(random) - 0.5f,
                                                           unit(random) - 0.5f, unit(random) - 0.5f});
            velocity[i] = Vector4{kSpeed * (2 * unit(random) - 1), kSpeed * (2 * unit(random) - 1),
                                  kSpeed * (2 * unit(random) - 1), 0};
            const float half = 0.5f * kAngularSpeed * unit(random);
            spin[i] = Normalised(Math::Quaternion{std::sin(half) * (unit(random) - 0.5f),
                                                  std::sin(half) * (unit(random) - 0.5f),
                                                  std::sin(half) * (unit(random) - 0.5f), 1.0f});
        }
        frames.resize(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < count; ++i) {
                float* p = &pose[i].position.x;
                float* v = &velocity[i].x;
                for (int k = 0; k < 3; ++k) {
                    p[k] += v[k];
                    if (p[k] < bodies[i].bound || p[k] > side - bodies[i].bound) {
                        v[k] = -v[k];
                        p[k] += 2 * v[k];
                    }
                }
                pose[i].rotation = Normalised(Multiply(spin[i], pose[i].rotation));
            }
            frames[f] = pose;
        }
    }

    std::vector<Body> bodies;
    float side = 0.0f;
    std::vector<std::vector<Pose>> frames;
    std::vector<uint64_t> contacts;  // per frame
};

CCollisionObject* MakeObject(CCollisionSystem* system, const Body& b, const Pose& p)
{
    CCollisionObject* object = nullptr;
    if (b.kind == kSphere) {
        object = system->CreateSphere(p.position, b.radius);
    } else if (b.kind == kCapsule) {
        object = system->CreateCapsule(p.position, Vector4{0, 1, 0, 0}, b.halfLength, b.radius);
    } else {
        CCollisionBox box;
        box.SetFromTransform(p.position, Math::Quaternion{0, 0, 0, 1}, b.half);
        object = system->CreateBox(box);
    }
    if (object != nullptr && b.kind != kSphere)
        object->SetRotation(p.rotation);
    return object;
}

void Place(CCollisionObject* object, const Body& b, const Pose& p)
{
    object->SetPosition(p.position);
    if (b.kind != kSphere)
        object->SetRotation(p.rotation);
}

// The project's objects of one scene (no world), in the system of the
// benchmark's own context.
struct ProjectBodies {
    ProjectBodies(const Scene& scene, int frame)
    {
        system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
        if (system == nullptr)
            return;
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            CCollisionObject* object = MakeObject(system, scene.bodies[i], scene.frames[frame][i]);
            if (object == nullptr)
                return;
            objects.push_back(object);
        }
        complete = true;
    }
    ~ProjectBodies()
    {
        for (CCollisionObject* object : objects)
            object->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
    }
    ProjectBodies(const ProjectBodies&) = delete;
    ProjectBodies& operator=(const ProjectBodies&) = delete;

    CCollisionSystem* system = nullptr;
    std::vector<CCollisionObject*> objects;
    bool complete = false;
};

bool Overlap(const CCollisionAabb& a, const CCollisionAabb& b)
{
    return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y &&
           a.max.z > b.min.z && b.max.z > a.min.z;
}

// Every frame's contacts: the pairs of overlapping boxes (one sort and
// sweep along x) whose shapes the project's contact test finds touching.
bool CountContacts(Scene* scene)
{
    bench::ScopedContext context(kContextBytes);
    ProjectBodies bodies(*scene, 0);
    if (!bodies.complete)
        return false;
    const size_t n = scene->bodies.size();
    std::vector<CCollisionAabb> boxes(n);
    std::vector<uint32_t> order(n);
    for (int f = 0; f < kFrames; ++f) {
        for (size_t i = 0; i < n; ++i) {
            Place(bodies.objects[i], scene->bodies[i], scene->frames[f][i]);
            bodies.objects[i]->GetWorldBounds(&boxes[i]);
            order[i] = static_cast<uint32_t>(i);
        }
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return boxes[a].min.x < boxes[b].min.x; });
        uint64_t contacts = 0;
        for (size_t i = 0; i < n; ++i) {
            const CCollisionAabb& a = boxes[order[i]];
            for (size_t j = i + 1; j < n && boxes[order[j]].min.x < a.max.x; ++j) {
                if (!Overlap(a, boxes[order[j]]))
                    continue;
                Vector4 p;
                Vector4 q;
                Vector4 normal;
                contacts += collision::ComputeContact(&p, &q, *bodies.objects[order[i]], *bodies.objects[order[j]],
                                                      &normal)
                                ? 1
                                : 0;
            }
        }
        scene->contacts.push_back(contacts);
    }
    return true;
}

// One scene per body count, shared by every benchmark of the file.
const Scene* SharedScene(int count)
{
    static std::unique_ptr<Scene> scenes[2];
    std::unique_ptr<Scene>& slot = scenes[count == 1000 ? 0 : 1];
    if (slot == nullptr) {
        auto scene = std::make_unique<Scene>(count);
        if (!CountContacts(scene.get()))
            return nullptr;
        slot = std::move(scene);
    }
    return slot.get();
}

void RunProjectStep(benchmark::State& state, uint8_t useTree)
{
    const Scene* scene = SharedScene(static_cast<int>(state.range(0)));
    if (scene == nullptr) {
        state.SkipWithError("no scene");
        return;
    }
    bench::ScopedContext context(kContextBytes);
    ProjectBodies bodies(*scene, kFrames - 1);
    S_COLLISION_WORLD_DESC desc;
    desc.capacity = scene->bodies.size();
    desc.jobCapacity = 4 * scene->bodies.size();
    desc.useTree = useTree;
    CCollisionWorld* world = bodies.complete ? bodies.system->CreateWorld(0, &desc) : nullptr;
    if (world == nullptr) {
        state.SkipWithError("no collision world");
        return;
    }
    for (CCollisionObject* object : bodies.objects)
        world->AddObject(object);
    world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    const CCollisionJobRunner& pairs = world->GetRunner(0);
    int frame = 0;
    uint64_t contacts = 0;
    for (auto _ : state) {
        const std::vector<Pose>& poses = scene->frames[frame];
        for (size_t i = 0; i < bodies.objects.size(); ++i)
            Place(bodies.objects[i], scene->bodies[i], poses[i]);
        if (!world->Update(false, false, false, true, false, nullptr, nullptr, 0, false)) {
            state.SkipWithError("step failed");
            break;
        }
        contacts = 0;
        const uint64_t count = pairs.GetCount();
        for (uint64_t k = 0; k < count; ++k)
            contacts += static_cast<const S_COLLISION_PAIR_JOB*>(pairs.GetRecord(k))->result;
        if (contacts != scene->contacts[frame]) {
            state.SkipWithError("the step's contacts differ from the pair count");
            break;
        }
        frame = (frame + 1) % kFrames;
    }
    state.counters["contacts"] = static_cast<double>(contacts);
    world->Clear();
    world->ReleaseReference();
}

// The game's broad phase (zones and sweeps).
void BM_CollisionWorldFrame(benchmark::State& state)
{
    RunProjectStep(state, 0);
}
BENCHMARK(BM_CollisionWorldFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The tree broad phase, rebuilt every step.
void BM_CollisionTreeWorldFrame(benchmark::State& state)
{
    RunProjectStep(state, 1);
}
BENCHMARK(BM_CollisionTreeWorldFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

#if defined(QM_BENCH_BULLET)

// Bullet's margins round the boxes' edges for the pairs it tests by GJK,
// and its manifolds keep points of earlier frames while they stay within
// its contact threshold: a count within 5 % of the project's is the same
// answer.
bool CloseEnough(uint64_t count, uint64_t expected)
{
    const uint64_t difference = count > expected ? count - expected : expected - count;
    return difference <= 4 + expected / 20;
}

btTransform ToBullet(const Pose& p)
{
    return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                       btVector3(p.position.x, p.position.y, p.position.z));
}

struct BulletScene {
    explicit BulletScene(const Scene& scene)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        const std::vector<Pose>& poses = scene.frames[kFrames - 1];
        objects.reserve(scene.bodies.size());
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            const Body& b = scene.bodies[i];
            if (b.kind == kSphere)
                shapes.push_back(std::make_unique<btSphereShape>(b.radius));
            else if (b.kind == kCapsule)
                shapes.push_back(std::make_unique<btCapsuleShape>(b.radius, 2.0f * b.halfLength));
            else
                shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
            objects.push_back(std::make_unique<btCollisionObject>());
            btCollisionObject* object = objects.back().get();
            object->setCollisionShape(shapes.back().get());
            object->setCollisionFlags(0);
            object->setWorldTransform(ToBullet(poses[i]));
            world.addCollisionObject(object);
        }
    }
    ~BulletScene()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    // Pairs with a contact point at or below zero distance.
    uint64_t CountContacts()
    {
        uint64_t contacts = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                if (manifold->getContactPoint(c).getDistance() < 0.0f) {
                    ++contacts;
                    break;
                }
            }
        }
        return contacts;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void BM_BulletWorldFrame(benchmark::State& state)
{
    const Scene* scene = SharedScene(static_cast<int>(state.range(0)));
    if (scene == nullptr) {
        state.SkipWithError("no scene");
        return;
    }
    BulletScene bullet(*scene);
    bullet.world.performDiscreteCollisionDetection();
    int frame = 0;
    uint64_t contacts = 0;
    for (auto _ : state) {
        const std::vector<Pose>& poses = scene->frames[frame];
        for (size_t i = 0; i < bullet.objects.size(); ++i)
            bullet.objects[i]->setWorldTransform(ToBullet(poses[i]));
        bullet.world.performDiscreteCollisionDetection();
        contacts = bullet.CountContacts();
        if (!CloseEnough(contacts, scene->contacts[frame])) {
            state.SkipWithError("Bullet's contacts differ from the pair count");
            break;
        }
        frame = (frame + 1) % kFrames;
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_BulletWorldFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

#endif  // QM_BENCH_BULLET

}  // namespace
