// Fuzzes the shader package view: the whole input is a package image. Every
// file the view hands out must lie inside the input (each byte is read, so
// one outside shows up under the sanitizers), and no file is handed out past
// the count or without its size.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "graphics/shader/shader_package_image.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Graphics::ShaderPackageView view(data, size);
    Check(view.GetFileCount() <= size / 4);
    uint64_t sum = 0;
    for (uint32_t i = 0; i <= view.GetFileCount(); ++i) {
        const uint8_t* file = nullptr;
        uint64_t bytes = 0;
        if (!view.GetFile(i, &file, &bytes))
            continue;
        Check(i < view.GetFileCount() && view.IsPresent(i) && bytes > 0);
        Check(file >= data && bytes <= size && static_cast<uint64_t>(file - data) <= size - bytes);
        fuzz::ReadAll(file, bytes);
        sum += bytes;
    }
    Check(sum < (uint64_t{1} << 63));
    return 0;
}
