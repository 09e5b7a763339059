#include "qmsl/engine/cpu_features.h"

#include <atomic>

#include "qmsl/effects/level_scan.h"

namespace qmsl {
namespace {

std::atomic<qmx::system::CpuidFunction> g_source{nullptr};

// Feature bits of CPUID leaf 1 and extended leaf 1.
constexpr uint32_t kEdxMmx = 1u << 23;
constexpr uint32_t kEdxSse = 1u << 25;
constexpr uint32_t kEdxSse2 = 1u << 26;
constexpr uint32_t kEcxSse3 = 1u << 0;
constexpr uint32_t kExtendedEdx3DNow = 1u << 31;

}  // namespace

uint32_t ReadCpuFeatures()
{
    qmx::system::CpuidFunction source = g_source.load(std::memory_order_acquire);
    if (source == nullptr)
        source = &host::os::Cpuid;
    qmx::system::CpuInformation info;
    qmx::system::FillCpuInformation(&info, source);
    uint32_t features = 0;
    if (info.leaf1Edx & kEdxMmx)
        features |= kCpuMmx;
    if (info.extendedLeaf1Edx & kExtendedEdx3DNow)
        features |= kCpu3DNow;
    if (info.leaf1Edx & kEdxSse)
        features |= kCpuSse;
    if (info.leaf1Edx & kEdxSse2)
        features |= kCpuSse2;
    if (info.leaf1Ecx & kEcxSse3)
        features |= kCpuSse3;
    return features;
}

void SetCpuidSourceForTests(qmx::system::CpuidFunction source)
{
    g_source.store(source, std::memory_order_release);
}

}  // namespace qmsl
