// Compiled into each test program that links the engine: fails the test
// that leaves the engine-wide light-map parameter set behind with no
// settings object to own it.
//
// Such a set was made by a "LightMap" accessory (a shader loaded with no
// settings object alive) from that test's allocator, and nothing releases
// it: the next test's settings object would upload into memory that may
// belong to someone else by then. The listener forgets the pointer without
// touching the set, whose allocator may be gone already.
#include <gtest/gtest.h>

#include "qmgl/shader/accessory/light_map_accessory.h"

namespace {

class LightMapLeftoverListener final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (qmgl::CLightMapSettings::GetInstanceCount() != 0 || qmgl::CLightMapSettings::GetSharedSet() == nullptr)
            return;
        qmgl::CLightMapSettings::SetSharedSet(nullptr);
        ADD_FAILURE() << "the engine-wide light-map parameter set outlived this test with no settings object"
                         " to release it: load \"LightMap\" shaders on a devicetest::DeviceRig, or with a light-map"
                         " settings object alive";
    }
};

const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LightMapLeftoverListener);
    return true;
}();

}  // namespace
