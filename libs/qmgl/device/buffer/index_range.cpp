// Smallest and largest index of an index buffer. The vector forms run 8
// (16-bit) or 4 (32-bit) lanes of unsigned minimum and maximum and finish the
// tail with the plain loop; they need SSE4.1 and fall back without it.
#include <cstdint>

#include "qmgl/device/buffer/buffers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QM_INDEX_RANGE_SSE 1
#endif

namespace qmgl {

namespace {

template <class T>
void ScanPlain(const T* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum)
{
    uint32_t low = 0xFFFFFFFFu;
    uint32_t high = 0;
    for (uint64_t i = 0; i < count; ++i) {
        low = indices[i] < low ? indices[i] : low;
        high = indices[i] > high ? indices[i] : high;
    }
    *minimum = low;
    *maximum = high;
}

// Folds the vector lanes into the tail's range.
template <class T, int Lanes>
void FoldLanes(const T (&low)[Lanes], const T (&high)[Lanes], uint32_t* minimum, uint32_t* maximum)
{
    for (int lane = 0; lane < Lanes; ++lane) {
        *minimum = low[lane] < *minimum ? low[lane] : *minimum;
        *maximum = high[lane] > *maximum ? high[lane] : *maximum;
    }
}

}  // namespace

void GetIndexRange16Plain(const uint16_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum)
{
    ScanPlain(indices, count, minimum, maximum);
}

void GetIndexRange32Plain(const uint32_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum)
{
    ScanPlain(indices, count, minimum, maximum);
}

#if QM_INDEX_RANGE_SSE
namespace {

bool HasSse41()
{
    static const bool has = __builtin_cpu_supports("sse4.1") != 0;
    return has;
}

__attribute__((target("sse4.1"))) void Range16Sse(const uint16_t* indices, uint64_t count, uint32_t* minimum,
                                                   uint32_t* maximum)
{
    __m128i low = _mm_set1_epi16(-1);
    __m128i high = _mm_setzero_si128();
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        low = _mm_min_epu16(low, lanes);
        high = _mm_max_epu16(high, lanes);
    }
    alignas(16) uint16_t lowLanes[8];
    alignas(16) uint16_t highLanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lowLanes), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(highLanes), high);
    ScanPlain(indices + i, count - i, minimum, maximum);
    // With no full block the lanes hold their 16-bit start values, which
    // must not count as indices.
    if (i != 0)
        FoldLanes(lowLanes, highLanes, minimum, maximum);
}

__attribute__((target("sse4.1"))) void Range32Sse(const uint32_t* indices, uint64_t count, uint32_t* minimum,
                                                   uint32_t* maximum)
{
    __m128i low = _mm_set1_epi32(-1);
    __m128i high = _mm_setzero_si128();
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        low = _mm_min_epu32(low, lanes);
        high = _mm_max_epu32(high, lanes);
    }
    alignas(16) uint32_t lowLanes[4];
    alignas(16) uint32_t highLanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lowLanes), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(highLanes), high);
    ScanPlain(indices + i, count - i, minimum, maximum);
    FoldLanes(lowLanes, highLanes, minimum, maximum);
}

}  // namespace
#endif

void GetIndexRange16(const uint16_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum)
{
#if QM_INDEX_RANGE_SSE
    if (HasSse41()) {
        Range16Sse(indices, count, minimum, maximum);
        return;
    }
#endif
    GetIndexRange16Plain(indices, count, minimum, maximum);
}

void GetIndexRange32(const uint32_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum)
{
#if QM_INDEX_RANGE_SSE
    if (HasSse41()) {
        Range32Sse(indices, count, minimum, maximum);
        return;
    }
#endif
    GetIndexRange32Plain(indices, count, minimum, maximum);
}

}  // namespace qmgl
