#include "qmx/math/random.h"

#include <atomic>

#include "qmgl/core/math/trig.h"
#include "qmx/math/lcg.h"

namespace qmx::math {
namespace {

// The global generator's state. Threads hand it to each other through the
// compare-exchange in Advance; no other data depends on it, so relaxed
// ordering is enough.
std::atomic<uint32_t> g_state{1u};

// Advances the state by `steps` in one atomic update; returns the state it
// started from.
uint32_t Advance(int steps)
{
    uint32_t before = g_state.load(std::memory_order_relaxed);
    uint32_t after = 0;
    do {
        after = before;
        for (int i = 0; i < steps; ++i)
            after = Lcg::Step(after);
    } while (!g_state.compare_exchange_weak(before, after, std::memory_order_relaxed));
    return before;
}

// The four step values of one four-step draw, in step order.
void FourValues(uint32_t values[4])
{
    Lcg lcg{};
    lcg.state = Advance(4);
    for (int i = 0; i < 4; ++i)
        values[i] = lcg.Next();
}

float Unit(uint32_t value)
{
    return static_cast<float>(value) / Lcg::kMaximumValue;
}

float Signed(uint32_t value)
{
    return Unit(value) * 2.0f - 1.0f;
}

}  // namespace

void SetRandomSeed(int32_t seed)
{
    g_state.store(static_cast<uint32_t>(seed), std::memory_order_relaxed);
}

uint32_t GetRandomSeed()
{
    return g_state.load(std::memory_order_relaxed);
}

uint32_t RandomStep()
{
    return Lcg::Step(Advance(1));
}

float RandomFloat()
{
    return Unit(Lcg::ValueOf(RandomStep()));
}

float RandomSignedFloat()
{
    return Signed(Lcg::ValueOf(RandomStep()));
}

float RandomUnitFraction()
{
    return static_cast<float>(Lcg::ValueOf(RandomStep())) / Lcg::kValueCount;
}

Math::Vector4* RandomFloat4(Math::Vector4* out)
{
    uint32_t v[4];
    FourValues(v);
    *out = Math::Vector4{Unit(v[3]), Unit(v[2]), Unit(v[1]), Unit(v[0])};
    return out;
}

Math::Vector4* RandomSignedFloat4(Math::Vector4* out)
{
    uint32_t v[4];
    FourValues(v);
    *out = Math::Vector4{Signed(v[3]), Signed(v[2]), Signed(v[1]), Signed(v[0])};
    return out;
}

Math::Vector4* RandomAngles(Math::Vector4* out)
{
    RandomSignedFloat4(out);
    out->x *= Math::kPi;
    out->y *= Math::kPi;
    out->z *= Math::kPi;
    out->w *= 0.0f;
    return out;
}

}  // namespace qmx::math
