#include "graphics/postfx/post_effect_animations.h"

#include "qmx/math/random.h"

namespace Graphics {

float RandomInRange(float minimum, float maximum)
{
    if (!(maximum > minimum))
        return minimum;
    return minimum + (maximum - minimum) * qmx::math::RandomFloat();
}

void BaseAnimation::Advance(float step)
{
    elapsed += step;
    if (elapsed < interval)
        return;
    elapsed = 0.0f;
    interval = RandomInRange(intervalMin, intervalMax);
    OnInterval();
}

void NoiseIntervalAnimation::OnInterval()
{
    current = next;
    randomA = randomB = qmx::math::RandomFloat();
}

}  // namespace Graphics
