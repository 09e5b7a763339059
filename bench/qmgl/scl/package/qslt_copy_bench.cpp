// The texture list's pixel copy (rows of the file's row size into a
// surface of a given pitch) against one memcpy of the same bytes, with
// pitch = row size and with a wider pitch. 1024 rows of 4096 bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qmgl/scl/package/qslt_file_reader.h"

namespace {

constexpr uint32_t kRowSize = 4096;
constexpr uint32_t kRows = 1024;

void BM_QsltRowCopy(benchmark::State& state)
{
    const uint32_t pitch = kRowSize + static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> source(uint64_t{kRowSize} * kRows, 0x5A);
    std::vector<uint8_t> target(uint64_t{pitch} * kRows);
    for (auto _ : state) {
        if (!qmgl::scl::CopyQsltRows(target.data(), target.size(), pitch, source.data(), source.size(), kRowSize,
                                     kRows))
            std::abort();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_QsltRowCopy)->Arg(0)->Arg(256);

void BM_QsltRowCopyMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(uint64_t{kRowSize} * kRows, 0x5A);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_QsltRowCopyMemcpy);

}  // namespace
