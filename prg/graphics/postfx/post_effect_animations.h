// Interval timers of the post-effect update objects: at the end of each
// interval (a random length between its minimum and maximum) OnInterval
// runs. Random numbers come from the one global generator.
//
// Thread rules: update thread only.
#pragma once

namespace Graphics {

class BaseAnimation {
public:
    BaseAnimation(float intervalMin, float intervalMax)
        : intervalMin(intervalMin), intervalMax(intervalMax), interval(intervalMin)
    {
    }
    virtual ~BaseAnimation() = default;

    // elapsed += step; at the interval's end a new interval and OnInterval.
    void Advance(float step);
    void SetIntervalRange(float minimum, float maximum)
    {
        intervalMin = minimum;
        intervalMax = maximum;
    }

    float intervalMin;
    float intervalMax;
    float interval;
    float elapsed = 0.0f;

protected:
    virtual void OnInterval() {}
};

// A random number in [minimum, maximum]; the minimum when the range is empty.
float RandomInRange(float minimum, float maximum);

// A scroll whose speed is drawn anew every interval.
class StepUVAnimation final : public BaseAnimation {
public:
    StepUVAnimation() : BaseAnimation(5.0f, 10.0f) {}
    float speedMin = 0.002f;
    float speedMax = 0.007f;
    float value = 0.0f;
    float speed = 0.0f;

protected:
    void OnInterval() override { speed = RandomInRange(speedMin, speedMax); }
};

// A value that moves from the previous target to a new one each interval.
class StepAnimation final : public BaseAnimation {
public:
    StepAnimation() : BaseAnimation(15.0f, 60.0f) {}
    float value = 0.0f;
    float target = 0.0f;
    float previous = 0.0f;
    float targetMin = 5.0f;
    float targetMax = 15.0f;

protected:
    void OnInterval() override
    {
        previous = target;
        target = RandomInRange(targetMin, targetMax);
    }
};

// The noise grain: the next value takes effect one interval later, and the
// random offsets are drawn anew.
class NoiseIntervalAnimation final : public BaseAnimation {
public:
    NoiseIntervalAnimation() : BaseAnimation(2.0f, 2.0f) {}
    float current = 0.0f;
    float next = 0.0f;
    float randomA = 0.0f;
    float randomB = 0.0f;

protected:
    void OnInterval() override;
};

}  // namespace Graphics
