// The parameter file: its resource holder, the built-in defaults before any
// file, parsing every truncation of a file in bounds, and the fuzz seeds.
#include "graphics/postfx/post_effect_parameter_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "support/app/game_system_services_scope.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/postfx/post_effect_store.h"
#include "support/postfx/psf_writer.h"
#include "support/seed_corpus.h"
#include "system/memory/arenas.h"
#include "system/resource/post_effect_resources.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace {

namespace PE = Graphics::PostEffect;
using Graphics::PostEffectParamContainer;

TEST(PostEffectParameterFile, TheHolderKeepsOneReferenceAndFollowsTheResourceState)
{
    testsupport::GameSystemServicesScope services;
    testsupport::ArenaScope arenas;
    System::ResourceSetupQueue* queue = System::ResourceSetupQueue::Create(arenas.Context());
    ASSERT_NE(queue, nullptr);
    qmgl::IMemoryAllocator* handles = System::get_file_handle_allocator();
    const int32_t baseline = handles->GetAllocationCount();
    EXPECT_FALSE(PE::IsParameterFileReady()) << "nothing held";
    PE::LoadParameterFile();
    const int32_t one = handles->GetAllocationCount();
    EXPECT_EQ(one, baseline + 1);
    PE::LoadParameterFile();
    queue->Flush();
    EXPECT_EQ(handles->GetAllocationCount(), one) << "the first resource went";
    System::PostEffectParamResource* resource = PE::GetParameterResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    EXPECT_FALSE(PE::IsParameterFileReady()) << "not set up yet";
    testsupport::GiveImage(resource, resource->GetAllocator(), testsupport::BuildSamplePsf(true));
    resource->TrySetup();
    EXPECT_TRUE(PE::IsParameterFileReady());
    EXPECT_EQ(PostEffectParamContainer::GetInstance()->GetCount(Graphics::kPsfCctvNoise), 2u);
    PostEffectParamContainer::GetInstance()->Release();
    PE::ReleaseParameterFile();
    EXPECT_FALSE(PE::IsParameterFileReady());
    queue->Flush();
    EXPECT_EQ(handles->GetAllocationCount(), baseline);
}

// A pending load holds no reference: letting the file go cancels it, so the
// loader never starts a load of a freed resource.
TEST(PostEffectParameterFile, LettingTheFileGoCancelsItsPendingLoad)
{
    testsupport::ArenaScope arenas;
    System::ResourceSetupQueue* queue = System::ResourceSetupQueue::Create(arenas.Context());
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(arenas.Context()));
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    ASSERT_NE(loader, nullptr);
    const int32_t before = loader->GetPendingCount();
    PE::LoadParameterFile();
    EXPECT_EQ(loader->GetPendingCount(), before + 1);
    PE::LoadParameterFile();
    EXPECT_EQ(loader->GetPendingCount(), before + 1) << "the first load went with its resource";
    PE::ReleaseParameterFile();
    EXPECT_EQ(loader->GetPendingCount(), before);
    System::ResourceLoader::DestroyLoaders();
    queue->Flush();
}

TEST(PostEffectParameterFile, TheDepthOfFieldDefaultsHoldUntilTheFileHasASet)
{
    testsupport::ArenaScope arenas;
    testsupport::PostEffectScope manager;
    PostEffectParamContainer* container = PostEffectParamContainer::GetInstance();
    const auto posted = [] {
        PE::RequestDefaultDepthOfField();
        const auto record = testsupport::StoredPostEffect(PE::kCategoryDepthOfField, 8);
        Graphics::DofParams set{};
        if (record)
            std::memcpy(&set, record->params, sizeof set);
        return set;
    };
    // No file, then a "DOF " chunk with count 0: the built-in values.
    for (const bool withChunk : {false, true}) {
        testsupport::ByteWriter w;
        if (withChunk)
            testsupport::PsfChunk(&w, "DOF ", testsupport::PsfCategoryBody(0, std::vector<float>{}));
        std::vector<uint8_t> image = w.Take();
        ASSERT_TRUE(container->Load(image.data(), image.size()));
        PE::LoadDefaultDepthOfField();
        const Graphics::DofParams set = posted();
        EXPECT_FLOAT_EQ(set.eyeToTarget, 18.4f);
        EXPECT_FLOAT_EQ(set.aperture, 0.081f);
        EXPECT_FLOAT_EQ(set.weightRate, 0.6f);
        EXPECT_EQ(set.enabled, 1);
    }
    // Set 0 of the file replaces them.
    testsupport::ByteWriter w;
    testsupport::PsfChunk(&w, "DOF ", testsupport::PsfCategoryBody(1, std::vector<float>{30.0f, 0.5f, 0.25f, 0.0f}));
    std::vector<uint8_t> image = w.Take();
    ASSERT_TRUE(container->Load(image.data(), image.size()));
    PE::LoadDefaultDepthOfField();
    const Graphics::DofParams set = posted();
    EXPECT_EQ(set.eyeToTarget, 30.0f);
    EXPECT_EQ(set.aperture, 0.5f);
    EXPECT_EQ(set.weightRate, 0.25f);
    // A later file without a set is back on the built-in values.
    testsupport::ByteWriter empty;
    testsupport::PsfChunk(&empty, "DOF ", testsupport::PsfCategoryBody(0, std::vector<float>{}));
    std::vector<uint8_t> second = empty.Take();
    ASSERT_TRUE(container->Load(second.data(), second.size()));
    PE::LoadDefaultDepthOfField();
    EXPECT_FLOAT_EQ(posted().eyeToTarget, 18.4f);
    container->Release();
}

// Each cut is copied into a buffer of exactly its size, so a read past the
// image shows up under the sanitizers; every set handed out is read whole.
TEST(PostEffectParameterFile, EveryTruncationParsesInsideTheImage)
{
    testsupport::ArenaScope arenas;
    const std::vector<uint8_t> file = testsupport::BuildSamplePsf(true);
    uint32_t sink = 0;
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        part.shrink_to_fit();
        PostEffectParamContainer container;
        ASSERT_TRUE(container.Load(part.empty() ? nullptr : part.data(), part.size()));
        for (uint32_t table = 0; table < Graphics::kPsfCctvNoise + 1; ++table)
            for (uint32_t id = 0; id < 2; ++id)
                if (const uint8_t* set = container.GetSet(table, id))
                    for (uint32_t i = 0; i < PostEffectParamContainer::GetSetSize(table); ++i)
                        sink += set[i];
        if (const uint8_t* ghost = container.GetGhostParams(0, 1))
            for (uint32_t i = 0; i < Graphics::kPsfGhostSetSize; ++i)
                sink += ghost[i];
        if (cut == file.size()) {
            EXPECT_EQ(container.GetCount(Graphics::kPsfRadialBlur), 2u);
            EXPECT_NE(container.GetSet(Graphics::kPsfCctvNoise, 1), nullptr);
            EXPECT_NE(container.GetGhostParams(0, 1), nullptr);
        }
    }
    EXPECT_NE(sink, 0u);
}

testsupport::SeedFiles PsfSeeds()
{
    testsupport::ByteWriter hostile;
    testsupport::PsfChunk(&hostile, "NOIS", testsupport::PsfCategoryBody(0xFFFFFFFF, std::vector<float>(6, 1.0f)));
    testsupport::PsfChunk(&hostile, "GSTB",
                          testsupport::PsfGhostTable({{3, "", 1, 0x7FFFFFFF}, {1, "nameless", -1, 0, false}}));
    hostile.Chars("CCTV").U32(0xFFFFFFF0).Fill(8);  // a body past the end
    return {
        {"sample_with_psf", testsupport::BuildSamplePsf(true)},
        {"sample_bare", testsupport::BuildSamplePsf(false)},
        {"hostile_counts", hostile.Take()},
    };
}

TEST(PostEffectParameterFile, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("psf_container", PsfSeeds());
}

}  // namespace
