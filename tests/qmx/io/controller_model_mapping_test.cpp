#include "qmx/io/controller_model_mapping.h"

#include <gtest/gtest.h>

namespace {

using host::pad::ControllerState;
using qmx::io::MapControllerModel;

constexpr int kUp = 21;
constexpr int kRight = 22;
constexpr int kDown = 23;
constexpr int kLeft = 24;

void UseModel(uint32_t model)
{
    host::pad::Guid product;
    product.data1 = model;
    qmx::io::SetCurrentController(host::pad::Guid{}, product);
}

ControllerState Map(uint32_t model, ControllerState state)
{
    UseModel(model);
    MapControllerModel(&state, -38, -37, 38, 39);
    return state;
}

// Raw buttons 0-15 carry distinct values, so each canonical button shows
// which raw button it came from.
uint8_t RawValue(int button)
{
    return static_cast<uint8_t>(0x40 + button);
}

ControllerState NumberedRaw()
{
    ControllerState raw;
    for (int b = 0; b < 16; ++b)
        raw.buttons[b] = RawValue(b);
    raw.pov[0] = 0xFFFFFFFFu;
    // Off centre, so the stick-driven direction pad stays out of the way.
    raw.z = 5;
    raw.rz = -7;
    raw.rx = 5;
    raw.ry = -7;
    return raw;
}

struct GroupCase {
    const char* group;
    uint32_t model;
    int sources[12];  // raw button behind canonical buttons 0-11; -1: not from a button
};

TEST(ControllerModelMapping, EachGroupReordersTheButtons)
{
    const GroupCase cases[] = {
        {"A (unlisted)", 0x12345678, {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 8, 9}},
        {"A (listed)", 0x00030E8F, {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 8, 9}},
        {"B", 0x0268054C, {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 9, 8}},
        {"B", 0x88880925, {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 9, 8}},
        {"C", 0x06676666, {3, 0, 2, 1, 6, 7, 4, 5, 11, 10, 8, 9}},
        {"D", 0x00090F0D, {0, 3, 1, 2, 4, 5, 6, 7, 10, 11, 8, 9}},
        {"D", 0xC216046D, {0, 3, 1, 2, 4, 5, 6, 7, 10, 11, 8, 9}},
        {"E", 0x100405B8, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}},
        {"F", 0xB0470583, {2, 3, 0, 1, 4, 5, 6, 7, 10, 11, 8, 9}},
        {"G", 0x00120E8F, {2, 3, 0, 1, 4, 6, 5, 7, 10, 11, 8, 9}},
        {"H", 0x30130D9D, {2, 3, 0, 1, 4, 6, 5, 7, 10, 11, 8, 9}},
        {"I", 0x333111FF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"J", 0xC00312BD, {3, 2, 1, 0, 6, 8, 7, 9, 10, 11, 4, 5}},
        {"K", 0x028E045E, {2, 3, 0, 1, 4, 5, -1, -1, 8, 9, 6, 7}},
        {"K", 0xC21D046D, {2, 3, 0, 1, 4, 5, -1, -1, 8, 9, 6, 7}},
    };
    for (const GroupCase& c : cases) {
        const ControllerState mapped = Map(c.model, NumberedRaw());
        for (int b = 0; b < 12; ++b) {
            const uint8_t expected = c.sources[b] >= 0 ? RawValue(c.sources[b]) : 0;
            EXPECT_EQ(mapped.buttons[b], expected) << "group " << c.group << ", button " << b;
        }
        const bool groupC = c.model == 0x06676666;
        EXPECT_EQ(mapped.buttons[kUp], groupC ? RawValue(12) : 0) << c.group;
        EXPECT_EQ(mapped.buttons[kRight], groupC ? RawValue(11) : 0) << c.group;
        EXPECT_EQ(mapped.buttons[kDown], groupC ? RawValue(14) : 0) << c.group;
        EXPECT_EQ(mapped.buttons[kLeft], groupC ? RawValue(15) : 0) << c.group;
    }
}

TEST(ControllerModelMapping, AxisRewritesOfGroupsKAndG)
{
    ControllerState raw;
    raw.pov[0] = 0xFFFFFFFFu;
    raw.z = 31;
    raw.rx = 10;
    raw.ry = -20;
    raw.rz = 99;
    ControllerState k = Map(0x02FF045E, raw);
    EXPECT_EQ(k.z, 10);
    EXPECT_EQ(k.rz, -20);
    EXPECT_EQ(k.rx, 0);
    EXPECT_EQ(k.ry, 0);
    EXPECT_NE(k.buttons[6], 0) << "z above 30: left trigger";
    EXPECT_EQ(k.buttons[7], 0);

    raw.z = -31;
    k = Map(0x028E045E, raw);
    EXPECT_EQ(k.buttons[6], 0);
    EXPECT_NE(k.buttons[7], 0) << "z below -30: right trigger";
    raw.z = 30;
    k = Map(0x028E045E, raw);
    EXPECT_EQ(k.buttons[6], 0);
    EXPECT_EQ(k.buttons[7], 0);

    raw.z = 3;
    raw.rz = 9;
    const ControllerState g = Map(0x00120E8F, raw);
    EXPECT_EQ(g.z, 9);
    EXPECT_EQ(g.rz, 3);
}

struct HatCase {
    uint32_t pov;
    bool up, right, down, left;
};

TEST(ControllerModelMapping, HatAddsDirectionButtons)
{
    const HatCase cases[] = {
        {0, true, false, false, false},      {4500, true, true, false, false},
        {9000, false, true, false, false},   {13500, false, true, true, false},
        {18000, false, false, true, false},  {22500, false, false, true, true},
        {27000, false, false, false, true},  {31500, true, false, false, true},
        {4501, false, false, false, false},  {0xFFFFFFFFu, false, false, false, false},
    };
    for (const HatCase& c : cases) {
        ControllerState raw;
        raw.pov[0] = c.pov;
        raw.z = 50;  // not a resting pair
        const ControllerState mapped = Map(0x12345678, raw);
        EXPECT_EQ(mapped.buttons[kUp] != 0, c.up) << c.pov;
        EXPECT_EQ(mapped.buttons[kRight] != 0, c.right) << c.pov;
        EXPECT_EQ(mapped.buttons[kDown] != 0, c.down) << c.pov;
        EXPECT_EQ(mapped.buttons[kLeft] != 0, c.left) << c.pov;
    }
    // The hat only adds: a direction already down stays down.
    ControllerState raw;
    raw.pov[0] = 9000;
    raw.buttons[kUp] = 0x80;
    const ControllerState mapped = Map(0x12345678, raw);
    EXPECT_NE(mapped.buttons[kUp], 0);
    EXPECT_NE(mapped.buttons[kRight], 0);
}

struct StickPadCase {
    const char* name;
    uint32_t model;
    int32_t z, rz, x, y;
    bool up, right, down, left;
};

TEST(ControllerModelMapping, SomeModelsDriveTheDirectionPadFromTheLeftStick)
{
    const StickPadCase cases[] = {
        {"up and right", 0x88880925, 0, 0, 2, -2, true, true, false, false},
        {"down and left", 0x00030E8F, 1, 1, -2, 2, false, false, true, true},
        {"pair at -1", 0xB0470583, -1, -1, 0, -5, true, false, false, false},
        {"within one of centre", 0x30130D9D, 0, 0, 1, -1, false, false, false, false},
        {"not a resting pair", 0x88880925, 0, 1, 2, -2, false, false, false, false},
        {"model without the rule", 0x0268054C, 0, 0, 2, -2, false, false, false, false},
    };
    for (const StickPadCase& c : cases) {
        ControllerState raw;
        raw.pov[0] = 0xFFFFFFFFu;
        raw.z = c.z;
        raw.rz = c.rz;
        raw.x = c.x;
        raw.y = c.y;
        const ControllerState mapped = Map(c.model, raw);
        EXPECT_EQ(mapped.buttons[kUp] != 0, c.up) << c.name;
        EXPECT_EQ(mapped.buttons[kRight] != 0, c.right) << c.name;
        EXPECT_EQ(mapped.buttons[kDown] != 0, c.down) << c.name;
        EXPECT_EQ(mapped.buttons[kLeft] != 0, c.left) << c.name;
    }
}

}  // namespace
