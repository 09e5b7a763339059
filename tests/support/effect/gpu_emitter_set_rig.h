// A device with display lists, a GPU particle manager on it and emitter
// sets loaded from the blocks of gpu_emitter_set_fixture.h; what was
// recorded runs before the sets and the manager go.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "support/effect/gpu_emitter_set_fixture.h"

namespace testsupport {

class GpuEmitterSetRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::RegisterEffectEmitterSet();
        ASSERT_NE(rig.device, nullptr);
        ASSERT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 20, 100000), 4));
        manager = qmgl::CGpuParticleManager::Create(rig.device, &rig.allocator);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        devicetest::EndFrame(*rig.device, 1);
        for (qmgl::CEffectEmitterSet* set : sets)
            set->Destroy();
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
        qmgl::CSafeResource::Release(manager);
    }
    qmgl::CEffectEmitterSet* Make(const std::vector<GpuEmitterSpec>& emitters)
    {
        records.push_back(BuildGpuEmitterSetRecord(emitters));
        const std::vector<uint8_t>& record = records.back();
        const uint8_t* position = record.data();
        auto* object = qmgl::CreateEffectObjectFromImage(&position, record.data() + record.size(), &rig.allocator,
                                                         &instance, nullptr);
        if (object == nullptr)
            return nullptr;
        sets.push_back(static_cast<qmgl::CEffectEmitterSet*>(object));
        return sets.back();
    }
    // Made and attached to the manager.
    qmgl::CEffectEmitterSet* Attached(const std::vector<GpuEmitterSpec>& emitters)
    {
        qmgl::CEffectEmitterSet* set = Make(emitters);
        EXPECT_NE(set, nullptr);
        if (set != nullptr) {
            EXPECT_TRUE(set->AttachToManager(manager));
        }
        return set;
    }

    devicetest::DeviceRig rig;
    qmgl::CGpuParticleManager* manager = nullptr;
    qmgl::CEffectInstance instance;
    std::vector<std::vector<uint8_t>> records;
    std::vector<qmgl::CEffectEmitterSet*> sets;
};

}  // namespace testsupport
