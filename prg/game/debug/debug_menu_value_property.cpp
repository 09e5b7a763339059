#include "game/debug/debug_menu_value_property.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "game/debug/debug_menu_value.h"

namespace Debug {
namespace {

template <class T>
struct Defaults;
template <>
struct Defaults<int32_t> {
    static constexpr int32_t kStep = 1;
    static constexpr int32_t kMinimum = INT32_MIN;
    static constexpr int32_t kMaximum = INT32_MAX;
    static constexpr bool kWraps = true;
};
template <>
struct Defaults<bool> {
    static constexpr bool kStep = true;
    static constexpr bool kMinimum = false;
    static constexpr bool kMaximum = true;
    static constexpr bool kWraps = true;
};
template <>
struct Defaults<float> {
    static constexpr float kStep = 1.0f;
    static constexpr float kMinimum = -FLT_MAX;
    static constexpr float kMaximum = FLT_MAX;
    static constexpr bool kWraps = false;
};

// The multiple of `step` nearest to `v`, halves away from 0: float values
// stay on the step grid.
float Snap(float v, float step)
{
    return std::round(v / step) * step;
}

// One step up (or, mirrored, down) for each type. Integer ranges are
// computed in 64 bits, so the full int32 range steps without overflow.
int32_t StepUp(int32_t value, int32_t step, int32_t minimum, int32_t maximum, bool wrap)
{
    if (minimum >= maximum)
        return maximum;
    const int64_t range = static_cast<int64_t>(maximum) - minimum;
    if (static_cast<int64_t>(step) < range && static_cast<int64_t>(value) <= static_cast<int64_t>(maximum) - step)
        return value + step;
    return wrap && value >= maximum ? minimum : maximum;
}

int32_t StepDown(int32_t value, int32_t step, int32_t minimum, int32_t maximum, bool wrap)
{
    if (minimum >= maximum)
        return minimum;
    const int64_t range = static_cast<int64_t>(maximum) - minimum;
    if (static_cast<int64_t>(step) < range && static_cast<int64_t>(value) >= static_cast<int64_t>(minimum) + step)
        return value - step;
    return wrap && value <= minimum ? maximum : minimum;
}

float StepUp(float value, float step, float minimum, float maximum, bool wrap)
{
    if (minimum >= maximum)
        return maximum;
    const bool roomy = maximum - minimum > step;
    if (roomy && value <= maximum - step)
        return Snap(value + step, step);
    if (!roomy && value < maximum)
        return maximum;
    return wrap && value >= maximum ? minimum : maximum;
}

float StepDown(float value, float step, float minimum, float maximum, bool wrap)
{
    if (minimum >= maximum)
        return minimum;
    const bool roomy = maximum - minimum > step;
    if (roomy && value >= minimum + step)
        return Snap(value - step, step);
    if (!roomy && value > minimum)
        return minimum;
    return wrap && value <= minimum ? maximum : minimum;
}

// A switch has two values: a step up from off turns it on, a step up from on
// goes around to off only when it wraps.
bool StepUp(bool value, bool /*step*/, bool minimum, bool maximum, bool wrap)
{
    return wrap && value == maximum ? minimum : maximum;
}

bool StepDown(bool value, bool /*step*/, bool minimum, bool maximum, bool wrap)
{
    return wrap && value == minimum ? maximum : minimum;
}

// Any difference, NaN against a number included.
bool Differs(int32_t a, int32_t b)
{
    return a != b;
}
bool Differs(bool a, bool b)
{
    return a != b;
}
bool Differs(float a, float b)
{
    return !(a == b);
}

// The step of `count` steps; an integer one too large for 32 bits is the
// largest, which fits no range and so goes to the end.
int32_t Times(int32_t step, int32_t count)
{
    const int64_t product = static_cast<int64_t>(step) * count;
    return product > INT32_MAX ? INT32_MAX : (product < INT32_MIN ? INT32_MIN : static_cast<int32_t>(product));
}
bool Times(bool step, int32_t /*count*/)
{
    return step;
}
float Times(float step, int32_t count)
{
    return step * static_cast<float>(count);
}

const char* Format(int32_t v)
{
    return FormatInt(v);
}
const char* Format(bool v)
{
    return v ? "ON" : "OFF";
}
const char* Format(float v)
{
    return FormatFloat(v);
}

template <class T>
class value_control_impl final : public debug_menu_detail::value_property_control {
public:
    explicit value_control_impl(DebugMenuValueProperty<T>* owner)
        : value_property_control(&owner->repeatCounter), property(owner)
    {
    }
    void Commit() override { property->Commit(); }
    void Reset() override { property->Reset(); }
    void Increment() override { property->Increment(); }
    void IncrementRepeat(int32_t count) override { property->IncrementRepeat(count); }
    void Decrement() override { property->Decrement(); }
    void DecrementRepeat(int32_t count) override { property->DecrementRepeat(count); }

private:
    DebugMenuValueProperty<T>* property;
};

}  // namespace

template <class T>
DebugMenuValueProperty<T>::DebugMenuValueProperty(const char* text, size_t length, T* bound)
    : DebugMenuItem(text, length)
{
    Bind(bound);
}

template <class T>
DebugMenuValueProperty<T>::~DebugMenuValueProperty()
{
    // The owner's pointer is cleared here instead of going stale with the page.
    if (m_keeper != nullptr && *m_keeper == this)
        *m_keeper = nullptr;
}

template <class T>
void DebugMenuValueProperty<T>::KeepPointerIn(DebugMenuValueProperty<T>** slot)
{
    m_keeper = slot;
    if (slot != nullptr)
        *slot = this;
}

template <class T>
void DebugMenuValueProperty<T>::Bind(T* bound)
{
    flags &= ~(kBound | kWrap);
    if (bound != nullptr) {
        flags |= kBound;
        variable = bound;
        value = *bound;
        initialValue = *bound;
    } else {
        variable = nullptr;
        own = T{};
        value = T{};
        initialValue = T{};
    }
    step = Defaults<T>::kStep;
    minimum = Defaults<T>::kMinimum;
    maximum = Defaults<T>::kMaximum;
    if (Defaults<T>::kWraps)
        flags |= kWrap;
    repeatCounter = 0;
}

template <class T>
void DebugMenuValueProperty<T>::HandleInput(const DebugMenuInput& input)
{
    if ((flags & kChangedOutside) != 0) {
        flags &= ~kChangedOutside;
        flags |= kEdited;
    } else {
        flags &= ~kEdited;
    }
    value_control_impl<T> control(this);
    if (AdjustValueInput(control, input))
        DebugMenuControl::HandleInput(input);
}

template <class T>
void DebugMenuValueProperty<T>::Draw(const char* format)
{
    PrintDebugMenuLine(format, label.c_str(), Format(value));
}

template <class T>
void DebugMenuValueProperty<T>::Refresh()
{
    if ((flags & kWatch) != 0)
        value = Variable();
}

template <class T>
void DebugMenuValueProperty<T>::SetValue(T v)
{
    value = v;
    if (Differs(Variable(), v)) {
        Variable() = v;
        flags |= kChangedOutside;
    }
}

template <class T>
void DebugMenuValueProperty<T>::SetValueSilently(T v)
{
    value = v;
    if (Differs(Variable(), v))
        Variable() = v;
}

template <class T>
void DebugMenuValueProperty<T>::Commit()
{
    if (Differs(Variable(), value)) {
        Variable() = value;
        flags |= kEdited;
    }
}

template <class T>
void DebugMenuValueProperty<T>::CommitUnlessWatching()
{
    if ((flags & kWatch) == 0)
        Commit();
}

template <class T>
void DebugMenuValueProperty<T>::Reset()
{
    if (Differs(value, initialValue)) {
        value = initialValue;
        CommitUnlessWatching();
    }
}

template <class T>
void DebugMenuValueProperty<T>::Increment()
{
    value = StepUp(value, step, minimum, maximum, (flags & kWrap) != 0);
    CommitUnlessWatching();
}

template <class T>
void DebugMenuValueProperty<T>::Decrement()
{
    value = StepDown(value, step, minimum, maximum, (flags & kWrap) != 0);
    CommitUnlessWatching();
}

template <class T>
void DebugMenuValueProperty<T>::IncrementRepeat(int32_t count)
{
    // A multiple step that does not fit goes to the end, never around it.
    value = StepUp(value, Times(step, count), minimum, maximum, false);
    CommitUnlessWatching();
}

template <class T>
void DebugMenuValueProperty<T>::DecrementRepeat(int32_t count)
{
    value = StepDown(value, Times(step, count), minimum, maximum, false);
    CommitUnlessWatching();
}

template class DebugMenuValueProperty<int32_t>;
template class DebugMenuValueProperty<float>;
template class DebugMenuValueProperty<bool>;

}  // namespace Debug
