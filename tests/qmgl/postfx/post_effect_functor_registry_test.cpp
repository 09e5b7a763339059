// The post-effect name hash, the functor creators and the system's registry:
// names resolve to their own creators, functors are built in place with
// their unbound defaults, and the default functor's Execute chain stops at
// the first step that fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_system.h"

namespace {

using namespace qmgl;

// Every functor class name the engine and the game register, byte for byte.
const char* const kRegisteredNames[] = {
    "PostEffectFunctorDefault",        "PostEffectFunctorDOFMerge",
    "PostEffectFunctorMGF",            "PostEffectFunctorOnce",
    "PostEffectFunctorSwitchTex",      "PostEffectFunctorRenderStar",
    "BrightnessAndContrast",           "ImabeBasedColorCorrect",
    "PostEffectFunctorMRT",            "PostEffectFunctorRenderLensFlare",
    "PostEffectFunctorRenderAnamorphicStar", "PostEffectFunctorRenderHexDOF",
    "PostEffectFunctorGhostPass",      "PostEffectFunctorGhostBlur",
    "PostEffectFunctorFinalPass",      "PostEffectFunctorRadialBlur",
    "PostEffectFunctorFXAAPass",       "Tarq5PostEffectFunctorDOFMerge",
    "Tarq5PostEffectFunctorDofMRT",    "PostEffectFunctorDOFPass",
    "PostEffectFunctorAnamorphicStar", "PostEffectFunctorSharedTexture",
    "PostEffectFunctorSimulateFrameskip",
};
constexpr size_t kNameCount = sizeof(kRegisteredNames) / sizeof(kRegisteredNames[0]);

// A functor that remembers its creator's number and which steps ran.
struct StepLog {
    std::vector<int> steps;
};
class TaggedFunctor : public CPostEffectFunctorDefault {
public:
    int tag = 0;
    StepLog* log = nullptr;
    bool results[3] = {true, true, true};
    bool PreRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*) override { return Step(0); }
    bool Render(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*) override { return Step(1); }
    bool PostRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*) override { return Step(2); }

private:
    bool Step(int step)
    {
        if (log != nullptr)
            log->steps.push_back(step);
        return results[step];
    }
};

// A creator whose functors carry its number.
class NumberedCreator final : public IPostEffectFunctorCreator {
public:
    NumberedCreator(const char* name, int number) : IPostEffectFunctorCreator(name), m_number(number) {}
    CPostEffectFunctor* Construct(void* memory, uint32_t hash) override
    {
        if (memory == nullptr || hash != GetHash())
            return nullptr;
        auto* functor = new (memory) TaggedFunctor();
        functor->tag = m_number;
        return functor;
    }
    uint32_t Size(uint32_t hash) override { return hash == GetHash() ? sizeof(TaggedFunctor) : 0; }

private:
    int m_number;
};

TEST(PostEffectNameHash, KnownValuesAndSignedCharacters)
{
    EXPECT_EQ(HashPostEffectName("a"), 3104u);
    EXPECT_EQ(HashPostEffectName("abc"), 3046591u);
    EXPECT_EQ(HashPostEffectName(nullptr), 0u);
    EXPECT_EQ(HashPostEffectName(""), 0u);
    // 0xE9 counts as -23: -23 + (-23 x 31) = -736.
    EXPECT_EQ(HashPostEffectName("\xE9"), static_cast<uint32_t>(-736));
    // The whole text counts, also past 33 characters.
    const std::string longName = "PostEffectFunctorRenderAnamorphicStar";
    EXPECT_NE(HashPostEffectName(longName.c_str()), HashPostEffectName((longName.substr(0, 33)).c_str()));
}

TEST(PostEffectNameHash, RegisteredNamesAreDistinct)
{
    std::set<uint32_t> hashes;
    for (const char* name : kRegisteredNames)
        hashes.insert(HashPostEffectName(name));
    EXPECT_EQ(hashes.size(), kNameCount);
}

TEST(PostEffectRegistry, EveryNameResolvesToItsOwnCreator)
{
    postfxtest::SystemRig rig;
    std::vector<NumberedCreator*> creators;
    for (size_t n = 0; n < kNameCount; ++n) {
        creators.push_back(new NumberedCreator(kRegisteredNames[n], static_cast<int>(n + 1)));
        rig.system->AddCreator(creators.back());
    }
    alignas(16) uint8_t memory[sizeof(TaggedFunctor)];
    // The engine's twelve creators were registered first and answer their
    // names before the test's creators of the same names.
    constexpr size_t kEngineNames = 12;
    for (size_t n = kEngineNames; n < kNameCount; ++n) {
        SCOPED_TRACE(kRegisteredNames[n]);
        EXPECT_EQ(rig.system->GetFunctorSize(kRegisteredNames[n]), sizeof(TaggedFunctor));
        uint64_t size = 99;
        CPostEffectFunctor* functor = rig.system->CreateFunctor(memory, kRegisteredNames[n], &size);
        ASSERT_NE(functor, nullptr);
        EXPECT_EQ(size, sizeof(TaggedFunctor));
        EXPECT_EQ(static_cast<TaggedFunctor*>(functor)->tag, static_cast<int>(n + 1));
        functor->ReleaseReference();
    }
    EXPECT_EQ(rig.system->GetFunctorSize("PostEffectFunctorDefault"), sizeof(CPostEffectFunctorDefault));
    rig.Release();
    for (NumberedCreator* creator : creators)
        delete creator;
}

TEST(PostEffectRegistry, AddCreatorAppendsOnceAndUnknownNamesFail)
{
    postfxtest::SystemRig rig;
    NumberedCreator first("TestFunctorA", 1), second("TestFunctorB", 2);
    IPostEffectFunctorCreator* head = rig.system->GetFirstCreator();
    ASSERT_NE(head, nullptr);
    IPostEffectFunctorCreator* last = head;
    int engineCreators = 1;
    for (; last->GetNext() != nullptr; last = last->GetNext())
        ++engineCreators;
    EXPECT_EQ(engineCreators, 12);
    rig.system->AddCreator(&first);
    rig.system->AddCreator(&second);
    rig.system->AddCreator(&first);  // already listed: no change
    rig.system->AddCreator(head);
    EXPECT_EQ(last->GetNext(), &first);
    EXPECT_EQ(first.GetNext(), &second);
    EXPECT_EQ(second.GetNext(), nullptr);

    alignas(16) uint8_t memory[sizeof(TaggedFunctor)];
    uint64_t size = 7;
    EXPECT_EQ(rig.system->CreateFunctor(memory, "NoSuchFunctor", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(rig.system->GetFunctorSize("NoSuchFunctor"), 0u);
    EXPECT_EQ(rig.system->GetFunctorSize(nullptr), 0u);
    size = 7;
    EXPECT_EQ(rig.system->CreateFunctor(nullptr, "TestFunctorA", &size), nullptr);
    EXPECT_EQ(size, 0u);
    rig.Release();
    // Destroying the system unlinks the engine's creators only.
    EXPECT_EQ(head->GetNext(), nullptr);
}

TEST(PostEffectRegistry, NewFunctorIsCountedOnceAndUnbound)
{
    postfxtest::SystemRig rig;
    alignas(16) uint8_t memory[sizeof(CPostEffectFunctorDefault)];
    uint64_t size = 0;
    CPostEffectFunctor* functor = rig.system->CreateFunctor(memory, "PostEffectFunctorDefault", &size);
    ASSERT_NE(functor, nullptr);
    EXPECT_EQ(static_cast<void*>(functor), static_cast<void*>(memory));
    EXPECT_EQ(size, sizeof(CPostEffectFunctorDefault));
    EXPECT_EQ(functor->GetReferenceCount(), 1);
    EXPECT_EQ(functor->GetPassIndex(), INT32_MAX);
    EXPECT_EQ(functor->GetEntryIndex(), INT32_MAX);
    EXPECT_EQ(functor->GetTextureTable(), nullptr);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(functor->GetOption(n), 0xFF);
    EXPECT_EQ(functor->ReleaseReference(), 0u);  // destroyed in place, nothing freed
    rig.Release();
}

TEST(PostEffectFunctorDefault, ExecuteStopsAtTheFirstFalse)
{
    struct Case {
        bool results[3];
        std::vector<int> steps;
        bool result;
    };
    const Case cases[] = {
        {{true, true, true}, {0, 1, 2}, true},
        {{false, true, true}, {0}, false},
        {{true, false, true}, {0, 1}, false},
        {{true, true, false}, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        StepLog log;
        TaggedFunctor functor;
        functor.log = &log;
        for (int n = 0; n < 3; ++n)
            functor.results[n] = c.results[n];
        EXPECT_EQ(functor.Execute(nullptr, nullptr, nullptr), c.result);
        EXPECT_EQ(log.steps, c.steps);
    }
}

}  // namespace

namespace {

TEST(PostEffectSystem, SharedQuadAndFailedCreation)
{
    postfxtest::SystemRig rig;
    CVertexFormat* format = rig.system->GetQuadFormat();
    ASSERT_NE(format, nullptr);
    ASSERT_NE(rig.system->GetQuadBuffer(), nullptr);
    ASSERT_EQ(format->GetElementCount(), 2u);
    // Position, four floats at 0; texture coordinate, two floats at 16.
    const uint8_t expected[16] = {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 16, 0, 1, 0, 5, 0};
    EXPECT_EQ(std::memcmp(format->GetElements(), expected, sizeof(expected)), 0);
    EXPECT_EQ(rig.system->GetQuadBuffer()->GetSize(), 128u);

    // A system that cannot be made, or whose quad cannot be made, is null
    // and leaves nothing behind.
    const int32_t live = rig.rig.allocator.LiveCount();
    rig.rig.allocator.FailNext(1);
    EXPECT_EQ(CPostEffectSystem::Create(&rig.rig.allocator, rig.rig.device), nullptr);
    EXPECT_EQ(CPostEffectSystem::Create(&rig.rig.allocator, nullptr), nullptr);
    EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
    rig.rig.allocator.FailAfter(1, 1);  // the system, then not its quad's format
    EXPECT_EQ(CPostEffectSystem::Create(&rig.rig.allocator, rig.rig.device), nullptr);
    EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
}

}  // namespace
