#include "qmx/system/cpu_information.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using host::os::CpuidRegisters;

std::string Vendor(const CpuidRegisters& leaf0)
{
    char text[12];
    std::memcpy(text, &leaf0.ebx, 4);
    std::memcpy(text + 4, &leaf0.edx, 4);
    std::memcpy(text + 8, &leaf0.ecx, 4);
    return std::string(text, 12);
}

TEST(CpuInformation, EqualsWhatCpuidReports)
{
    qmx::system::CreateCpuInformation();
    const qmx::system::CpuInformation* info = qmx::system::GetCpuInformation();
    ASSERT_NE(info, nullptr);

    const CpuidRegisters leaf0 = host::os::Cpuid(0);
    EXPECT_EQ(info->highestStandardLeaf, static_cast<int32_t>(leaf0.eax));
    EXPECT_EQ(std::string(info->vendor), Vendor(leaf0).c_str());
    EXPECT_EQ(info->isIntel, Vendor(leaf0) == "GenuineIntel");
    EXPECT_EQ(info->isAmd, Vendor(leaf0) == "AuthenticAMD");
    EXPECT_EQ(info->standardLeaves.size(),
              std::min<uint64_t>(uint64_t{leaf0.eax} + 1, qmx::system::kMaximumLeavesPerRange));
    if (leaf0.eax >= 1) {
        EXPECT_EQ(info->leaf1Ecx, host::os::Cpuid(1).ecx);
        EXPECT_EQ(info->leaf1Edx, host::os::Cpuid(1).edx);
    }
    if (leaf0.eax >= 7) {
        EXPECT_EQ(info->leaf7Ebx, host::os::Cpuid(7).ebx);
        EXPECT_EQ(info->leaf7Ecx, host::os::Cpuid(7).ecx);
    }
    const uint32_t highestExtended = host::os::Cpuid(0x80000000u).eax;
    EXPECT_EQ(info->highestExtendedLeaf, static_cast<int32_t>(highestExtended));
    if (highestExtended > 0x80000000u) {
        EXPECT_EQ(info->extendedLeaf1Ecx, host::os::Cpuid(0x80000001u).ecx);
    }
    if (highestExtended >= 0x80000004u) {
        char brand[49] = {};
        for (uint32_t i = 0; i < 3; ++i) {
            const CpuidRegisters r = host::os::Cpuid(0x80000002u + i);
            std::memcpy(brand + 16 * i, &r, 16);
        }
        EXPECT_STREQ(info->brand, brand);
    }

    qmx::system::DestroyCpuInformation();
    EXPECT_EQ(qmx::system::GetCpuInformation(), nullptr);
    qmx::system::DestroyCpuInformation();  // a second destroy finds nothing
    EXPECT_EQ(qmx::system::GetCpuInformation(), nullptr);
}

// A scripted processor: leaf 0 reports `highest` and the vendor; the highest
// extended leaf is `extended`; every other leaf answers its own number.
struct Script {
    static inline uint32_t highest = 0;
    static inline uint32_t extended = 0;
    static inline const char* vendor = "GenuineIntel";

    static CpuidRegisters Cpuid(uint32_t leaf, uint32_t)
    {
        CpuidRegisters r{leaf, leaf + 1, leaf + 2, leaf + 3};
        if (leaf == 0) {
            r.eax = highest;
            std::memcpy(&r.ebx, vendor, 4);
            std::memcpy(&r.edx, vendor + 4, 4);
            std::memcpy(&r.ecx, vendor + 8, 4);
        } else if (leaf == 0x80000000u) {
            r.eax = extended;
        } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
            const char* text = leaf == 0x80000002u   ? "Scripted Process"
                               : leaf == 0x80000003u ? "or Model 7 @ 1GH"
                                                     : "z               ";
            std::memcpy(&r, text, 16);
        }
        return r;
    }
};

TEST(CpuInformation, MissingLeavesLeaveTheirWordsZero)
{
    struct Case {
        uint32_t highest;
        uint32_t extended;
        const char* vendor;
        bool intel, amd;
        bool hasLeaf1, hasLeaf7, hasExtendedFeatures;
        const char* brand;
    };
    const Case cases[] = {
        {0, 0x80000000u, "GenuineIntel", true, false, false, false, false, ""},
        {1, 0x80000001u, "AuthenticAMD", false, true, true, false, true, ""},
        {7, 0x80000004u, "SomeOtherCPU", false, false, true, true, true,
         "Scripted Processor Model 7 @ 1GHz"},
        {3, 0x00000004u, "GenuineIntel", true, false, true, false, false, ""},  // no extended range
    };
    for (const Case& c : cases) {
        Script::highest = c.highest;
        Script::extended = c.extended;
        Script::vendor = c.vendor;
        qmx::system::CpuInformation info;
        qmx::system::FillCpuInformation(&info, &Script::Cpuid);
        EXPECT_STREQ(info.vendor, c.vendor);
        EXPECT_EQ(info.isIntel, c.intel) << c.vendor;
        EXPECT_EQ(info.isAmd, c.amd) << c.vendor;
        EXPECT_EQ(info.leaf1Ecx, c.hasLeaf1 ? 3u : 0u) << c.highest;
        EXPECT_EQ(info.leaf7Ebx, c.hasLeaf7 ? 8u : 0u) << c.highest;
        EXPECT_EQ(info.extendedLeaf1Edx, c.hasExtendedFeatures ? 0x80000004u : 0u) << c.extended;
        EXPECT_EQ(std::string(info.brand).substr(0, std::strlen(c.brand)), c.brand);
        if (c.brand[0] == '\0') {
            EXPECT_STREQ(info.brand, "");
        }
        EXPECT_EQ(info.standardLeaves.size(), c.highest + 1);
        EXPECT_EQ(info.extendedLeaves.size(), c.extended >= 0x80000000u ? c.extended - 0x80000000u + 1 : 0u);
    }
}

TEST(CpuInformation, AbsurdLeafCountsAreCapped)
{
    Script::highest = 0x7FFFFFFFu;
    Script::extended = 0xFFFFFFFFu;
    Script::vendor = "GenuineIntel";
    qmx::system::CpuInformation info;
    qmx::system::FillCpuInformation(&info, &Script::Cpuid);
    EXPECT_EQ(info.highestStandardLeaf, 0x7FFFFFFF);
    EXPECT_EQ(info.standardLeaves.size(), qmx::system::kMaximumLeavesPerRange);
    EXPECT_EQ(info.extendedLeaves.size(), qmx::system::kMaximumLeavesPerRange);
    EXPECT_EQ(info.standardLeaves[5].eax, 5u);
}

}  // namespace
