// Collision files for the stage tests: one sphere node, to which a test
// adds its flag sets, names and entries (names in sorted order).
#pragma once
#include "support/collision/collision_writer.h"

namespace stagetest {

inline testsupport::CollisionFileSpec OneSphereCollisionFile(float radius)
{
    testsupport::CollisionDataSpec sphere;
    sphere.kinds = {1};
    sphere.records = {testsupport::SphereRecord(Math::Vector4{0, 0, 0, 0}, radius)};
    testsupport::CollisionFileSpec file;
    testsupport::CollisionNodeSpec node;
    node.shape = testsupport::CollisionDataImage(sphere);
    file.nodes = {node};
    return file;
}

}  // namespace stagetest
