#include "system/fade_timer.h"

#include <algorithm>
#include <cmath>

namespace System {

float FadeTimer::GetWeight() const
{
    float fadeIn = 1.0f;
    if (fadeInRemaining > 0.0f)
        fadeIn = std::max(1.0f - fadeInRemaining / fadeInLength, 0.0f);

    float fadeOut = 0.0f;
    if (fadeOutRemaining > 0.0f)
        fadeOut = std::min(fadeOutRemaining / std::fabs(fadeOutLength), 1.0f);
    else
        fadeOut = fadeOutRemaining > kNoFadeOut ? 0.0f : 1.0f;

    return fadeOutLength < 0.0f ? std::max(fadeIn, fadeOut) : std::min(fadeIn, fadeOut);
}

void FadeTimer::StartFadeIn(float length, float elapsed)
{
    length = std::max(length, 0.0f);
    fadeInLength = length;
    fadeInRemaining = std::max(length - elapsed, 0.0f);
    if (fadeOutRemaining <= 0.0f)
        fadeOutRemaining = kNoFadeOut;
    else if (fadeOutLength > 0.0f)
        fadeOutLength = -fadeOutLength;  // reversal: the larger weight wins
}

void FadeTimer::StartFadeOut(float length, float elapsed)
{
    length = std::max(length, 0.0f);
    fadeOutLength = length;
    fadeOutRemaining = std::max(length - elapsed, 0.0f);
}

void FadeTimer::Update(float dt)
{
    if (fadeInRemaining > 0.0f)
        fadeInRemaining = std::max(fadeInRemaining - dt, 0.0f);
    if (fadeOutRemaining > 0.0f)
        fadeOutRemaining = std::max(fadeOutRemaining - dt, 0.0f);
}

}  // namespace System
