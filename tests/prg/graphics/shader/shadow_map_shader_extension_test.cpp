// The game's shadow-map shaders: the passes' switches choose the state
// block (matched again only when a switch changed), the comparison looks at
// the three switch words alone, the tree variant's words sit one later, and
// the transparency and contact value reach their parameters.
#include "graphics/shader/shadow_map_shader_extension.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/classes/tree_shader.h"

namespace {

using Graphics::ShadowMapSwitches;

template <class S>
class CountingShadowShader : public Graphics::CTarq5ShadowMapShader<S> {
public:
    bool SelectStateBlock(int32_t index) override
    {
        ++selections;
        return Graphics::CTarq5ShadowMapShader<S>::SelectStateBlock(index);
    }
    int selections = 0;
};

constexpr uint32_t kWords = 8;

// Blocks of eight words; `blocks` lists each block's words.
testsupport::ShaderFileSpec ShadowSpec(const std::vector<std::vector<uint32_t>>& blocks)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303033;
    spec.stateBlockSize = 4 * kWords;
    spec.optionCounts[qmgl::kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    for (const std::vector<uint32_t>& words : blocks) {
        std::vector<uint32_t> block(kWords, 0);
        std::copy(words.begin(), words.end(), block.begin());
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
        spec.optionTables[qmgl::kOptionStateBlock].insert(spec.optionTables[qmgl::kOptionStateBlock].end(), bytes,
                                                         bytes + 4 * kWords);
    }
    // One pass entry for every block.
    spec.passes.assign(spec.PassEntryCount(), spec.passes[0]);
    return spec;
}

uint32_t ShadowMapShaderExtensionWord(const uint8_t* block, uint32_t n)
{
    uint32_t word = 0;
    std::memcpy(&word, block + 4 * n, 4);
    return word;
}

template <class S>
struct ShadowRig {
    using Shader = CountingShadowShader<S>;
    shadertest::ShaderRig rig;
    Shader* shader = nullptr;

    explicit ShadowRig(const std::vector<std::vector<uint32_t>>& blocks)
    {
        rig.Load(ShadowSpec(blocks));
        bool ok = false;
        shader = rig.template Make<Shader>(Shader::GetParameterRange(), {}, &ok);
        EXPECT_TRUE(ok);
        shader->GetOwnSet()->m_useMask = ~0ull;
    }
    ~ShadowRig()
    {
        ShadowMapSwitches::pointLight = false;
        ShadowMapSwitches::translucencyDepth = false;
        ShadowMapSwitches::contactShadow = false;
        ShadowMapSwitches::contactValue = 0.0f;
        shader->ReleaseReference();
    }
    float Parameter(const char* name)
    {
        float value = 0;
        qmgl::CShaderParameterSet* set = shader->GetOwnSet();
        std::memcpy(&value, qmgl::CShaderParameterSet::ValueData(set->Records()[set->FindParameter(name)]), 4);
        return value;
    }
};

TEST(ShadowMapShaderExtension, ThePointLightSwitchMatchesTheBlockOnce)
{
    ShadowRig<qmgl::CShadowMapShader> r({{0}, {0, 0, 0, 1}});
    EXPECT_EQ(r.shader->GetTransparency(), 1.0f);
    r.shader->ApplyParameters();
    const int before = r.shader->selections;
    ShadowMapSwitches::pointLight = true;
    r.shader->ApplyParameters();
    EXPECT_EQ(r.shader->selections, before + 1);
    EXPECT_EQ(ShadowMapShaderExtensionWord(r.shader->GetCurrentStateBlock(), 3), 1u) << "the point-light block";
    r.shader->ApplyParameters();
    r.shader->ApplyParameters();
    EXPECT_EQ(r.shader->selections, before + 1) << "later draws of the pass match nothing";
    EXPECT_EQ(r.Parameter("fTransparency"), 1.0f);
}

struct CompareCase {
    const char* what;
    std::vector<uint32_t> a, b;
    bool plainEqual, treeEqual;
};
const CompareCase kCompareCases[] = {
    {"words outside the switches differ", {1, 2, 3, 0, 0, 0, 9}, {4, 5, 6, 0, 0, 0, 7}, true, false},
    {"word 3 differs", {0, 0, 0, 1}, {0, 0, 0, 0}, false, true},
    {"word 5 differs", {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, false, false},
    {"word 6 differs", {0, 0, 0, 0, 0, 0, 1}, {0}, true, false},
};

template <class S>
void CheckComparisons(bool tree)
{
    ShadowRig<S> r(std::vector<std::vector<uint32_t>>{{0}});
    for (const CompareCase& c : kCompareCases) {
        std::vector<uint32_t> a(kWords, 0), b(kWords, 0);
        std::copy(c.a.begin(), c.a.end(), a.begin());
        std::copy(c.b.begin(), c.b.end(), b.begin());
        EXPECT_EQ(r.shader->IsStateBlockEqual(a.data(), b.data()), tree ? c.treeEqual : c.plainEqual)
            << c.what << (tree ? " (tree)" : "");
    }
}

TEST(ShadowMapShaderExtension, BlocksCompareByTheirSwitchWordsAlone)
{
    CheckComparisons<qmgl::CShadowMapShader>(false);
    CheckComparisons<qmgl::CTreeShadowMapShader>(true);
}

TEST(ShadowMapShaderExtension, TheTreeVariantsWordsAndParametersFollowItsBase)
{
    ShadowRig<qmgl::CTreeShadowMapShader> r({{0}, {0, 0, 0, 0, 0, 1}});
    EXPECT_EQ(r.shader->GetOwnSet()->FindParameter("fTransparency"), 10);
    EXPECT_EQ(r.shader->GetOwnSet()->FindParameter("fNormalPushRate"), 11);
    ShadowMapSwitches::translucencyDepth = true;
    r.shader->ApplyParameters();
    EXPECT_EQ(ShadowMapShaderExtensionWord(r.shader->GetPendingStateBlock(), 5), 1u) << "switch word 2 of the tree class";
    EXPECT_EQ(ShadowMapShaderExtensionWord(r.shader->GetCurrentStateBlock(), 5), 1u);
}

TEST(ShadowMapShaderExtension, TheContactValueReachesItsParameterOnlyWhileItsSwitchIsOn)
{
    ShadowRig<qmgl::CShadowMapShader> r({{0}, {0, 0, 0, 0, 0, 1}});
    ShadowMapSwitches::contactValue = 0.25f;
    r.shader->ApplyParameters();
    EXPECT_EQ(r.Parameter("fNormalPushRate"), 0.0f) << "the switch is off";
    ShadowMapSwitches::contactShadow = true;
    r.shader->ApplyParameters();
    EXPECT_EQ(r.Parameter("fNormalPushRate"), 0.25f);
    ShadowMapSwitches::contactShadow = false;
    ShadowMapSwitches::contactValue = 0.75f;
    r.shader->SetTransparency(0.5f);
    r.shader->ApplyParameters();
    EXPECT_EQ(r.Parameter("fNormalPushRate"), 0.25f) << "keeps its last value";
    EXPECT_EQ(r.Parameter("fTransparency"), 0.5f);
}

}  // namespace
