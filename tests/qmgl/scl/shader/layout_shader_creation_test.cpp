// The layout shader's creation routine: at most four parameter sets in all,
// and with the check the file must have the asked pass.
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_file.h"
#include "support/shader/shader_file_writer.h"

namespace {

std::vector<uint8_t> LayoutFile(uint32_t passes)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.passCount = passes;
    spec.passes.assign(passes, {0, 0});
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

qmgl::scl::CLayoutShader* Make(shadertest::ShaderRig& rig, const std::vector<uint8_t>& bytes, uint32_t sets,
                               bool check, int32_t pass)
{
    std::vector<qmgl::CShaderParameterSet*> none(sets, nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, &rig.allocator, &rig.allocator);
    EXPECT_NE(file, nullptr);
    return qmgl::scl::CLayoutShader::Create(rig.Device(), file, sets, none.data(), &rig.allocator, check, pass,
                                            nullptr);
}

TEST(LayoutShaderCreate, SetCountAndPassCheck)
{
    struct Case {
        const char* what;
        uint32_t passes;
        uint32_t sets;
        bool check;
        int32_t pass;
        bool made;
    };
    const Case cases[] = {
        {"four sets", 2, 4, true, 1, true},
        {"five sets", 2, 5, true, 1, false},
        {"pass 1 of one", 1, 0, true, 1, false},
        {"pass 1 unchecked", 1, 0, false, 1, true},
        {"pass 1 of two", 2, 0, true, 1, true},
    };
    for (const Case& c : cases) {
        shadertest::ShaderRig rig;
        qmgl::scl::CLayoutShader* shader = Make(rig, LayoutFile(c.passes), c.sets, c.check, c.pass);
        EXPECT_EQ(shader != nullptr, c.made) << c.what;
        if (shader != nullptr)
            shader->ReleaseReference();
    }
}

}  // namespace
