#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::S_G1M_MESH;
using qmgl::S_G1M_MESH_DIRECTORY;
using qmgl::S_G1M_MESH_GROUP;

// A directory built in aligned storage: each group is given by the name
// hashes of its entries (one submesh each, index = hash + 100); the group's
// flag field holds its own number so that copies can be told apart.
class Directory {
public:
    Directory(const std::vector<std::vector<uint32_t>>& list0, const std::vector<std::vector<uint32_t>>& list1)
    {
        const uint32_t total = static_cast<uint32_t>(list0.size() + list1.size());
        auto* directory = new (Take(sizeof(S_G1M_MESH_DIRECTORY) + total * 8)) S_G1M_MESH_DIRECTORY{};
        directory->groupCount = total;
        uint32_t next = 0;
        const std::vector<std::vector<uint32_t>>* lists[2] = {&list0, &list1};
        for (uint32_t list = 0; list < 2; ++list) {
            directory->listCount[list] = static_cast<uint32_t>(lists[list]->size());
            if (!lists[list]->empty())
                directory->firstGroup[list] = &directory->Groups()[next];
            for (const std::vector<uint32_t>& hashes : *lists[list]) {
                auto* group = new (Take(sizeof(S_G1M_MESH_GROUP) + hashes.size() * 8)) S_G1M_MESH_GROUP{};
                group->flag = next;
                group->countA = static_cast<uint32_t>(hashes.size());
                for (size_t e = 0; e < hashes.size(); ++e) {
                    auto* mesh = new (Take(sizeof(S_G1M_MESH) + 8)) S_G1M_MESH{};
                    mesh->nameHash = hashes[e];
                    mesh->submeshCount = 1;
                    mesh->Submeshes()[0] = hashes[e] + 100;
                    group->Entries()[e] = mesh;
                }
                directory->Groups()[next++] = group;
            }
        }
        m_directory = directory;
    }
    const S_G1M_MESH_DIRECTORY* Get() const { return m_directory; }

private:
    void* Take(size_t bytes)
    {
        m_blocks.push_back(std::make_unique<uint64_t[]>((bytes + 7) / 8));
        return m_blocks.back().get();
    }
    std::vector<std::unique_ptr<uint64_t[]>> m_blocks;
    S_G1M_MESH_DIRECTORY* m_directory = nullptr;
};

// Per list: for each group, the source group number then its entries' hashes.
std::vector<std::vector<uint32_t>> G1mMeshGroupCopyDescribe(const S_G1M_MESH_DIRECTORY& copy, uint32_t list)
{
    std::vector<std::vector<uint32_t>> groups;
    for (uint32_t g = 0; g < copy.listCount[list]; ++g) {
        const S_G1M_MESH_GROUP& group = *copy.firstGroup[list][g];
        std::vector<uint32_t> described{group.flag};
        for (uint32_t e = 0; e < group.countA + group.countB; ++e) {
            described.push_back(group.Entries()[e]->nameHash);
            EXPECT_EQ(group.Entries()[e]->Submeshes()[0], group.Entries()[e]->nameHash + 100);
        }
        groups.push_back(described);
    }
    return groups;
}

// Whether `p` lies inside the allocation [block, block + bytes).
bool Inside(const void* p, const void* block, int64_t bytes)
{
    auto* b = static_cast<const uint8_t*>(block);
    return static_cast<const uint8_t*>(p) >= b && static_cast<const uint8_t*>(p) < b + bytes;
}

TEST(G1MMeshGroupCopy, LevelsAndMissingLists)
{
    using Groups = std::vector<std::vector<uint32_t>>;
    const Directory source({{1, 2}, {3}}, {});  // groups 0 and 1 in list 0, list 1 empty
    struct Case {
        const char* what;
        uint32_t levels;
        bool fill;
        Groups list0;
        Groups list1;
    };
    const Case cases[] = {
        {"plain copy", 0, false, {{0, 1, 2}, {1, 3}}, {}},
        {"fewer levels than groups", 1, false, {{0, 1, 2}, {1, 3}}, {}},
        {"as many levels as groups repeats the last once", 2, false, {{0, 1, 2}, {1, 3}, {1, 3}}, {}},
        {"more levels", 4, false, {{0, 1, 2}, {1, 3}, {1, 3}, {1, 3}, {1, 3}}, {}},
        {"an empty list filled from the other", 0, true, {{0, 1, 2}, {1, 3}}, {{0, 1, 2}, {1, 3}}},
        {"filled and extended", 2, true, {{0, 1, 2}, {1, 3}, {1, 3}}, {{0, 1, 2}, {1, 3}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingAllocator allocator;
        S_G1M_MESH_DIRECTORY* copy = qmgl::CG1MModel::CopyMeshGroups(source.Get(), &allocator, c.levels, c.fill);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(allocator.LiveCount(), 1);
        EXPECT_EQ(copy->groupCount, c.list0.size() + c.list1.size());
        EXPECT_EQ(G1mMeshGroupCopyDescribe(*copy, 0), c.list0);
        EXPECT_EQ(G1mMeshGroupCopyDescribe(*copy, 1), c.list1);
        // Everything lies in the one allocation, apart from the source.
        const int64_t bytes = allocator.GetUsedSize();
        for (uint32_t g = 0; g < copy->groupCount; ++g) {
            const S_G1M_MESH_GROUP* group = copy->Groups()[g];
            EXPECT_TRUE(Inside(group, copy, bytes));
            for (uint32_t e = 0; e < group->countA; ++e)
                EXPECT_TRUE(Inside(group->Entries()[e], copy, bytes));
        }
        allocator.Free(copy);
    }
}

TEST(G1MMeshGroupCopy, SecondListAloneFillsTheFirst)
{
    const Directory source({}, {{7}});
    testsupport::RecordingAllocator allocator;
    S_G1M_MESH_DIRECTORY* copy = qmgl::CG1MModel::CopyMeshGroups(source.Get(), &allocator, 1, true);
    ASSERT_NE(copy, nullptr);
    using Groups = std::vector<std::vector<uint32_t>>;
    EXPECT_EQ(G1mMeshGroupCopyDescribe(*copy, 0), (Groups{{0, 7}, {0, 7}}));
    EXPECT_EQ(G1mMeshGroupCopyDescribe(*copy, 1), (Groups{{0, 7}, {0, 7}}));
    // The copy's entries are its own: changing one leaves the source alone.
    copy->firstGroup[0][0]->Entries()[0]->shaderSlot = 5;
    EXPECT_EQ(source.Get()->firstGroup[1][0]->Entries()[0]->shaderSlot, 0);
    allocator.Free(copy);
}

TEST(G1MMeshGroupCopy, EmptyDirectoryAndFailures)
{
    const Directory empty({}, {});
    testsupport::RecordingAllocator allocator;
    S_G1M_MESH_DIRECTORY* copy = qmgl::CG1MModel::CopyMeshGroups(empty.Get(), &allocator, 3, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->groupCount, 0u);
    EXPECT_EQ(copy->firstGroup[0], nullptr);
    allocator.Free(copy);

    const Directory source({{1}}, {});
    allocator.FailNext(1);
    EXPECT_EQ(qmgl::CG1MModel::CopyMeshGroups(source.Get(), &allocator, 0, false), nullptr);
    EXPECT_EQ(qmgl::CG1MModel::CopyMeshGroups(nullptr, &allocator, 0, false), nullptr);
    // A level count past what 32 bits of groups can hold is refused, not wrapped.
    EXPECT_EQ(qmgl::CG1MModel::CopyMeshGroups(source.Get(), &allocator, 0xFFFFFFFFu, true), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
