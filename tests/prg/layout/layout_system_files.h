// The smallest files the layout system's start-up reads: a layout shader
// file of two passes (packed into the shader package) and a font of three
// glyphs.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "support/scl/n1g_writer.h"
#include "support/shader/shader_file_writer.h"

namespace layouttest {

inline std::vector<uint8_t> LayoutShaderFile()
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.passCount = 2;
    spec.passes.assign(2, {0, 0});
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

inline std::vector<uint8_t> LayoutFontFile()
{
    return testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(u"abc", 8, 16, 10)).Build();
}

}  // namespace layouttest
