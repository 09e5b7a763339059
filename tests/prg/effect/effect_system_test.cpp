#include "effect/effect_system.h"

#include <gtest/gtest.h>

#include <mutex>

#include "system/singleton_ptr.h"
#include "qmgl/effect/effect_system.h"
#include "support/device/counting_model_device.h"

namespace {

// The system's and the mutex's holders are linked into the invalidation
// list from the start: invalidating the singletons lets the system go and
// destroys the mutex, which the next use builds again.
TEST(EffectSystemHolderTest, TheInvalidationReleasesTheSystemAndTheMutex)
{
    testsupport::CountingModelDevice rig;
    qmgl::CEffectSystemDesc desc;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(rig.device, &desc, nullptr);
    ASSERT_NE(system, nullptr);
    Effect::SetEffectSystem(system);
    qmgl::CSafeResource::Release(system);  // the holder keeps the only reference
    ASSERT_EQ(Effect::GetEffectSystem(), system);
    Effect::GetEffectMutex().lock();
    Effect::GetEffectMutex().unlock();
    ASSERT_NE(System::SingletonPtr<std::mutex>::Holder().Peek(), nullptr);

    System::InvalidateAllSingletons();
    EXPECT_EQ(Effect::GetEffectSystem(), nullptr);
    EXPECT_EQ(qmgl::CEffectSystem::GetLiveCount(), 0);
    EXPECT_EQ(System::SingletonPtr<std::mutex>::Holder().Peek(), nullptr);
    std::lock_guard<std::mutex> again(Effect::GetEffectMutex());
    EXPECT_NE(System::SingletonPtr<std::mutex>::Holder().Peek(), nullptr);
}

}  // namespace
