#include "qmx/system/cpu_information.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace qmx::system {
namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001u;
constexpr uint32_t kBrandFirstLeaf = 0x80000002u;
constexpr uint32_t kBrandLastLeaf = 0x80000004u;

// Published by CreateCpuInformation for readers on any thread; the release
// store hands over the filled record.
std::atomic<CpuInformation*> g_information{nullptr};

void CopyWord(char* out, uint32_t word)
{
    std::memcpy(out, &word, sizeof(word));
}

// Leaves first .. last, at most kMaximumLeavesPerRange of them.
std::vector<host::os::CpuidRegisters> CollectLeaves(CpuidFunction cpuid, uint32_t first, uint32_t last)
{
    std::vector<host::os::CpuidRegisters> leaves;
    if (last < first)
        return leaves;
    const uint64_t count = std::min<uint64_t>(uint64_t{last} - first + 1, kMaximumLeavesPerRange);
    leaves.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        leaves.push_back(cpuid(static_cast<uint32_t>(first + i), 0));
    return leaves;
}

}  // namespace

void FillCpuInformation(CpuInformation* info, CpuidFunction cpuid)
{
    *info = CpuInformation{};
    const host::os::CpuidRegisters leaf0 = cpuid(0, 0);
    info->highestStandardLeaf = static_cast<int32_t>(leaf0.eax);
    info->standardLeaves = CollectLeaves(cpuid, 0, leaf0.eax);

    CopyWord(info->vendor, leaf0.ebx);
    CopyWord(info->vendor + 4, leaf0.edx);
    CopyWord(info->vendor + 8, leaf0.ecx);
    info->isIntel = std::strcmp(info->vendor, "GenuineIntel") == 0;
    info->isAmd = !info->isIntel && std::strcmp(info->vendor, "AuthenticAMD") == 0;

    if (leaf0.eax >= 1) {
        const host::os::CpuidRegisters leaf1 = cpuid(1, 0);
        info->leaf1Ecx = leaf1.ecx;
        info->leaf1Edx = leaf1.edx;
    }
    if (leaf0.eax >= 7) {
        const host::os::CpuidRegisters leaf7 = cpuid(7, 0);
        info->leaf7Ebx = leaf7.ebx;
        info->leaf7Ecx = leaf7.ecx;
    }

    const uint32_t highestExtended = cpuid(kExtendedBase, 0).eax;
    info->highestExtendedLeaf = static_cast<int32_t>(highestExtended);
    info->extendedLeaves = CollectLeaves(cpuid, kExtendedBase, highestExtended);
    if (highestExtended > kExtendedBase) {
        const host::os::CpuidRegisters features = cpuid(kExtendedFeatureLeaf, 0);
        info->extendedLeaf1Ecx = features.ecx;
        info->extendedLeaf1Edx = features.edx;
    }
    if (highestExtended >= kBrandLastLeaf) {
        char* out = info->brand;
        for (uint32_t leaf = kBrandFirstLeaf; leaf <= kBrandLastLeaf; ++leaf) {
            const host::os::CpuidRegisters r = cpuid(leaf, 0);
            for (uint32_t word : {r.eax, r.ebx, r.ecx, r.edx}) {
                CopyWord(out, word);
                out += 4;
            }
        }
    }
}

void CreateCpuInformation()
{
    DestroyCpuInformation();
    CpuInformation* info = new (std::nothrow) CpuInformation();
    if (info == nullptr)
        return;
    FillCpuInformation(info, &host::os::Cpuid);
    g_information.store(info, std::memory_order_release);
}

void DestroyCpuInformation()
{
    delete g_information.exchange(nullptr, std::memory_order_acq_rel);
}

const CpuInformation* GetCpuInformation()
{
    return g_information.load(std::memory_order_acquire);
}

}  // namespace qmx::system
