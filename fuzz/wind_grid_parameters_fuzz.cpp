// Fuzzes the wind grid's parameter block: the input is one block; the grid
// made from it (when small enough to step quickly) is stepped and sampled,
// so odd counts and sizes must neither index outside the arrays nor divide
// by zero.
//
// Seeds (tests/corpus/wind_grid_parameters/), each {int32 total size, int32 0}
// then the little-endian record: default.bin the whole 44-byte record (box
// 200, counts 5, viscosity 0.01, vorticity 0.5); tiny_counts.bin box sizes
// 0, -3 and 1e30 with counts 0, 1, 2; truncated.bin the first 17 bytes of
// default.bin with its size word unchanged; header_only.bin the header alone;
// cell_counts_product_wraps.bin, found by fuzzing, counts whose product
// wraps past 64 bits (the grid must refuse them, not splat into no cells).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_exact_heap_allocator.h"
#include "qmgl/cloth/wind_grid.h"

namespace {

// Grids beyond this many cells are read but not stepped, to keep runs fast.
constexpr uint64_t kSteppedCells = 4096;

volatile float g_windGridParametersSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::WindGridParameters parameters;
    if (!qmgl::ReadWindGridParameters(data, size, &parameters))
        return 0;
    const uint64_t cells = uint64_t{parameters.cellCount[0]} * parameters.cellCount[1] * parameters.cellCount[2];
    if (cells > kSteppedCells)
        return 0;
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CWindGrid* grid = qmgl::CWindGrid::CreateFromData(&allocator, parameters, nullptr);
    if (grid == nullptr)
        return 0;
    grid->SetActive(true);
    grid->AddSource(Math::Vector4{0, 0, 0, 1}, Math::Vector4{3.0f, 1.0f, -2.0f, 0});
    grid->Step(1.0f / 30.0f);
    const Math::Vector4 v = grid->Sample(Math::Vector4{1.0f, -2.0f, 0.5f, 1.0f});
    g_windGridParametersSink = v.x + v.y + v.z;
    grid->ReleaseReference();
    return 0;
}
