// Building a layout from a package of 1,000 null panes, 300 curves and 50
// animations, against a copy of the package's bytes. Names of 20 characters
// fit the arena's pre-count; names of 21 show what the slack costs. The
// counters give the blocks the built layout holds from the allocator (the
// same for any pane count while names fit).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../../memcpy_reference.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "support/scl/qscl_writer.h"

namespace {

constexpr uint32_t kPanes = 1000;
constexpr uint32_t kCurves = 300;
constexpr uint32_t kAnimations = 50;

const std::vector<uint8_t>& Package(int64_t nameLength)
{
    static const std::vector<uint8_t> packages[2] = {
        testsupport::QsclSamplePackage(kPanes, kCurves, kAnimations, 20),
        testsupport::QsclSamplePackage(kPanes, kCurves, kAnimations, 21),
    };
    return packages[nameLength > 20 ? 1 : 0];
}

void BM_QsclBuild(benchmark::State& state)
{
    const std::vector<uint8_t>& package = Package(state.range(0));
    std::vector<uint8_t> memory(64u << 20);
    qmgl::CMemoryAllocator allocator;
    allocator.Initialize(memory.data(), memory.size(), 4, 4, 16);
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&allocator, &allocator);
    int32_t held = 0;
    for (auto _ : state) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(package.data(), 0, package.size());
        qmgl::scl::CQSCLFileReader reader(&allocator, &allocator, nullptr, holder);
        const int32_t before = allocator.GetAllocationCount();
        qmgl::scl::CLayout* layout = reader.Open(&stream, 0) ? reader.Build({}) : nullptr;
        reader.Close();
        if (layout == nullptr) {
            state.SkipWithError("the package did not build");
            break;
        }
        held = allocator.GetAllocationCount() - before;
        benchmark::DoNotOptimize(layout);
        layout->ReleaseReference();
    }
    state.counters["blocks"] = held;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(package.size()));
    qmgl::scl::CAllocatorHolder::Drop(holder);
    allocator.Finalize();
}
BENCHMARK(BM_QsclBuild)->Arg(20)->Arg(21)->Unit(benchmark::kMicrosecond);

void BM_QsclMemcpyOfThePackage(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, Package(state.range(0)));
}
BENCHMARK(BM_QsclMemcpyOfThePackage)->Arg(20)->Arg(21)->Unit(benchmark::kMicrosecond);

}  // namespace
