// A particle collision provider that records which creation operation was
// called with which shape data, and hands out distinct fake objects.
#pragma once
#include <string>
#include <vector>

#include "qmgl/effect/physics/particle_collision_provider.h"

namespace testsupport {

class CountingCollisionProvider final : public qmgl::IParticleCollisionProvider {
public:
    struct Call {
        std::string operation;
        const void* shape;
    };
    std::vector<Call> calls;
    std::vector<void*> released;
    bool destroyed = false;

    void* CreateBox(const void* shape) override { return Note("box", shape); }
    void* CreateSphere(const void* shape) override { return Note("sphere", shape); }
    void* CreateCylinder(const void* shape) override { return Note("cylinder", shape); }
    void* CreateCapsule(const void* shape) override { return Note("capsule", shape); }
    void ReleaseObject(void* object) override { released.push_back(object); }
    void Destroy() override { destroyed = true; }

private:
    char m_objects[64] = {};
    void* Note(const char* operation, const void* shape)
    {
        calls.push_back({operation, shape});
        return &m_objects[calls.size() % sizeof(m_objects)];
    }
};

}  // namespace testsupport
