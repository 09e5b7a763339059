#include "qmgl/model/animation/g3a_blocks.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr double kG3APi = 3.14159265358979323846;

std::atomic<bool> g_useCosineTable{true};
std::atomic<bool> g_coefficientsOff{true};
std::atomic<bool> g_storedOffsets{true};
std::atomic<float*> g_cosineTable{nullptr};
std::atomic<IMemoryAllocator*> g_cosineTableAllocator{nullptr};

int32_t ClampToBlock(int64_t value, int32_t n)
{
    return value < 0 ? 0 : (value > n ? n : static_cast<int32_t>(value));
}

int32_t Truncate(float value, int32_t n)
{
    // Bounded before the conversion, so that no quality makes it undefined.
    if (!(value > 0.0f))
        return 0;
    return value >= float(n) ? n : static_cast<int32_t>(value);
}

}  // namespace

S_G3A_BLOCK_SPLIT G3ABlockSplit(int32_t n, float q)
{
    const float fn = static_cast<float>(n);
    S_G3A_BLOCK_SPLIT s{0, n, n, n};
    if (q <= 0.45f) {
        s.d = n - Truncate(2.0f * q * fn, n);
    } else if (q <= 0.65f) {
        s.d = Truncate(0.1f * fn, n);
        s.a = n - Truncate((q - 0.45f) * 4.0f * fn, n);
    } else if (q <= 0.8f) {
        s.d = Truncate(0.1f * fn, n);
        s.a = 2 * s.d;
        s.e = n - Truncate((q - 0.65f) * 4.0f * fn, n);
    } else if (q <= 0.921875f) {
        s.d = Truncate(0.05f * fn, n);
        s.a = s.d;
        s.e = Truncate((1.0f - q - 0.05f) * 4.0f * fn, n);
    } else {
        s.d = 0;
        s.a = 0;
        s.e = Truncate((1.0f - q) * 4.0f * fn, n);
    }
    s.d = ClampToBlock(s.d, n);
    s.a = ClampToBlock(s.a < s.d ? s.d : s.a, n);
    s.e = ClampToBlock(s.e < s.a ? s.a : s.e, n);
    return s;
}

uint32_t G3ABlockSize(int32_t n, int32_t c, float quality)
{
    const S_G3A_BLOCK_SPLIT s = G3ABlockSplit(n, quality);
    if (c <= 0)
        return 0;
    if (s.d >= c)
        return 4u * uint32_t(c);
    if (s.a >= c)
        return 2u * uint32_t(s.d) + 2u * uint32_t(c);
    return 2u * uint32_t(s.d) + uint32_t(s.a) + uint32_t(s.e < c ? s.e : c);
}

int32_t G3ABlockIndex(float seconds, int32_t n)
{
    if (n <= 0 || !(seconds > 0.0f))
        return 0;
    const double f = double{seconds} * kG3AFramesPerSecond + 0.1;
    return f >= 2147483647.0 ? 2147483647 / n : static_cast<int32_t>(f) / n;
}

int32_t G3ABlockPosition(float seconds, int32_t n)
{
    if (n <= 0 || !(seconds > 0.0f))
        return 0;
    const int32_t g = G3ABlockIndex(seconds, n);
    double p = double{seconds} * kG3AFramesPerSecond - double(n) * g;
    if (p < 0.0)
        p = 0.0;
    if (g >= 1 && p > double(n) * g - 1.0)
        p = double(n) * g - 1.0;
    const double frame = p + 0.1;
    return frame >= double(n - 1) ? n - 1 : static_cast<int32_t>(frame);
}

int32_t G3AChannelCount(int32_t type)
{
    static constexpr int32_t kCounts[9] = {0, 3, 4, 6, 7, 9, 10, 6, 7};
    return type >= 1 && type <= 8 ? kCounts[type] : 0;
}

int32_t G3AChannelKind(int32_t type, int32_t channel)
{
    const int32_t count = G3AChannelCount(type);
    if (channel < 0 || channel >= count)
        return -1;
    const bool scaled = type >= 5;
    const int32_t rotationLanes = type % 2 == 0 ? 4 : 3;
    if (scaled) {
        if (channel < 3)
            return 2;
        channel -= 3;
    }
    return channel < rotationLanes ? 1 : 0;
}

float G3AHalfToFloat(uint16_t bits)
{
    const uint32_t sign = static_cast<uint32_t>(bits >> 15) << 31;
    const uint32_t exponent = (bits >> 10) & 0x1F;
    const uint32_t mantissa = bits & 0x3FF;
    const uint32_t word = sign | (exponent != 0 ? (exponent + 112) << 23 : 0) | (mantissa << 13);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

float G3AQuarterToFloat(uint8_t bits)
{
    const uint32_t sign = uint32_t{uint32_t{bits} >> 7} << 31;
    const uint32_t exponent = (bits >> 2) & 0x1F;
    const uint32_t mantissa = bits & 0x3;
    const uint32_t word = sign | (exponent != 0 ? (exponent + 112) << 23 : 0) | (mantissa << 21);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

float DecodeG3ABlock(const uint8_t* data, int32_t count, float base, float quality, int32_t n, int32_t frame)
{
    if (count <= 0 || g_coefficientsOff.load(std::memory_order_relaxed))
        return base;
    const S_G3A_BLOCK_SPLIT split = G3ABlockSplit(n, quality);
    const float* table = g_useCosineTable.load(std::memory_order_relaxed)
                             ? g_cosineTable.load(std::memory_order_acquire)
                             : nullptr;
    // The table names the right cosine only when N divides its side.
    const bool tabled = table != nullptr && n <= kG3ACosineTableSide && kG3ACosineTableSide % n == 0;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        float x = 0.0f;
        if (i < split.d) {
            std::memcpy(&x, data + 4 * i, 4);
        } else if (i < split.a) {
            uint16_t h;
            std::memcpy(&h, data + 4 * split.d + 2 * (i - split.d), 2);
            x = G3AHalfToFloat(h);
        } else if (i < split.e) {
            x = G3AQuarterToFloat(data[4 * split.d + 2 * (split.a - split.d) + (i - split.a)]);
        }
        if (i == 0) {
            sum += x * 0.5f;
            continue;
        }
        const float cosine =
            tabled ? table[(kG3ACosineTableSide / n) * (i + n * frame)]
                   : static_cast<float>(std::cos(kG3APi * i * (frame + 0.5) / n));
        sum += x * cosine;
    }
    return base + sum / (static_cast<float>(n) * 0.5f);
}

void SetG3ACosineTableUse(bool on) { g_useCosineTable.store(on, std::memory_order_relaxed); }
void SetG3ACoefficientsOff(bool on) { g_coefficientsOff.store(on, std::memory_order_relaxed); }
void SetG3AStoredOffsets(bool on) { g_storedOffsets.store(on, std::memory_order_relaxed); }
bool GetG3AStoredOffsets() { return g_storedOffsets.load(std::memory_order_relaxed); }

void ResetG3ASwitches()
{
    SetG3ACosineTableUse(true);
    SetG3ACoefficientsOff(true);
    SetG3AStoredOffsets(true);
    ReleaseG3ACosineTable(g_cosineTableAllocator.load());
}

bool BuildG3ACosineTable(IMemoryAllocator* allocator)
{
    if (allocator == nullptr || g_cosineTable.load() != nullptr)
        return false;
    const S_ALLOCATION_TAG tag{7, 0};
    auto* table = static_cast<float*>(
        allocator->Allocate(sizeof(float) * kG3ACosineTableSide * kG3ACosineTableSide, &tag));
    if (table == nullptr)
        return false;
    for (int32_t row = 0; row < kG3ACosineTableSide; ++row)
        for (int32_t column = 0; column < kG3ACosineTableSide; ++column)
            table[row * kG3ACosineTableSide + column] =
                static_cast<float>(std::cos((row + 0.5) * kG3APi * column / kG3ACosineTableSide));
    g_cosineTableAllocator.store(allocator);
    g_cosineTable.store(table, std::memory_order_release);
    return true;
}

void ReleaseG3ACosineTable(IMemoryAllocator* allocator)
{
    float* table = g_cosineTable.exchange(nullptr);
    if (table != nullptr && allocator != nullptr)
        allocator->Free(table);
    g_cosineTableAllocator.store(nullptr);
}

}  // namespace qmgl
