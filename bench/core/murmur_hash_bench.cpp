// MurmurHash2 throughput (a sanity figure): the engine's sign-extending form
// against the published form on the same names.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qmx/math/murmur_hash.h"

namespace {

// The published MurmurHash2, as the reference.
uint32_t PublishedMurmurHash2(const void* key, size_t length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    const unsigned char* data = static_cast<const unsigned char*>(key);
    while (length >= 4) {
        uint32_t k = 0;
        std::memcpy(&k, data, 4);
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        length -= 4;
    }
    switch (length) {
    case 3:
        h ^= data[2] << 16;
        [[fallthrough]];
    case 2:
        h ^= data[1] << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// Name-like strings of the given length.
std::vector<std::string> Names(size_t length)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> names(1024);
    for (std::string& name : names) {
        name.resize(length);
        for (char& c : name)
            c = static_cast<char>(letter(random));
    }
    return names;
}

void BM_MurmurHash2(benchmark::State& state)
{
    const std::vector<std::string> names = Names(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& name = names[i++ & 1023];
        benchmark::DoNotOptimize(qmx::math::MurmurHash2Name(name.data(), name.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_PublishedMurmurHash2(benchmark::State& state)
{
    const std::vector<std::string> names = Names(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& name = names[i++ & 1023];
        benchmark::DoNotOptimize(PublishedMurmurHash2(name.data(), name.size(), qmx::math::kMurmurHashSeed));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_MurmurHash2)->Arg(12)->Arg(4096);
BENCHMARK(BM_PublishedMurmurHash2)->Arg(12)->Arg(4096);

}  // namespace
