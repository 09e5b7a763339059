// Fuzzes the TGA reader: the whole input is an image file. Images of a
// modest size are decoded into a buffer of their size and, when small,
// loaded into a texture on the GPU stand-in; larger ones must be refused
// when offered a destination that is too small.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/package/tga_texture.h"

namespace {

using fuzz::Check;

constexpr uint64_t kMaxDecodedPixels = 1u << 20;
constexpr int32_t kMaxTextureSide = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::scl::CTGALoader loader(&stream, nullptr);
    if (!loader.ReadHeader())
        return 0;
    const uint64_t width = static_cast<uint64_t>(loader.GetWidth());
    const uint64_t height = static_cast<uint64_t>(loader.GetHeight());
    if (width * height > kMaxDecodedPixels) {
        uint8_t small[64];
        Check(!loader.ReadPixels(small, sizeof(small), static_cast<uint32_t>(width * 4), 0));
        return 0;
    }
    std::vector<uint8_t> pixels(width * height * 4);
    loader.ReadPixels(pixels.data(), pixels.size(), static_cast<uint32_t>(width * 4),
                      static_cast<int32_t>(data[size - 1] % 3));
    if (loader.GetWidth() <= kMaxTextureSide && loader.GetHeight() <= kMaxTextureSide) {
        stream.Open(data, 0, size);
        qmgl::CTexture* texture = qmgl::scl::LoadTGATexture(rig.device, &stream, nullptr);
        if (texture != nullptr) {
            Check(texture->Record().width == width && texture->Record().height == height);
            texture->ReleaseReference();
        }
    }
    return 0;
}
