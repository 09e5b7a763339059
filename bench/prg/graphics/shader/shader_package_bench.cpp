// Setting up shader packages: 120 synthetic ".gspk" images of four shader
// files each, turned into live shaders by the package resource (image
// checks, file reads, one shader block each, programs created), against a
// plain parse of the same images in the same run (the package view and
// the shader-file reader, nothing created). Each run counts the shaders it
// made or the files it read and fails on a shortfall. A separate counter
// shows the allocations one shader creation takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "../../../qmgl/device/device_bench_rig.h"
#include "../../../qmgl/script/counting_allocator.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/game_shader_creation.h"
#include "graphics/shader/shader_package_image.h"
#include "graphics/shader/shader_package_resource.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_tags.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace {

constexpr uint32_t kPackages = 120;
constexpr uint32_t kFilesPerPackage = 4;
using Package = Graphics::ShaderPackageResource<Graphics::ContactShadowShader>;

// Resources give their memory back to the arena they came from: here plain
// storage, destroyed and freed by hand.
struct DestroyInPlace {
    void operator()(Package* package) const
    {
        package->~Package();
        ::operator delete(static_cast<void*>(package));
    }
};
using OwnedPackage = std::unique_ptr<Package, DestroyInPlace>;

std::vector<uint8_t> ShaderFile(uint32_t n)
{
    testsupport::ShaderFileSpec spec;
    const uint32_t profiles[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
    for (int s = 0; s < 6; ++s)
        spec.profiles[s] = profiles[s];
    spec.programs[0] = {testsupport::ShaderContainerWriter(testsupport::ShaderKind::Vertex, 5, 0).Build()};
    spec.programs[1] = {testsupport::ShaderContainerWriter(testsupport::ShaderKind::Pixel, 5, 0).Build()};
    spec.passes = {{0, 0}};
    spec.name = "bench_shader_" + std::to_string(n);
    spec.contentVersion = 0x30303033;
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

std::vector<std::vector<uint8_t>> PackageImages()
{
    std::vector<std::vector<uint8_t>> images;
    for (uint32_t p = 0; p < kPackages; ++p) {
        testsupport::ShaderPackageSpec spec;
        for (uint32_t f = 0; f < kFilesPerPackage; ++f)
            spec.files.push_back(ShaderFile(p * kFilesPerPackage + f));
        images.push_back(testsupport::WriteShaderPackage(spec));
    }
    return images;
}

// Hands a package its image as the loader does once the whole file arrived.
uint8_t* CopyImage(qmgl::IMemoryAllocator& allocator, const std::vector<uint8_t>& bytes)
{
    auto* image = static_cast<uint8_t*>(allocator.AllocateAligned(bytes.size(), 16, &qmgl::kShaderTag));
    if (image != nullptr)
        std::memcpy(image, bytes.data(), bytes.size());
    return image;
}

void BM_ShaderPackageSetup(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    benchsupport::CountingAllocator allocator;
    const std::vector<std::vector<uint8_t>> images = PackageImages();
    std::vector<OwnedPackage> packages(kPackages);
    uint64_t bytes = 0;
    for (auto _ : state) {
        uint32_t made = 0;
        for (uint32_t p = 0; p < kPackages; ++p) {
            packages[p].reset(::new (::operator new(sizeof(Package))) Package("RES:/shader/bench.gspk", &allocator));
            Package& package = *packages[p];
            package.image = CopyImage(allocator, images[p]);
            package.imageAllocator = &allocator;
            package.size = images[p].size();
            package.readResult.store(System::kFileReadComplete);
            package.Build(rig.device);
            for (uint32_t f = 0; f < package.GetShaderCount(); ++f)
                made += package.GetShader(f) != nullptr ? 1 : 0;
            bytes += images[p].size();
        }
        if (made != kPackages * kFilesPerPackage) {
            state.SkipWithError("a package built fewer shaders than it holds");
            break;
        }
        for (OwnedPackage& package : packages)
            package.reset();
    }
    state.SetItemsProcessed(state.iterations() * kPackages);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ShaderPackageSetup)->Unit(benchmark::kMillisecond);

// What a user would write instead: read each image's table and each file
// with the shader-file reader, and create nothing.
void BM_ShaderPackagePlainParse(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    benchsupport::CountingAllocator allocator;
    const std::vector<std::vector<uint8_t>> images = PackageImages();
    uint64_t bytes = 0;
    for (auto _ : state) {
        uint32_t read = 0;
        for (uint32_t p = 0; p < kPackages; ++p) {
            uint8_t* image = CopyImage(allocator, images[p]);
            const Graphics::ShaderPackageView view(image, images[p].size());
            for (uint32_t f = 0; f < view.GetFileCount(); ++f) {
                const uint8_t* data = nullptr;
                uint64_t size = 0;
                if (!view.GetFile(f, &data, &size))
                    continue;
                qmgl::CByteArrayInputStream stream;
                stream.Open(data, 0, size);
                qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, &allocator, &allocator);
                if (file != nullptr && file->GetHeader().magic == qmgl::kShaderFileMagic)
                    ++read;
                if (file != nullptr)
                    file->ReleaseReference();
            }
            allocator.Free(image);
            bytes += images[p].size();
        }
        if (read != kPackages * kFilesPerPackage) {
            state.SkipWithError("a file did not parse");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackages);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ShaderPackagePlainParse)->Unit(benchmark::kMillisecond);

// The allocations of one shader creation from a loaded file (programs not
// created): the counter "allocations" must read 1.
void BM_CreateShaderAllocations(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    benchsupport::CountingAllocator allocator;
    const std::vector<uint8_t> bytes = ShaderFile(0);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, &allocator, &allocator);
    if (file == nullptr) {
        state.SkipWithError("the shader file did not load");
        return;
    }
    // A first creation makes the render context, which later ones share.
    file->AddReference();
    qmgl::CShader* first = Graphics::CreateGameShader<Graphics::ContactShadowShader>(rig.device, file, 0, nullptr,
                                                                                    &allocator, false, true, nullptr);
    int64_t allocations = 0;
    int64_t creations = 0;
    for (auto _ : state) {
        file->AddReference();
        const int64_t before = allocator.allocations;
        qmgl::CShader* shader = Graphics::CreateGameShader<Graphics::ContactShadowShader>(
            rig.device, file, 0, nullptr, &allocator, false, true, nullptr);
        allocations += allocator.allocations - before;
        ++creations;
        if (shader == nullptr) {
            state.SkipWithError("the shader was not created");
            break;
        }
        shader->ReleaseReference();
    }
    if (first != nullptr)
        first->ReleaseReference();
    file->ReleaseReference();
    state.counters["allocations"] = creations > 0 ? static_cast<double>(allocations) / static_cast<double>(creations) : 0;
}
BENCHMARK(BM_CreateShaderAllocations);

}  // namespace
