// A model reference whose operations record each call (with the calling
// thread), for the motion objects and the shape-motion scheduler. The
// model object is never dereferenced: any distinct address names a model.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "character/model/model_reference.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/animation/g1a_animation.h"

namespace testsupport {

struct ModelCall {
    enum Kind {
        kBlend,
        kSetMotion,
        kSetShapeMotion,
        kRelease,
        kResetPose,
        kSetModelMatrix,
        kGetJointMatrix,
        kGetJointMap,
        kSetJointMatrix,
        kGetSkeleton,
        kApplyPose,
        kFinish,
    } kind;
    qmgl::CModelObject* model;
    const Animation::Motion* source;
    const Animation::Motion* motion;
    float sourceTime;
    float time;
    float weight;
    const uint8_t* mask;
    std::thread::id thread;
    int32_t joint = -1;        // joint operations
    Math::Matrix44 matrix{};   // set operations
    const void* record = nullptr;  // applyPose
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

// A model whose joints the joint operations read and write: pass its
// address as the model. Joints(ids) maps each listed skeleton-wide id to a
// model joint; the map's count is one past the largest id (or `count`).
struct RecordingSkeleton {
    std::vector<uint16_t> map = std::vector<uint16_t>(6, 0);
    std::map<int32_t, Math::Matrix44> joints;
    // What the draw-record operation hands out, frame after frame.
    Graphics::ModelFrameRecord frameRecord;

    void SetJoints(std::initializer_list<int32_t> ids, int32_t count = -1)
    {
        SetJoints(std::vector<int32_t>(ids), count);
    }
    void SetJoints(const std::vector<int32_t>& ids, int32_t count = -1)
    {
        int32_t top = count;
        for (int32_t id : ids)
            top = id + 1 > top ? id + 1 : top;
        map.assign(6 + static_cast<size_t>(top), 0xFFFF);
        map[3] = static_cast<uint16_t>(top);
        uint16_t next = 0;
        for (int32_t id : ids) {
            map[6 + static_cast<size_t>(id)] = next++;
            joints[id] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        }
    }
    qmgl::CModelObject* Model() { return reinterpret_cast<qmgl::CModelObject*>(this); }
    static RecordingSkeleton* Of(qmgl::CModelObject* model) { return reinterpret_cast<RecordingSkeleton*>(model); }
};

inline ModelCall JointCall(ModelCall::Kind kind, qmgl::CModelObject* model, int32_t joint)
{
    ModelCall call{kind, model, nullptr, nullptr, 0.0f, 0.0f, 0.0f, nullptr, std::this_thread::get_id()};
    call.joint = joint;
    return call;
}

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

// The same operations with the joint operations of a RecordingSkeleton
// (the model must be one).
inline const Graphics::ModelOperationTable& RecordingSkeletonOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t = RecordingModelOperations();
        t.resetPose = [](qmgl::CModelObject* model) { ModelCallLog::Get().Add(JointCall(ModelCall::kResetPose, model, -1)); };
        t.setModelMatrix = [](qmgl::CModelObject* model, const Math::Matrix44& matrix) {
            ModelCall call = JointCall(ModelCall::kSetModelMatrix, model, -1);
            call.matrix = matrix;
            ModelCallLog::Get().Add(call);
        };
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
            ModelCallLog::Get().Add(JointCall(ModelCall::kGetJointMatrix, model, joint));
            auto& joints = RecordingSkeleton::Of(model)->joints;
            auto found = joints.find(joint);
            if (found == joints.end())
                return false;
            *out = found->second;
            return true;
        };
        t.getJointMap = [](qmgl::CModelObject* model, int32_t part) -> const uint16_t* {
            ModelCallLog::Get().Add(JointCall(ModelCall::kGetJointMap, model, part));
            return RecordingSkeleton::Of(model)->map.data();
        };
        t.setJointMatrix = [](qmgl::CModelObject* model, int32_t joint, const Math::Matrix44& matrix) {
            ModelCall call = JointCall(ModelCall::kSetJointMatrix, model, joint);
            call.matrix = matrix;
            ModelCallLog::Get().Add(call);
            RecordingSkeleton::Of(model)->joints[joint] = matrix;
        };
        t.getSkeleton = [](qmgl::CModelObject* model) -> const void* {
            ModelCallLog::Get().Add(JointCall(ModelCall::kGetSkeleton, model, -1));
            return model;
        };
        t.applyPose = [](qmgl::CModelObject* model, const void* record) {
            ModelCall call = JointCall(ModelCall::kApplyPose, model, -1);
            call.record = record;
            ModelCallLog::Get().Add(call);
        };
        t.finish = [](qmgl::CModelObject* model) { ModelCallLog::Get().Add(JointCall(ModelCall::kFinish, model, -1)); };
        t.getDrawRecord = [](qmgl::CModelObject* model, Graphics::RenderFrame*) {
            return &RecordingSkeleton::Of(model)->frameRecord;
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

// A reference to a skeleton model.
inline Graphics::ModelReference RecordingSkeletonModel(RecordingSkeleton* skeleton)
{
    Graphics::ModelReference reference;
    reference.model = skeleton->Model();
    reference.operations = &RecordingSkeletonOperations();
    return reference;
}

// A reference to a model named by `tag`'s address.
inline Graphics::ModelReference RecordingModel(void* tag)
{
    Graphics::ModelReference reference;
    reference.model = static_cast<qmgl::CModelObject*>(tag);
    reference.operations = &RecordingModelOperations();
    return reference;
}

}  // namespace testsupport
