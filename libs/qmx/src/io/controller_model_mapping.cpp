#include "qmx/io/controller_model_mapping.h"

#include <atomic>
#include <cstring>

#include "qmgl/core/input/joystick_device.h"

namespace qmx::io {
namespace {

// Opening thread -> polling thread: the model word of the newest controller.
std::atomic<uint32_t> g_currentModel{0};

// Raw trigger axis beyond this presses a trigger, for models that report
// both triggers on one axis.
constexpr int32_t kTriggerAxisThreshold = 30;
// The hat's value when centred.
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
// Canonical buttons written from the raw ones.
constexpr int kMappedButtons = 12;

enum class Group { A, B, C, D, E, F, G, H, I, J, K };

struct ModelGroup {
    uint32_t model;
    Group group;
};

constexpr ModelGroup kModels[] = {
    {0x0268054C, Group::B}, {0x88880925, Group::B}, {0x06676666, Group::C},
    {0x00090F0D, Group::D}, {0x004D0F0D, Group::D}, {0x05C4054C, Group::D},
    {0x09CC054C, Group::D}, {0xC216046D, Group::D}, {0x100405B8, Group::E},
    {0xB0470583, Group::F}, {0x00120E8F, Group::G}, {0x30130D9D, Group::H},
    {0x333111FF, Group::I}, {0xC00312BD, Group::J}, {0x028E045E, Group::K},
    {0x02FF045E, Group::K}, {0x11FF28DE, Group::K}, {0xC21D046D, Group::K},
};

// Raw button feeding each canonical button 0-11; -1: set apart (group K's triggers).
constexpr int8_t kSources[][kMappedButtons] = {
    /* A */ {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 8, 9},
    /* B */ {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 9, 8},
    /* C */ {3, 0, 2, 1, 6, 7, 4, 5, 11, 10, 8, 9},
    /* D */ {0, 3, 1, 2, 4, 5, 6, 7, 10, 11, 8, 9},
    /* E */ {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9},
    /* F */ {2, 3, 0, 1, 4, 5, 6, 7, 10, 11, 8, 9},
    /* G */ {2, 3, 0, 1, 4, 6, 5, 7, 10, 11, 8, 9},
    /* H */ {2, 3, 0, 1, 4, 6, 5, 7, 10, 11, 8, 9},
    /* I */ {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    /* J */ {3, 2, 1, 0, 6, 8, 7, 9, 10, 11, 4, 5},
    /* K */ {2, 3, 0, 1, 4, 5, -1, -1, 8, 9, 6, 7},
};

// Models whose hat stays centred while the direction pad drives the left stick.
constexpr uint32_t kStickDpadModels[] = {0x00030E8F, 0x06676666, 0x30130D9D, 0x88880925,
                                         0xB0470583};

Group GroupOf(uint32_t model)
{
    for (const ModelGroup& entry : kModels) {
        if (entry.model == model)
            return entry.group;
    }
    return Group::A;
}

bool UsesStickDpad(uint32_t model)
{
    for (uint32_t candidate : kStickDpadModels) {
        if (candidate == model)
            return true;
    }
    return false;
}

uint8_t Down(bool down)
{
    return down ? qmgl::kJoystickButtonDown : 0;
}

// Adds the direction-pad buttons the hat points at; never clears one.
void AddHat(host::pad::ControllerState* state)
{
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
    switch (state->pov[0]) {
    case 0: up = true; break;
    case 4500: up = right = true; break;
    case 9000: right = true; break;
    case 13500: right = down = true; break;
    case 18000: down = true; break;
    case 22500: down = left = true; break;
    case 27000: left = true; break;
    case 31500: left = up = true; break;
    default: return;
    }
    uint8_t* b = state->buttons;
    if (up)
        b[qmgl::kJoystickButtonDpadUp] = qmgl::kJoystickButtonDown;
    if (right)
        b[qmgl::kJoystickButtonDpadRight] = qmgl::kJoystickButtonDown;
    if (down)
        b[qmgl::kJoystickButtonDpadDown] = qmgl::kJoystickButtonDown;
    if (left)
        b[qmgl::kJoystickButtonDpadLeft] = qmgl::kJoystickButtonDown;
}

}  // namespace

void SetCurrentController(const host::pad::Guid& /*instance*/, const host::pad::Guid& product)
{
    g_currentModel.store(product.data1, std::memory_order_relaxed);
}

uint32_t GetCurrentControllerModel()
{
    return g_currentModel.load(std::memory_order_relaxed);
}

void MapControllerModel(host::pad::ControllerState* state, int32_t /*horizontalLow*/,
                        int32_t /*verticalLow*/, int32_t /*horizontalHigh*/,
                        int32_t /*verticalHigh*/)
{
    if (state == nullptr)
        return;
    const uint32_t model = GetCurrentControllerModel();
    const Group group = GroupOf(model);
    uint8_t raw[16];
    std::memcpy(raw, state->buttons, sizeof(raw));
    const int32_t rawZ = state->z;

    if (group == Group::K) {
        // Right stick on the rotation axes, both triggers on z.
        state->z = state->rx;
        state->rz = state->ry;
        state->rx = 0;
        state->ry = 0;
    } else if (group == Group::G) {
        const int32_t z = state->z;
        state->z = state->rz;
        state->rz = z;
    }

    const int8_t* sources = kSources[static_cast<int>(group)];
    for (int i = 0; i < kMappedButtons; ++i) {
        if (sources[i] >= 0)
            state->buttons[i] = raw[sources[i]];
    }
    if (group == Group::K) {
        state->buttons[6] = Down(rawZ > kTriggerAxisThreshold);
        state->buttons[7] = Down(rawZ < -kTriggerAxisThreshold);
    }
    if (group == Group::C) {
        state->buttons[qmgl::kJoystickButtonDpadUp] = raw[12];
        state->buttons[qmgl::kJoystickButtonDpadRight] = raw[11];
        state->buttons[qmgl::kJoystickButtonDpadDown] = raw[14];
        state->buttons[qmgl::kJoystickButtonDpadLeft] = raw[15];
    }
    AddHat(state);

    if (UsesStickDpad(model) && state->pov[0] == kHatCentred) {
        const bool restingPair = (state->z == 0 && state->rz == 0) ||
                                 (state->z == 1 && state->rz == 1) ||
                                 (state->z == -1 && state->rz == -1);
        if (restingPair) {
            state->buttons[qmgl::kJoystickButtonDpadUp] = Down(state->y < -1);
            state->buttons[qmgl::kJoystickButtonDpadRight] = Down(state->x > 1);
            state->buttons[qmgl::kJoystickButtonDpadDown] = Down(state->y > 1);
            state->buttons[qmgl::kJoystickButtonDpadLeft] = Down(state->x < -1);
        }
    }
}

}  // namespace qmx::io
