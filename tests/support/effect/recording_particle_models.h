// A model backend and a model owner that record what particles ask of them:
// "create", "attach", "detach", "release", "place", "rotated". Created
// handles are addresses inside `handles` (in creation order), unless
// `createNull` is set.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/particle/models/particle_model_service.h"

namespace testsupport {

struct RecordingParticleModels final : qmgl::IParticleModelBackend, qmgl::IParticleModelOwner {
    std::vector<std::string> calls;
    std::vector<void*> attached;
    float position[3] = {};
    float rotation[4] = {};
    void* lastSource = nullptr;
    void* lastLinkA = nullptr;
    void* lastLinkB = nullptr;
    void* lastParticle = nullptr;
    bool createNull = false;
    uint8_t handles[64] = {};
    uint32_t created = 0;
    int32_t references = 0;

    void Release(void*) override { calls.push_back("release"); }
    void* Create(void* source, void* linkA, void* linkB, void* particle) override
    {
        calls.push_back("create");
        lastSource = source;
        lastLinkA = linkA;
        lastLinkB = linkB;
        lastParticle = particle;
        if (createNull)
            return nullptr;
        return &handles[created++ % sizeof(handles)];
    }
    void Place(void*, const float p[3]) override
    {
        calls.push_back("place");
        std::memcpy(position, p, sizeof(position));
    }
    void PlaceRotated(void*, const float p[3], const float q[4]) override
    {
        calls.push_back("rotated");
        std::memcpy(position, p, sizeof(position));
        std::memcpy(rotation, q, sizeof(rotation));
    }
    void Attach(void* handle) override
    {
        calls.push_back("attach");
        attached.push_back(handle);
    }
    void Detach(void*) override { calls.push_back("detach"); }
    void AddReference() override { ++references; }
    void ReleaseReference() override { --references; }
};

}  // namespace testsupport
