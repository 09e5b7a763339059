// A byte-built effect file holding one emitter set, loaded through the
// effect system into a handle and updated frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/file/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/effect_emitter_set.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/particle_emitter.h"
#include "qmgl/effect/particle_generator.h"
#include "support/effect_data_writer.h"
#include "support/effect_system_stand_ins.h"
#include "support/emitter_set_fixture.h"
#include "support/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

class EffectEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing registered by hand: the system's creation brings the set.
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
    }
    void TearDown() override
    {
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }

    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::ParticleTypeTableScope table;
    testsupport::RecordingAllocator allocator;
};

TEST_F(EffectEndToEndTest, SixtyUpdatesOfASixtiethGiveThirtyBirths)
{
    qmgl::CEffectSystemDesc desc;
    desc.particleWorkPoolSize = 1u << 18;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
    ASSERT_NE(system, nullptr);

    testsupport::EffectFileSpec spec;
    testsupport::EffectInstanceSpec instance;
    testsupport::EffectObjectSpec object;
    object.block = testsupport::BuildOneOfEachEmitterSetBlock();
    instance.objects.push_back(object);
    spec.instances.push_back(instance);
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectHandle* handle = system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(handle->GetInstanceCount(), 1u);
    qmgl::CEffectInstance* effect = handle->GetInstance(0);
    ASSERT_EQ(effect->GetObjectCount(), 1u);
    auto* set = dynamic_cast<qmgl::CEffectEmitterSet*>(effect->GetObject(0));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetEmitterCount(), 1u);
    // The generator's reset linked the emitter to its locator.
    EXPECT_NE(set->GetEmitter(0)->generatorLocatorOffset, 0);

    uint32_t previous = handle->CountParticles();
    EXPECT_EQ(previous, 0u);
    for (int frame = 0; frame < 60; ++frame) {
        effect->Update(1.0f / 60.0f);
        const uint32_t count = handle->CountParticles();
        EXPECT_EQ(count - previous, static_cast<uint32_t>(frame % 2)) << frame;
        previous = count;
    }
    EXPECT_EQ(previous, 30u);
    EXPECT_TRUE(set->IsAlive());

    handle->ReleaseReference();
    qmgl::CSafeResource::Release(system);
}

}  // namespace
