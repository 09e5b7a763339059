// Event boxes and cylinders built from their story data records, and the
// point tests of both shapes in one table.
#include "game/story/area/event_shapes.h"

#include <gtest/gtest.h>

#include "qmgl/core/math/trig.h"
#include "support/byte_writer.h"

namespace {

using Game::Story::EventBox;
using Game::Story::EventCylinder;

EventBox BoxRecord(uint32_t id, const float (&corner)[3], const float (&size)[3], const float (&rotation)[3])
{
    testsupport::ByteWriter w;
    w.U32(id).U32(id + 1);
    for (float v : corner)
        w.F32(v);
    for (float v : size)
        w.F32(v);
    for (float v : rotation)
        w.F32(v);
    w.U32(0xFFFFFFFFu);
    EXPECT_EQ(w.Size(), Game::Story::kBoxRecordSize);
    EventBox box;
    box.shape.centred = true;  // the build clears it
    Game::Story::BuildBox(box, w.Data());
    return box;
}

EventCylinder CylinderRecord(float radius, float height, float yaw, float sector)
{
    testsupport::ByteWriter w;
    w.U32(5).U32(6).F32(10.0f).F32(5.0f).F32(20.0f).F32(radius).F32(height).F32(yaw).F32(sector);
    EXPECT_EQ(w.Size(), Game::Story::kCylinderRecordSize);
    EventCylinder cylinder;
    Game::Story::BuildCylinder(cylinder, w.Data());
    return cylinder;
}

TEST(EventShapesTest, RecordsCarryTheirIdValueAndShape)
{
    const EventBox box = BoxRecord(7, {1, 2, 3}, {4, 5, 6}, {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(box.id, 7u);
    EXPECT_EQ(box.value, 8u);
    EXPECT_FALSE(box.shape.centred);
    EXPECT_EQ(box.shape.position.x, 1.0f);
    EXPECT_EQ(box.shape.position.w, 1.0f);
    EXPECT_EQ(box.shape.size.y, 5.0f);
    EXPECT_EQ(box.shape.size.w, 0.0f);
    EXPECT_EQ(box.shape.rotation.z, 0.3f);
    EXPECT_EQ(box.shape.rotation.w, 0.0f);
    const EventCylinder cylinder = CylinderRecord(3, 4, 0.5f, 1.25f);
    EXPECT_EQ(cylinder.id, 5u);
    EXPECT_EQ(cylinder.value, 6u);
    EXPECT_EQ(cylinder.shape.base.z, 20.0f);
    EXPECT_EQ(cylinder.shape.base.w, 1.0f);
    EXPECT_EQ(cylinder.shape.radius, 3.0f);
    EXPECT_EQ(cylinder.shape.height, 4.0f);
    EXPECT_EQ(cylinder.shape.yaw, 0.5f);
    EXPECT_EQ(cylinder.shape.sectorAngle, 1.25f);
}

TEST(EventShapesTest, PointTestsOfBothShapes)
{
    const float pi = Math::kPi;
    const EventBox cube = BoxRecord(1, {0, 0, 0}, {100, 100, 100}, {0, 0, 0});
    const EventBox flat = BoxRecord(2, {0, 0, 0}, {10, 0, 10}, {0, 0, 0});
    // A quarter turn about y takes local +x to world -z and local +z to +x.
    const EventBox turned = BoxRecord(3, {0, 0, 0}, {10, 2, 2}, {0, pi * 0.5f, 0});
    EventBox turnedCentred = turned;
    turnedCentred.shape.InitBox(turned.shape.position, turned.shape.size, turned.shape.rotation, true);
    const EventCylinder half = CylinderRecord(100, 50, 0, pi);
    const EventCylinder flatCylinder = CylinderRecord(100, 0, 0, 0);
    const Math::Matrix44 parent{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}}};
    // Bounds on the flat axis: min 0 - 0.0011920929 widened by the same
    // again, max 0 + 0.0011920929; points 1e-4 either side of each.
    constexpr float kLow = -0.0023841858f;
    constexpr float kHigh = 0.0011920929f;
    constexpr float kStep = 0.0001f;
    struct Case {
        const char* name;
        const EventBox* box;  // else the cylinder
        const EventCylinder* cylinder;
        Math::Vector4 point;
        const Math::Matrix44* parent;
        bool inside;
    };
    const Case cases[] = {
        {"cube centre", &cube, nullptr, {50, 50, 50, 1}, nullptr, true},
        {"cube near two faces", &cube, nullptr, {0.001f, 99.999f, 50, 1}, nullptr, true},
        {"cube just outside", &cube, nullptr, {-0.01f, 50, 50, 1}, nullptr, false},
        {"flat inside the low bound", &flat, nullptr, {5, kLow + kStep, 5, 1}, nullptr, true},
        {"flat outside the low bound", &flat, nullptr, {5, kLow - kStep, 5, 1}, nullptr, false},
        {"flat inside the high bound", &flat, nullptr, {5, kHigh - kStep, 5, 1}, nullptr, true},
        {"flat outside the high bound", &flat, nullptr, {5, kHigh + kStep, 5, 1}, nullptr, false},
        {"turned about the corner: swung to -z", &turned, nullptr, {1, 1, -5, 1}, nullptr, true},
        {"turned about the corner: not where it lay", &turned, nullptr, {5, 1, 1, 1}, nullptr, false},
        {"turned about the centre: the centre stays", &turnedCentred, nullptr, {5, 1, 1, 1}, nullptr, true},
        {"turned about the centre: across", &turnedCentred, nullptr, {5, 1, 5, 1}, nullptr, true},
        {"turned about the centre: no longer along x", &turnedCentred, nullptr, {9, 1, 1, 1}, nullptr, false},
        {"half sector: in front", nullptr, &half, {10, 30, 60, 1}, nullptr, true},
        {"half sector: beside, just in front", nullptr, &half, {60, 30, 20.01f, 1}, nullptr, true},
        {"half sector: behind", nullptr, &half, {10, 30, -10, 1}, nullptr, false},
        {"half sector: on the axis", nullptr, &half, {10, 40, 20, 1}, nullptr, true},
        {"height 0: on the base", nullptr, &flatCylinder, {10, 5, 20, 1}, nullptr, false},
        {"parent moves the box", &cube, nullptr, {1050, 50, 50, 1}, &parent, true},
        {"parent moves the box away", &cube, nullptr, {50, 50, 50, 1}, &parent, false},
        {"parent moves the cylinder", nullptr, &half, {1010, 30, 60, 1}, &parent, true},
        {"parent moves the cylinder away", nullptr, &half, {10, 30, 60, 1}, &parent, false},
    };
    for (const Case& c : cases) {
        const bool inside = c.box != nullptr ? c.box->shape.Contains(c.point, c.parent)
                                             : c.cylinder->shape.Contains(c.point, c.parent);
        EXPECT_EQ(inside, c.inside) << c.name;
        if (c.parent == nullptr) {
            const bool record = c.box != nullptr ? Game::Story::BoxContains(*c.box, c.point)
                                                 : Game::Story::CylinderContains(*c.cylinder, c.point);
            EXPECT_EQ(record, c.inside) << c.name << " (record test)";
        }
    }
}

}  // namespace
