// The seeds of the solver set-up fuzz target are the G1M writer's grid
// entries and mesh groups, among them hostile ones: this test checks that
// the files in tests/corpus/cloth_solver_setup are what the writer makes,
// and rewrites them when QM_WRITE_CORPUS is set. The inputs the fuzzer found
// (nan_chain_ranges_*) lie beside them as they were found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../cloth_grid_rig.h"
#include "cloth_mesh_group.h"
#include "support/seed_corpus.h"

namespace {

using testsupport::G1MMeshGroupSpec;
using testsupport::G1MMeshVariantSpec;

G1MMeshGroupSpec Everything()
{
    G1MMeshGroupSpec g;
    g.linkList = 0;
    g.selector = -1;
    g.mainVariant = 1;
    g.variants = {clothtest::Column(6), clothtest::Column(8)};
    for (G1MMeshVariantSpec& v : g.variants) {
        const auto n = static_cast<uint32_t>(v.nodes.size());
        v.influences.resize(n);
        v.rest.resize(n);
        v.hints.assign(n, 0);
        v.bend = {{0, 2, 1}, {1, 3, 2}};
        v.pairs = {{2, 1}};
        v.segments = {{0, 1, {3, 3, 4, 0.5f}}, {1, 0x80000001u, {2, 2, 2, 0.5f}}};
        v.parameters.assign(280, 0);
        v.parameters[96] = 2;  // constraint iterations
    }
    return g;
}

testsupport::SeedFiles Seeds()
{
    testsupport::SeedFiles seeds;
    const auto add = [&](const char* name, const std::vector<G1MMeshGroupSpec>& groups,
                         const std::vector<testsupport::G1MGridClothSpec>& grids = {}) {
        seeds.emplace_back(name, clothtest::MeshModel(groups, grids));
    };
    G1MMeshGroupSpec one;
    one.variants = {clothtest::Column(5)};
    add("one_variant", {one});
    add("grid_and_mesh", {Everything()}, {clothtest::Grid(3, 4)});
    G1MMeshGroupSpec capsules = one;
    capsules.variants[0].capsules.resize(2);
    add("pose_only", {capsules});
    // Hostile: a node count below the nodes written, indices outside their
    // arrays, a main index past the count, a hint naming no segment.
    G1MMeshGroupSpec lying = Everything();
    lying.variants[0].nodeCount = 3;
    add("node_count_lies", {lying});
    G1MMeshGroupSpec outside = Everything();
    outside.variants[1].distance[0].b = 1000;
    outside.variants[1].chains[0].nodes[1] = 77;
    add("indices_outside", {outside});
    G1MMeshGroupSpec main = Everything();
    main.mainVariant = 5;
    add("main_past_count", {main});
    G1MMeshGroupSpec hints = Everything();
    hints.variants[0].hints.assign(6, 40);
    add("hints_outside", {hints});
    return seeds;
}

TEST(ClothSolverCorpus, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("cloth_solver_setup", Seeds());
}

}  // namespace
