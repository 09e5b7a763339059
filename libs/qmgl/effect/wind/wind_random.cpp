#include "qmgl/effect/wind/wind_random.h"

#include "qmgl/core/math/gradient_noise.h"
#include "qmx/math/lcg.h"

namespace qmgl {
namespace {

qmx::math::Lcg g_windRandom;
bool g_windRandomSeeded = false;

}  // namespace

void EnsureWindRandomSeeded()
{
    if (g_windRandomSeeded)
        return;
    g_windRandomSeeded = true;
    g_windRandom.state = kWindRandomSeed;
    BuildNoisePermutationSeeded(g_noisePermutation, kWindRandomSeed);
}

float DrawWindRandom()
{
    return g_windRandom.NextFloat();
}

qmx::math::Lcg& GetWindRandom()
{
    return g_windRandom;
}

void ResetWindRandomForTests()
{
    g_windRandomSeeded = false;
}

}  // namespace qmgl
