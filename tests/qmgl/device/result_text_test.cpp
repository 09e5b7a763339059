#include "qmgl/device/result_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device_test_rig.h"
#include "host/gpu/resource/state_object.h"

namespace {

using qmgl::FormatErrorText;

TEST(ResultText, EveryCodeHasItsText)
{
    const std::string unsupported = "The requested functionality is not supported by the device or the driver.";
    struct Case {
        uint32_t code;
        std::string text;
    } cases[] = {
        {0x087A0001u, "The target window or output has been occluded. The application should suspend rendering "
                      "operations if possible."},
        {0x087A0002u, "Target window is clipped."},
        {0x087A0004u, ""},
        {0x087A0005u, "No access to desktop."},
        {0x087A0006u, ""},
        {0x087A0007u, "Display mode has changed"},
        {0x087A0008u, "Display mode is changing"},
        {0x887A0003u, "The specified size of the destination buffer is too small to hold the requested data."},
        {0x887A0004u, "Unsupported."},
        {0x887A0005u, "Hardware device removed."},
        {0x887A0006u, "Device hung due to badly formed commands."},
        {0x887A0007u, "Device reset due to a badly formed commant."},
        {0x887A000Au, "Was still drawing."},
        {0x887A000Bu, unsupported},
        {0x887A000Cu, unsupported},
        {0x887A0020u, "An internal driver error occurred."},
        {0x887A0022u, unsupported},
        {0x887A0023u, "Remote desktop client disconnected."},
        {0x887A0024u, "Remote desktop client is out of memory."},
        {0x887C0001u, "There are too many unique state objects."},
        {0x887C0002u, "File not found"},
        {0x887C0003u, "Therea are too many unique view objects."},
        {0x887C0004u, "Deferred context requires Map-Discard usage pattern"},
        {0x087A0003u, "Unknown Error"},
        {0x00000000u, "Unknown Error"},
        {0x80004005u, "Unknown Error"},
    };
    char buffer[1024];
    for (const Case& c : cases) {
        const int32_t code = static_cast<int32_t>(c.code);
        EXPECT_EQ(FormatErrorText(code, buffer, sizeof(buffer)), buffer);
        EXPECT_EQ(std::string(buffer), c.text) << std::hex << c.code;
        EXPECT_EQ(std::string(qmgl::GetErrorText(code)), c.text) << std::hex << c.code;
    }
    // The three long texts only by their start and end.
    FormatErrorText(static_cast<int32_t>(0x887A0001u), buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer).rfind("The application has made an erroneous API call", 0), 0u);
    EXPECT_NE(std::string(buffer).find("further information."), std::string::npos);
    FormatErrorText(static_cast<int32_t>(0x887A0002u), buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer).rfind("The item requested was not found.", 0), 0u);
    FormatErrorText(static_cast<int32_t>(0x887A0021u), buffer, sizeof(buffer));
    EXPECT_NE(std::string(buffer).find("exclusive owenership."), std::string::npos);
}

TEST(ResultText, ShortBuffersAreCutAndTerminated)
{
    const int32_t code = static_cast<int32_t>(0x887A0005u);  // "Hardware device removed."
    struct Case {
        uint32_t size;
        std::string expected;
    } cases[] = {{1, ""}, {2, "H"}, {9, "Hardware"}, {25, "Hardware device removed."}, {26, "Hardware device removed."}};
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof(buffer));
        FormatErrorText(code, buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.expected) << c.size;
        // Nothing past the given size is touched.
        for (uint32_t index = c.size; index < sizeof(buffer); ++index)
            EXPECT_EQ(buffer[index], 'x') << c.size;
    }
    char untouched = 'x';
    EXPECT_EQ(FormatErrorText(code, &untouched, 0), &untouched);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(FormatErrorText(code, nullptr, 16), nullptr);
}

TEST(ResultText, DebugNamesReachTheObject)
{
    devicetest::DeviceRig rig;
    host::gpu::SamplerState* sampler = nullptr;
    ASSERT_EQ(rig.hostDevice->CreateSamplerState(host::gpu::SamplerDesc{}, &sampler), host::gpu::kOk);
    EXPECT_TRUE(qmgl::SetDebugObjectNameF(sampler, "DLFence[%d][%d]", 2, 7));
    EXPECT_EQ(sampler->GetDebugName(), "DLFence[2][7]");
    EXPECT_TRUE(qmgl::SetDebugObjectName(sampler, "Query[1].Begin"));
    EXPECT_EQ(sampler->GetDebugName(), "Query[1].Begin");
    EXPECT_FALSE(qmgl::SetDebugObjectName(nullptr, "x"));
    rig.hostDevice->Failures().Inject(host::gpu::Call::SetDebugName);
    EXPECT_FALSE(qmgl::SetDebugObjectName(sampler, "refused"));
    sampler->Release();
}

}  // namespace
