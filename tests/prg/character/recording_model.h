// A model reference whose operations record each call (with the calling
// thread), for the motion objects and the shape-motion scheduler. The
// model object is never dereferenced: any distinct address names a model.
#pragma once
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "character/motion/model_reference.h"
#include "qmgl/model/animation/g1a_animation.h"

namespace testsupport {

struct ModelCall {
    enum Kind { kBlend, kSetMotion, kSetShapeMotion, kRelease } kind;
    qmgl::CModelObject* model;
    const Animation::Motion* source;
    const Animation::Motion* motion;
    float sourceTime;
    float time;
    float weight;
    const uint8_t* mask;
    std::thread::id thread;
};

class ModelCallLog {
public:
    static ModelCallLog& Get()
    {
        static ModelCallLog log;
        return log;
    }
    void Add(const ModelCall& call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(call);
    }
    std::vector<ModelCall> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<ModelCall> calls;
        calls.swap(m_calls);
        return calls;
    }

private:
    std::mutex m_lock;
    std::vector<ModelCall> m_calls;
};

inline const Graphics::ModelOperationTable& RecordingModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.blendMotions = [](qmgl::CModelObject* model, const Animation::Motion* source,
                            const Animation::Motion* motion, float sourceTime, float time,
                            float weight, const uint8_t* mask) {
            ModelCallLog::Get().Add({ModelCall::kBlend, model, source, motion, sourceTime, time,
                                     weight, mask, std::this_thread::get_id()});
        };
        t.setMotion = [](qmgl::CModelObject* model, const Animation::Motion* motion, float time) {
            ModelCallLog::Get().Add({ModelCall::kSetMotion, model, nullptr, motion, 0.0f, time,
                                     0.0f, nullptr, std::this_thread::get_id()});
        };
        t.setShapeMotion = [](qmgl::CModelObject* model, const Animation::Motion* motion,
                              float time) {
            ModelCallLog::Get().Add({ModelCall::kSetShapeMotion, model, nullptr, motion, 0.0f,
                                     time, 0.0f, nullptr, std::this_thread::get_id()});
        };
        t.release = [](qmgl::CModelObject* model) {
            ModelCallLog::Get().Add({ModelCall::kRelease, model, nullptr, nullptr, 0.0f, 0.0f,
                                     0.0f, nullptr, std::this_thread::get_id()});
        };
        return t;
    }();
    return table;
}

// An engine motion of a given length and kind: only its header exists.
struct TestMotion {
    uint8_t header[qmgl::kG1AHeaderBytes] = {};
    qmgl::CG1AAnimation animation;
    TestMotion(float length, uint8_t kind)
        : animation(nullptr, header, sizeof(header), 0)
    {
        header[12] = kind;
        std::memcpy(header + 16, &length, sizeof(length));
    }
    TestMotion(const TestMotion&) = delete;
    TestMotion& operator=(const TestMotion&) = delete;
};

// A reference to a model named by `tag`'s address.
inline Graphics::ModelReference RecordingModel(void* tag)
{
    Graphics::ModelReference reference;
    reference.model = static_cast<qmgl::CModelObject*>(tag);
    reference.operations = &RecordingModelOperations();
    return reference;
}

}  // namespace testsupport
