// What the tests of the effects laid over bodies share: a character whose
// model has the joints 0-24, 200 and 201 (each matrix set by the test), a
// package of named effects (each a real prototype of one instance with one
// fake emitter object), a cutscene object stand-in with its opacity, and a
// camera view the effects measure distances from.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "effect/control_object.h"
#include "effect/control/default_attach_control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/model/camera.h"
#include "../effect_test_fixture.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"

namespace bodyfx {

constexpr int32_t kJointIds = 202;

// The skeleton-wide joint matrices of the fixture's model.
inline Math::Matrix44* Joints()
{
    static Math::Matrix44 joints[kJointIds];
    return joints;
}
inline void PlaceJoint(int32_t joint, float x, float y, float z)
{
    Joints()[joint].r[3] = {x, y, z, 1.0f};
}
// The joint map record: id count in word 3, entries from word 6; only the
// ids 0-24, 200 and 201 exist.
inline const uint16_t* JointMap(qmgl::CModelObject*, int32_t)
{
    static const std::vector<uint16_t> map = [] {
        std::vector<uint16_t> words(6 + kJointIds, 0xFFFF);
        words[3] = kJointIds;
        for (int32_t id = 0; id < kJointIds; ++id)
            if (id <= 24 || id >= 200)
                words[6 + id] = static_cast<uint16_t>(id);
        return words;
    }();
    return map.data();
}
inline bool JointMatrix(qmgl::CModelObject*, int32_t joint, Math::Matrix44* out)
{
    *out = Joints()[joint];
    return true;
}
inline const Graphics::ModelOperationTable& Ops()
{
    static const Graphics::ModelOperationTable ops = [] {
        Graphics::ModelOperationTable table;
        table.getJointMap = &JointMap;
        table.getJointMatrix = &JointMatrix;
        return table;
    }();
    return ops;
}

// The cutscene object stand-in: present or not, with its opacity and the
// matrix of every joint.
struct CutsceneObject {
    bool present = false;
    float opacity = 1.0f;
    Math::Matrix44 joint = Math::IdentityMatrix();
};
inline CutsceneObject& Cutscene()
{
    static CutsceneObject object;
    return object;
}
inline bool FindCutsceneJoint(const Effect::AttachTargetKey&, int32_t, Math::Matrix44* out)
{
    if (!Cutscene().present)
        return false;
    *out = Cutscene().joint;
    return true;
}
inline float CutsceneOpacity(const Effect::AttachTargetKey&)
{
    return Cutscene().opacity;
}

// The camera view: none until a test places it.
struct View {
    bool present = false;
    qmgl::CCamera camera;
};
inline View& CameraView()
{
    static View view;
    return view;
}
inline const qmgl::CCamera* FindView()
{
    return CameraView().present ? &CameraView().camera : nullptr;
}
inline void PlaceCamera(float x, float y, float z)
{
    CameraView().present = true;
    CameraView().camera.SetEye({x, y, z, 1.0f});
}

class BodyEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int32_t id = 0; id < kJointIds; ++id) {
            Joints()[id] = Math::IdentityMatrix();
            Joints()[id].r[3] = {0.0f, static_cast<float>(id), 0.0f, 1.0f};
        }
        Cutscene() = CutsceneObject{};
        CameraView().present = false;
        Effect::SetCutsceneJointFinder(&FindCutsceneJoint);
        Effect::SetCutsceneOpacityFinder(&CutsceneOpacity);
        Effect::SetCameraViewSource(&FindView);
        Character::CharacterManager::Initialize();
        m_character = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_character->model = &m_modelStandIn;
        m_character->modelOps = &Ops();
    }
    void TearDown() override
    {
        Effect::Manager::GetInstance()->SetBodyEffectsHidden(false);
        if (m_character != nullptr)
            ReleaseCharacter();
        Character::CharacterManager::Shutdown();
        Effect::SetCutsceneJointFinder(nullptr);
        Effect::SetCutsceneOpacityFinder(nullptr);
        Effect::SetCameraViewSource(nullptr);
        for (int32_t i = 0; i < static_cast<int32_t>(m_prototypes.size()); ++i) {
            m_data.SetEffect(i, nullptr);
            m_prototypes[i]->ReleaseReference();
        }
    }
    void ReleaseCharacter()
    {
        m_character->model = nullptr;
        m_character->modelOps = nullptr;
        Character::CharacterManager::ReleaseCharacter(m_character);
        m_character = nullptr;
    }
    // Effect i of the package is names[i], each with an emitter object of
    // tag i + 1.
    void Names(const std::vector<std::string>& names)
    {
        effecttest::NamePackage(m_data, names);
        for (size_t i = 0; i < names.size(); ++i) {
            qmgl::CEffectHandle* prototype = effecttest::MakePrototype(true, static_cast<uint32_t>(i + 1));
            ASSERT_NE(prototype, nullptr);
            m_data.SetEffect(static_cast<int32_t>(i), prototype);
            m_prototypes.push_back(prototype);
        }
    }
    Effect::AttachTargetKey Key() const
    {
        Effect::AttachTargetKey key;
        key.type = m_character->GetKey().type;
        key.category = m_character->GetKey().category;
        key.id = m_character->GetKey().id;
        return key;
    }
    template <class T>
    T* Make(Effect::ControlObject* (*create)(int32_t, int32_t, const void*, int32_t), int32_t kind)
    {
        Effect::ControlObject* object = create(0, 1, nullptr, kind);
        EXPECT_EQ(object->kind, kind);
        return static_cast<T*>(object);
    }

    static testsupport::FakeEffectObject* Emitter(const qmgl::CEffectHandle* handle)
    {
        return static_cast<testsupport::FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
    }
    static float Fade(const qmgl::CEffectHandle* handle) { return Emitter(handle)->lastAlpha; }
    static bool Shown(const qmgl::CEffectHandle* handle) { return handle->IsAnyInstanceShown(); }
    static const qmgl::IModelAttachment* BoundTo(const qmgl::CEffectHandle* handle)
    {
        return handle->GetInstance(0)->GetAttachTarget();
    }
    static int32_t Updates(const qmgl::CEffectHandle* handle) { return Emitter(handle)->updates; }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    std::vector<qmgl::CEffectHandle*> m_prototypes;
    Character::CharacterObject* m_character = nullptr;
    int m_modelStandIn = 0;
};

}  // namespace bodyfx
