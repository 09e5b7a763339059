#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character_types.h"
#include "graphics/display_resolution.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "qmgl/postfx/postfx_instance_rig.h"
#include "support/app/game_services_scope.h"
#include "support/app/game_system_services_scope.h"
#include "support/arena_scope.h"
#include "support/byte_writer.h"
#include "support/file/file_image.h"
#include "support/postfx/psf_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/post_effect_resources.h"

namespace {

using testsupport::GiveImage;

using Graphics::PostEffectParamContainer;
using testsupport::ByteWriter;

void Chunk(ByteWriter* w, const char* tag, const std::vector<uint8_t>& body)
{
    testsupport::PsfChunk(w, tag, body);
}

std::vector<uint8_t> CategoryBody(uint32_t count, const std::vector<float>& floats, bool withElem = true)
{
    return testsupport::PsfCategoryBody(count, floats, withElem);
}

std::vector<uint8_t> GhostType(uint32_t type, const std::string& name, int32_t sets)
{
    return testsupport::PsfGhostTypeBody({type, name, sets});
}

std::vector<uint8_t> ParameterFile(bool withPsf)
{
    ByteWriter w;
    if (withPsf)
        Chunk(&w, ".PSF", std::vector<uint8_t>(4, 0));
    Chunk(&w, "VIGN", CategoryBody(2, {0.25f, 0.75f}));
    Chunk(&w, "DOF ", CategoryBody(0, {}));
    Chunk(&w, "XTRA", std::vector<uint8_t>(12, 7));
    ByteWriter ghosts;
    ghosts.U32(0).U32(2).Fill(8);
    size_t length = 0;
    const std::string second = Character::GetCharacterTypeName(2, &length);
    Chunk(&ghosts, "GHTY", GhostType(5, second, 2));  // id 5, name of type 2
    Chunk(&ghosts, "GHTY", GhostType(7, Character::GetCharacterTypeName(7, &length), -1));
    Chunk(&ghosts, "ENDE", {});
    Chunk(&w, "GSTB", ghosts.Take());
    Chunk(&w, "ENDE", {});
    Chunk(&w, "NOIS", CategoryBody(1, {1, 2, 3, 4, 5, 6}));  // after the end: not read
    return w.Take();
}

TEST(PostEffectParamContainer, FilesCategorySetsAndGhostSetsByName)
{
    testsupport::ArenaScope arenas;
    // The type names come from the game's services.
    testsupport::GameGraphicsServicesScope services;
    for (const bool withPsf : {true, false}) {
        SCOPED_TRACE(withPsf ? "with .PSF" : "without .PSF");
        std::vector<uint8_t> image = ParameterFile(withPsf);
        PostEffectParamContainer container;
        ASSERT_TRUE(container.Load(image.data(), image.size()));
        EXPECT_EQ(container.GetCount(Graphics::kPsfVignetting), 2u);
        const uint8_t* set = container.GetSet(Graphics::kPsfVignetting, 1);
        ASSERT_NE(set, nullptr);
        float value = 0;
        std::memcpy(&value, set, 4);
        EXPECT_EQ(value, 0.75f);
        EXPECT_EQ(container.GetSet(Graphics::kPsfVignetting, 2), nullptr);
        EXPECT_EQ(container.GetCount(Graphics::kPsfDof), 0u);
        EXPECT_EQ(container.GetSet(Graphics::kPsfDof, 0), nullptr);
        EXPECT_EQ(container.GetCount(Graphics::kPsfNoise), 0u) << "chunks after ENDE are not read";
        // Filed under the type its name says, and the id corrected in the image.
        EXPECT_EQ(container.GetGhostTypeBody(5), nullptr);
        ASSERT_NE(container.GetGhostParams(2, 1), nullptr);
        uint32_t marker = 0;
        std::memcpy(&marker, container.GetGhostParams(2, 1), 4);
        EXPECT_EQ(marker, 1001u);
        EXPECT_EQ(container.GetGhostParams(2, 2), nullptr);
        uint32_t storedType = 0;
        std::memcpy(&storedType, container.GetGhostTypeBody(2), 4);
        EXPECT_EQ(storedType, 2u);
        EXPECT_NE(container.GetGhostTypeBody(7), nullptr) << "a type without GHPE is registered";
        EXPECT_EQ(container.GetGhostParams(7, 0), nullptr);
    }
}

TEST(PostEffectParamContainer, WithoutTheTypeNamesTheFilesTypeIdsStand)
{
    testsupport::ArenaScope arenas;
    std::vector<uint8_t> image = ParameterFile(true);
    const std::vector<uint8_t> before = image;
    PostEffectParamContainer container;
    ASSERT_TRUE(container.Load(image.data(), image.size()));
    EXPECT_NE(container.GetGhostTypeBody(5), nullptr) << "filed under the id it carries";
    EXPECT_EQ(container.GetGhostTypeBody(2), nullptr);
    EXPECT_NE(container.GetGhostTypeBody(7), nullptr);
    EXPECT_EQ(image, before) << "the image is not corrected";
}

TEST(PostEffectParamContainer, ChunksThatCrossTheEndAreNotRead)
{
    testsupport::ArenaScope arenas;
    ByteWriter w;
    Chunk(&w, "VIGN", CategoryBody(1, {0.5f}));
    const size_t vignetteEnd = w.Size();
    Chunk(&w, "CLCR", CategoryBody(1, std::vector<float>(12, 1.0f)));
    std::vector<uint8_t> image = w.Take();
    for (size_t cut = 0; cut <= image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        part.reserve(part.size() + 1);
        PostEffectParamContainer container;
        ASSERT_TRUE(container.Load(part.data(), part.size()));
        EXPECT_EQ(container.GetSet(Graphics::kPsfVignetting, 0) != nullptr, cut >= vignetteEnd) << cut;
        EXPECT_EQ(container.GetSet(Graphics::kPsfColorCorrect, 0) != nullptr, cut == image.size()) << cut;
        EXPECT_EQ(container.GetCount(Graphics::kPsfColorCorrect) != 0, cut == image.size());
    }
}

// A count promises its sets: a file whose count names sets that do not lie
// wholly inside their chunk fails to load, whichever chunk came before. A
// category's later chunk replaces its earlier one, sets and all.
TEST(PostEffectParamContainer, ACountWhoseSetsLieOutsideTheirChunkFailsTheLoad)
{
    testsupport::ArenaScope arenas;
    const std::vector<float> cctvSets(64, 1.0f);  // two sets of 128 bytes
    struct Case {
        const char* name;
        std::vector<uint8_t> (*build)(const std::vector<float>& cctv);
        bool loads;
    };
    const Case cases[] = {
        {"a count beyond its sets",
         [](const std::vector<float>&) {
             ByteWriter w;
             Chunk(&w, "VIGN", CategoryBody(1000, {0.5f}));
             return w.Take();
         },
         false},
        {"a count without an ELEM",
         [](const std::vector<float>&) {
             ByteWriter w;
             Chunk(&w, "VIGN", CategoryBody(1, {0.5f}, false));
             return w.Take();
         },
         false},
        {"a later chunk counting sets that an earlier one holds",
         [](const std::vector<float>& cctv) {
             ByteWriter w;
             Chunk(&w, "CCTV", CategoryBody(2, cctv));
             Chunk(&w, "CCTV", CategoryBody(16480, std::vector<float>{}));
             return w.Take();
         },
         false},
        {"a later chunk without sets",
         [](const std::vector<float>& cctv) {
             ByteWriter w;
             Chunk(&w, "CCTV", CategoryBody(2, cctv));
             Chunk(&w, "CCTV", CategoryBody(0, std::vector<float>{}));
             return w.Take();
         },
         true},
        {"ghost sets beyond their GHPE",
         [](const std::vector<float>&) {
             ByteWriter w;
             Chunk(&w, "GSTB", testsupport::PsfGhostTable({{3, "", 1, 2}}));
             return w.Take();
         },
         false},
        {"a ghost type's later GHTY without sets",
         [](const std::vector<float>&) {
             ByteWriter w;
             Chunk(&w, "GSTB", testsupport::PsfGhostTable({{3, "", 2}, {3, "", -1}}));
             return w.Take();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = c.build(cctvSets);
        image.shrink_to_fit();
        PostEffectParamContainer container;
        ASSERT_EQ(container.Load(image.data(), image.size()), c.loads);
        if (!c.loads) {
            EXPECT_EQ(container.GetBlock(), nullptr);
            continue;
        }
        // What loads hands out no set: the later chunk or GHTY has none.
        EXPECT_EQ(container.GetCount(Graphics::kPsfCctvNoise), 0u);
        EXPECT_EQ(container.GetSet(Graphics::kPsfCctvNoise, 0), nullptr);
        EXPECT_EQ(container.GetGhostParams(3, 0), nullptr);
    }
}

TEST(PostEffectParamResource, HandsTheWholeImageOverAndKeepsIt)
{
    testsupport::GameSystemServicesScope services;
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> file = ParameterFile(true);
    {
        System::PostEffectParamResource resource("RES:/post_effect/post_effect.psf", &allocator);
        EXPECT_TRUE(resource.ownAllocator) << "the image is read into the resource's allocator";
        GiveImage(&resource, &allocator, file);
        resource.TrySetup();
        ASSERT_NE(resource.image, nullptr) << "the container points into the image";
        EXPECT_EQ(allocator.LiveCount(), 1);
        PostEffectParamContainer* container = PostEffectParamContainer::GetInstance();
        EXPECT_EQ(container->GetCount(Graphics::kPsfVignetting), 2u);
        EXPECT_GE(container->GetSet(Graphics::kPsfVignetting, 0), resource.image);
        EXPECT_LT(container->GetSet(Graphics::kPsfVignetting, 0), resource.image + file.size());
        container->Release();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(PostEffectParamResource, WithoutALoaderTheImageIsKeptForNobody)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    {
        System::PostEffectParamResource resource("RES:/post_effect/post_effect.psf", &allocator);
        GiveImage(&resource, &allocator, ParameterFile(true));
        resource.TrySetup();
        EXPECT_TRUE(resource.IsSetUp());
        EXPECT_NE(resource.image, nullptr);
        PostEffectParamContainer* container = PostEffectParamContainer::GetInstance();
        EXPECT_EQ(container->GetCount(Graphics::kPsfVignetting), 0u) << "the container was not given the file";
        container->Release();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// ---- post-effect packages ----

std::vector<uint8_t> PostEffectPackage()
{
    testsupport::QpsWriter w = postfxtest::SceneWriter();
    w.Target({"Work", "", 3, 0});  // screen sized
    w.Pass({"Main", 1});
    w.EntryState(postfxtest::FunctorState("PostEffectFunctorDefault", 1));
    w.Entry(testsupport::QpsEntrySpec("Draw", 0));
    w.PixelShader(postfxtest::InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

TEST(PostEffectResource, ResolutionChangesAfterSetUpRefreshTheInstance)
{
    Graphics::DisplayResolution::Create();
    postfxtest::InstanceRig rig;
    testsupport::RecordingAllocator images;
    {
        System::PostEffectResource resource("RES:/shader/a.qps", &images);
        EXPECT_EQ(Graphics::DisplayResolution::GetInstance()->GetListenerCount(), 1);
        GiveImage(&resource, &images, PostEffectPackage());
        Graphics::DisplayResolution::GetInstance()->NotifyResolutionChanged();
        EXPECT_EQ(resource.GetResolutionChanged(), 0) << "before set-up nothing happens";
        EXPECT_EQ(resource.GetRefreshCount(), 0u);
        ASSERT_TRUE(resource.TrySetup(nullptr));
        EXPECT_EQ(images.LiveCount(), 0) << "the image goes after the parse step";
        ASSERT_NE(resource.GetInstance(), nullptr);
        EXPECT_EQ(resource.GetPackage(), resource.GetInstance()->GetPackage());
        Graphics::DisplayResolution::GetInstance()->NotifyResolutionChanged();
        Graphics::DisplayResolution::GetInstance()->NotifyResolutionChanged();
        EXPECT_EQ(resource.GetRefreshCount(), 2u);
        EXPECT_EQ(resource.GetResolutionChanged(), 1);
    }
    EXPECT_EQ(Graphics::DisplayResolution::GetInstance()->GetListenerCount(), 0);
}

TEST(PostEffectResource, APackageThatFailsToLoadOnlySetsTheFlag)
{
    Graphics::DisplayResolution::Create();
    postfxtest::InstanceRig rig;
    testsupport::RecordingAllocator images;
    System::PostEffectResource resource("RES:/shader/b.qps", &images);
    GiveImage(&resource, &images, {'Q', 'P', 'S', '_', 1, 2});
    ASSERT_TRUE(resource.TrySetup(nullptr));
    EXPECT_EQ(resource.GetInstance(), nullptr);
    EXPECT_EQ(resource.GetPackage(), nullptr);
    Graphics::DisplayResolution::GetInstance()->NotifyResolutionChanged();
    EXPECT_EQ(resource.GetRefreshCount(), 0u);
    EXPECT_EQ(resource.GetResolutionChanged(), 1);
}

}  // namespace
