// The order in which a decorated shader calls its class and its accessory
// chain, logged by mock accessories, and the apply bit around it.
#include "qmgl/shader/accessory/shader_decorator.h"

#include <gtest/gtest.h>

#include "accessory_test_rig.h"

namespace {

using namespace qmgl;
using accessorytest::DecoratedShader;
using accessorytest::Entry;
using accessorytest::Log;
using accessorytest::LoggingCreator;
using accessorytest::MinimalSpec;
using accessorytest::MockBehaviour;

struct DecoratorRig {
    CShaderAccessoryRegistryScope registry;
    Log log;
    LoggingCreator first{"First", &log};
    LoggingCreator second{"Second", &log};
    shadertest::ShaderRig rig;
    DecoratedShader* shader = nullptr;

    explicit DecoratorRig(bool expectInit = true)
    {
        rig.Load(MinimalSpec({Entry("First"), Entry("Second")}));
        bool initialized = false;
        shader = accessorytest::MakeDecorated(rig, &log, &initialized);
        EXPECT_NE(shader, nullptr);
        EXPECT_EQ(initialized, expectInit);
    }
    ~DecoratorRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    Log Take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }
};

TEST(ShaderDecorator, CreationInitialisesTheClassThenTheChainInOrder)
{
    DecoratorRig d;
    const Log log = d.Take();
    // Initialize: T's InitParameters first, then the chain; bindings after.
    const Log expected = {"T.init", "First.init", "Second.init", "First.bindings", "Second.bindings"};
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(Log(log.begin(), log.begin() + 5), expected);
    EXPECT_EQ(d.shader->GetFlags() & kShaderAccessoryApply, 0u);
}

TEST(ShaderDecorator, BeginEndAndApplyOrder)
{
    DecoratorRig d;
    d.Take();
    ASSERT_TRUE(d.shader->Begin());
    EXPECT_EQ(d.Take(), (Log{"T.begin", "First.begin", "Second.begin"}));

    ASSERT_GT(d.shader->BeginPasses(), 0);
    ASSERT_TRUE(d.shader->BeginPass(0));
    d.Take();
    // Options pending before the draw: the accessories must see them settled.
    d.shader->SetFlags(d.shader->GetFlags() | kShaderOptionsChanged);
    EXPECT_EQ(d.shader->GetFlags() & kShaderAccessoryApply, 0u);
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetFlags() & kShaderAccessoryApply, 0u);
    EXPECT_EQ(d.Take(), (Log{"First.apply bit", "Second.apply bit", "T.apply bit"}));
    d.shader->EndPass();
    d.shader->EndPasses();

    d.shader->End();
    EXPECT_EQ(d.Take(), (Log{"First.end", "Second.end", "T.end"}));
}

TEST(ShaderDecorator, AFailedClassBeginCallsNoAccessory)
{
    DecoratorRig d;
    d.Take();
    d.shader->beginResult = false;
    EXPECT_FALSE(d.shader->Begin());
    EXPECT_EQ(d.Take(), (Log{"T.begin"}));
}

TEST(ShaderDecorator, AFailingAccessoryBeginStopsTheChain)
{
    CShaderAccessoryRegistryScope registry;
    Log log;
    MockBehaviour failing;
    failing.begin = false;
    LoggingCreator first("First", &log, failing);
    LoggingCreator second("Second", &log);
    shadertest::ShaderRig rig;
    rig.Load(MinimalSpec({Entry("First"), Entry("Second")}));
    DecoratedShader* shader = accessorytest::MakeDecorated(rig, &log);
    ASSERT_NE(shader, nullptr);
    log.clear();
    EXPECT_FALSE(shader->Begin());
    EXPECT_EQ(log, (Log{"T.begin", "First.begin"}));
    shader->ReleaseReference();
}

TEST(ShaderDecorator, AnAccessoryInitFailureFailsInitialisation)
{
    CShaderAccessoryRegistryScope registry;
    Log log;
    MockBehaviour failing;
    failing.init = false;
    LoggingCreator first("First", &log, failing);
    LoggingCreator second("Second", &log);
    shadertest::ShaderRig rig;
    rig.Load(MinimalSpec({Entry("First"), Entry("Second")}));
    bool initialized = true;
    DecoratedShader* shader = accessorytest::MakeDecorated(rig, &log, &initialized);
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(initialized);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Second.init"), 0);
    shader->ReleaseReference();
    // Both accessories are destroyed with the shader, before the class.
    EXPECT_EQ(std::count(log.begin(), log.end(), "First.destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Second.destroy"), 1);
}

TEST(ShaderDecorator, AStateBlockSelectedDuringApplyReappliesOnlyWithBit2)
{
    struct Case {
        const char* what;
        bool bit2;
        Log expected;
    };
    const Case cases[] = {
        {"bit 2 set", true, {"First.apply bit", "Second.apply bit", "T.apply bit", "First.apply bit", "Second.apply bit"}},
        {"bit 2 clear", false, {"First.apply bit", "Second.apply bit", "T.apply bit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecoratorRig d;
        d.shader->selectInApply = true;
        const uint32_t flags = d.shader->GetFlags() & ~kShaderRefreshOnBlock;
        d.shader->SetFlags(flags | (c.bit2 ? kShaderRefreshOnBlock : 0u));
        ASSERT_TRUE(d.shader->Begin());
        ASSERT_TRUE(d.shader->BeginPass(0));
        d.Take();
        d.shader->ApplyParameters();
        EXPECT_EQ(d.Take(), c.expected);
        // Outside ApplyParameters a selection never re-applies the chain.
        d.shader->SelectStateBlock(0);
        EXPECT_TRUE(d.Take().empty());
        d.shader->EndPass();
        d.shader->End();
    }
}

TEST(ShaderDecorator, NotifyFindAndDestroy)
{
    Log destroyed;
    {
        DecoratorRig d;
        d.Take();
        d.shader->NotifyAccessories(6, nullptr, nullptr);
        EXPECT_EQ(d.Take(), (Log{"T.notify 6", "First.notify 6", "Second.notify 6"}));
        d.shader->SetUserObject(3, nullptr, nullptr);
        EXPECT_EQ(d.Take(), (Log{"T.notify 3", "First.notify 3", "Second.notify 3"}));

        auto* second = static_cast<CShaderAccessory*>(d.shader->FindAccessory("Second"));
        ASSERT_NE(second, nullptr);
        EXPECT_STREQ(GetAccessoryName(second->GetEntry()), "Second");
        EXPECT_EQ(d.shader->FindAccessory("First"), d.shader->GetChain());
        EXPECT_EQ(static_cast<void*>(d.shader->GetChain()),
                  reinterpret_cast<uint8_t*>(d.shader) + DecoratedShader::ChainOffset());
        EXPECT_EQ(d.shader->FindAccessory("Third"), nullptr);
        d.shader->ReleaseReference();
        d.shader = nullptr;
        destroyed = d.Take();
    }
    EXPECT_EQ(destroyed, (Log{"First.destroy", "Second.destroy"}));

    // An undecorated shader has no accessories.
    shadertest::ShaderRig rig;
    rig.Load(MinimalSpec());
    shadertest::TestShader* plain = rig.Make();
    EXPECT_EQ(plain->FindAccessory("First"), nullptr);
    plain->ReleaseReference();
}

}  // namespace
