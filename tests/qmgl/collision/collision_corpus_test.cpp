// The seeds of the collision shape fuzz target are made by the writers
// here: this test checks that the files in tests/corpus/collision_shape are
// what the writers make, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/collision/collision_writer.h"
#include "support/seed_corpus.h"

namespace {

using Math::Vector4;

testsupport::NamedBytes CollisionCorpusSeeds()
{
    testsupport::NamedBytes seeds;
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (int i = 0; i < 5 * 4; ++i) {
        heights.push_back(0.25f * static_cast<float>((i * 7) % 5));
        flags.push_back(static_cast<uint8_t>(i % 3));
    }
    seeds.emplace_back("height_map_4x3", testsupport::HeightMapImage(testsupport::HeightMapFromHeights(4, 3, 1.5f, heights, flags)));
    testsupport::HeightMapSpec flat;
    flat.minHeight = flat.maxHeight = 2.0f;
    seeds.emplace_back("height_map_flat_one_cell", testsupport::HeightMapImage(flat));

    testsupport::MeshSpec mesh;
    for (int i = 0; i < 10; ++i)
        mesh.vertices.push_back(Vector4{static_cast<float>(i / 2), 0.1f * static_cast<float>(i % 3), static_cast<float>(i % 2), 0});
    for (int i = 0; i < 8; ++i)
        mesh.triangles.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
    testsupport::BuildMeshTree(&mesh, 2, 2);
    seeds.emplace_back("mesh_binary_tree", testsupport::MeshBlock(mesh));
    testsupport::BuildMeshTree(&mesh, 1, 8);
    seeds.emplace_back("mesh_wide_tree", testsupport::MeshBlock(mesh));

    testsupport::PolyhedronSpec cube = testsupport::CubePolyhedron(0.5f);
    seeds.emplace_back("polyhedron_cube", testsupport::PolyhedronBlock(cube));
    testsupport::PolyhedronSpec ico = testsupport::IcosahedronPolyhedron();
    ico.computeOctants = true;
    seeds.emplace_back("polyhedron_icosahedron_octants", testsupport::PolyhedronBlock(ico));
    // One refused block of each kind, so that the checks are fuzzed too.
    seeds.emplace_back("refused_height_map", testsupport::HostileHeightMaps().front().second);
    seeds.emplace_back("refused_mesh", testsupport::HostileMeshBlocks(mesh).back().second);
    seeds.emplace_back("refused_polyhedron", testsupport::HostilePolyhedronBlocks(cube).front().second);
    return seeds;
}

TEST(CollisionCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::CheckOrWriteSeedCorpus("collision_shape", CollisionCorpusSeeds());
}

// The whole-block readers: G1CO images of each content kind and the two
// sections on their own.
testsupport::NamedBytes DataSeeds()
{
    testsupport::NamedBytes seeds;
    testsupport::CollisionDataSpec primitives;
    primitives.kinds = {0, 7, 1, 2, 3};
    primitives.extraHeaderLength = 4;
    primitives.records = {testsupport::BoxRecord(Vector4{1, 2, 3, 0}, Vector4{1, 1, 1, 0}),
                          testsupport::SphereRecord(Vector4{0, 0, 0, 0}, 2),
                          testsupport::AxialRecord(Vector4{0, 1, 0, 0}, Vector4{0, 1, 0, 0}, 1, 0.5f),
                          testsupport::AxialRecord(Vector4{4, 1, 0, 0}, Vector4{1, 0, 0, 0}, 1, 0.5f)};
    seeds.emplace_back("g1co_primitives", testsupport::CollisionDataImage(primitives));

    testsupport::MeshSpec mesh;
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back(Vector4{float(i / 2), 0.1f * float(i % 3), float(i % 2), 0});
    for (int i = 0; i < 6; ++i)
        mesh.triangles.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    testsupport::BuildMeshTree(&mesh, 2, 2);
    testsupport::CollisionDataSpec meshImage;
    meshImage.content = 1;
    meshImage.section = testsupport::MeshBlock(mesh);
    seeds.emplace_back("g1co_mesh", testsupport::CollisionDataImage(meshImage));
    seeds.emplace_back("mesh_section", meshImage.section);

    testsupport::PolyhedronSpec cube = testsupport::CubePolyhedron(0.5f);
    cube.computeOctants = true;
    cube.hasFaceOctants = true;
    testsupport::CollisionDataSpec polyhedronImage;
    polyhedronImage.content = 2;
    polyhedronImage.section = testsupport::PolyhedronBlock(cube);
    seeds.emplace_back("g1co_polyhedron", testsupport::CollisionDataImage(polyhedronImage));
    seeds.emplace_back("polyhedron_section", polyhedronImage.section);
    return seeds;
}

TEST(CollisionCorpus, DataSeedsAreWhatTheWritersMake)
{
    testsupport::CheckOrWriteSeedCorpus("collision_data", DataSeeds());
}

}  // namespace
