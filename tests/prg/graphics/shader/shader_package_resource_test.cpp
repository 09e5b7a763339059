// Shader packages: the image's tables checked against its size, the plain,
// model and shadow packages built from loaded images (absent, empty, bad and
// short files leave their entries null), the draw-context slots they take
// and give back, and where a shader file's hook may go.
#include "graphics/shader/shader_package_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shader_file_hook.h"
#include "graphics/shader/shader_hook_table.h"
#include "qmgl/model/draw/draw_entry.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace {

using testsupport::ShaderPackageSpec;
using Plain = Graphics::ShaderPackageResource<Graphics::ContactShadowShader>;
using Extended = Graphics::ShaderExtension<qmgl::CStandardShader>;
using ShaderPackageResourceModel = Graphics::ModelShaderPackageResource<Extended, Extended, Graphics::DeferredShader>;
using Shadow = Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>,
                                                     qmgl::CLSPShadowMapper>;

std::vector<uint8_t> ShaderFile(const std::string& name = "test_shader")
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.name = name;
    spec.contentVersion = 0x30303033;
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

std::vector<uint8_t> NotAShaderFile()
{
    std::vector<uint8_t> bytes = ShaderFile();
    bytes[0] ^= 0xFF;
    return bytes;
}

// Resources give their memory back to the arena they came from: here the
// test's own storage, destroyed and freed by hand.
struct DestroyInPlace {
    template <class P>
    void operator()(P* package) const
    {
        package->~P();
        ::operator delete(static_cast<void*>(package));
    }
};
template <class P>
using Owned = std::unique_ptr<P, DestroyInPlace>;

struct PackageRig {
    shadertest::ShaderRig rig;
    qmgl::CDrawContext* contexts[2] = {};

    PackageRig()
    {
        for (qmgl::CDrawContext*& context : contexts)
            context = qmgl::CDrawContext::Create(rig.Device(), &rig.allocator);
    }
    ~PackageRig()
    {
        for (qmgl::CDrawContext* context : contexts)
            context->ReleaseReference();
    }
    // Hands the package its image as a loader does once the read ended.
    template <class P>
    Owned<P> Loaded(const std::vector<uint8_t>& bytes, bool complete = true)
    {
        Owned<P> package(::new (::operator new(sizeof(P))) P("RES:/shader/test/test.gspk", &rig.allocator));
        auto* image = static_cast<uint8_t*>(rig.allocator.AllocateAligned(bytes.size() + 1, 16, &qmgl::kShaderTag));
        std::memcpy(image, bytes.data(), bytes.size());
        package->image = image;
        package->imageAllocator = &rig.allocator;
        package->size = bytes.size();
        package->readResult.store(complete ? System::kFileReadComplete : System::kFileReadNone);
        return package;
    }
};

TEST(ShaderPackageImage, TablesAndRangesAreCheckedAgainstTheImage)
{
    const std::vector<uint8_t> file = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        uint32_t count;
        std::vector<bool> withData;
    };
    std::vector<uint8_t> truncated = testsupport::WriteShaderPackage({{file, file}});
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> hugeCount = testsupport::WriteShaderPackage({{file}, 0x7FFFFFFF});
    const Case cases[] = {
        {"two files", testsupport::WriteShaderPackage({{file, file}}), 2, {true, true}},
        {"a short header", std::vector<uint8_t>(39, 0), 0, {}},
        {"the last file runs past the end", truncated, 2, {true, false}},
        {"no size table", testsupport::WriteShaderPackage({{file}, -1, true, false}), 1, {false}},
        {"no offset table", testsupport::WriteShaderPackage({{file}, -1, false, true}), 1, {false}},
        {"a count the image cannot hold", hugeCount, static_cast<uint32_t>(hugeCount.size() / 4), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::ShaderPackageView view(c.image.data(), c.image.size());
        EXPECT_EQ(view.GetFileCount(), c.count);
        for (size_t i = 0; i < c.withData.size(); ++i) {
            const uint8_t* data = nullptr;
            uint64_t size = 0;
            EXPECT_EQ(view.GetFile(static_cast<uint32_t>(i), &data, &size), c.withData[i]) << i;
            if (c.withData[i]) {
                EXPECT_EQ(std::memcmp(data, file.data(), file.size()), 0);
            }
        }
        const uint8_t* data = nullptr;
        uint64_t size = 0;
        EXPECT_FALSE(view.GetFile(c.count, &data, &size)) << "past the count";
    }
}

TEST(ShaderPackageResource, PlainPackagesBuildEveryReadableFile)
{
    PackageRig r;
    const std::vector<uint8_t> good = ShaderFile();
    struct Case {
        const char* what;
        ShaderPackageSpec spec;
        std::vector<bool> built;
    };
    const Case cases[] = {
        {"no file", {{}}, {}},
        {"a size of 0 in the middle", {{good, {}, good}}, {true, false, true}},
        {"no size table", {{good, good}, -1, true, false}, {false, false}},
        {"no offset table", {{good, good}, -1, false, true}, {false, false}},
        {"not a shader file", {{NotAShaderFile(), good}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto package = r.Loaded<Plain>(testsupport::WriteShaderPackage(c.spec));
        package->Build(r.rig.Device());
        EXPECT_EQ(package->image, nullptr) << "the image is freed";
        ASSERT_EQ(package->GetShaderCount(), c.built.size());
        for (size_t i = 0; i < c.built.size(); ++i)
            EXPECT_EQ(package->GetShader(static_cast<uint32_t>(i)) != nullptr, c.built[i]) << i;
    }
    auto shortRead = r.Loaded<Plain>(testsupport::WriteShaderPackage({{good}}), false);
    shortRead->Build(r.rig.Device());
    EXPECT_EQ(shortRead->GetShaderCount(), 0u) << "a failed read builds nothing";
    EXPECT_EQ(shortRead->image, nullptr);
}

TEST(ShaderPackageResource, ModelPackagesBuildTheirThreeFilesAndTakeOneSlot)
{
    PackageRig r;
    const std::vector<uint8_t> a = ShaderFile("shader_a"), b = ShaderFile("shader_b"), c = ShaderFile("shader_c");
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> files;
        bool built[3];
    };
    const Case cases[] = {
        {"one file", {a}, {true, false, false}},
        {"two files", {a, b}, {true, true, false}},
        {"four files: the fourth is ignored", {a, b, c, a}, {true, true, true}},
        {"file 0 fails", {NotAShaderFile(), b, c}, {false, true, true}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto package = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({k.files}));
        package->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
        for (uint32_t n = 0; n < 3; ++n)
            EXPECT_EQ(package->GetShader(n) != nullptr, k.built[n]) << n;
        ASSERT_EQ(package->GetSlot(), 0) << "slot 0 is free again after each case";
        EXPECT_EQ(r.contexts[0]->GetShader(0), package->GetShader(0));
        EXPECT_EQ(r.contexts[0]->GetShader2(0), package->GetShader(1));
        EXPECT_EQ(r.contexts[1]->GetShader(0), package->GetShader(2));
        package.reset();
        EXPECT_EQ(r.contexts[0]->GetShader2(0), nullptr) << "destruction empties its own slot";
        EXPECT_EQ(r.contexts[1]->GetShader(0), nullptr);
    }

    auto empty = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({}));
    empty->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    EXPECT_EQ(empty->GetSlot(), 0) << "no files: the slot is recorded, nothing is placed";
    EXPECT_EQ(r.contexts[0]->GetShader(0), nullptr);
}

TEST(ShaderPackageResource, TheLastFreeSlotIsTakenAndThenNoneIsLeft)
{
    PackageRig r;
    auto filler = r.Loaded<Plain>(testsupport::WriteShaderPackage({{ShaderFile("filler")}}));
    filler->Build(r.rig.Device());
    for (int32_t slot = 0; slot < 511; ++slot)
        r.contexts[0]->SetShader(slot, filler->GetShader(0));
    auto last = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({{ShaderFile("last")}}));
    last->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    EXPECT_EQ(last->GetSlot(), 511);
    auto none = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({{ShaderFile("none")}}));
    none->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    EXPECT_EQ(none->GetSlot(), Graphics::kNoShaderSlot);
    EXPECT_NE(none->GetShader(0), nullptr) << "built, held by the package, unplaced";
    auto shadow = r.Loaded<Shadow>(testsupport::WriteShaderPackage({{ShaderFile("shadow")}}));
    shadow->Build(r.rig.Device(), r.contexts[0]);
    EXPECT_EQ(shadow->GetSlot(0), Graphics::kNoShaderSlot);
    none.reset();
    shadow.reset();
    last.reset();
    for (int32_t slot = 0; slot < 511; ++slot)
        r.contexts[0]->SetShader(slot, nullptr);
}

TEST(ShaderPackageResource, AnOverwrittenSlotIsLeftToItsNewShader)
{
    PackageRig r;
    auto first = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({{ShaderFile("first")}}));
    first->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    ASSERT_EQ(first->GetSlot(), 0);
    auto other = r.Loaded<Plain>(testsupport::WriteShaderPackage({{ShaderFile("other")}}));
    other->Build(r.rig.Device());
    r.contexts[0]->SetShader(0, other->GetShader(0));
    first.reset();
    EXPECT_EQ(r.contexts[0]->GetShader(0), other->GetShader(0));
    r.contexts[0]->SetShader(0, nullptr);
}

TEST(ShaderPackageResource, ShadowShadersTakeTheFirstFreeSlotsWithTheirNames)
{
    PackageRig r;
    auto model = r.Loaded<ShaderPackageResourceModel>(testsupport::WriteShaderPackage({{ShaderFile("taken")}}));
    model->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    ASSERT_EQ(model->GetSlot(), 0);
    auto shadow = r.Loaded<Shadow>(
        testsupport::WriteShaderPackage({{ShaderFile("shadow0"), NotAShaderFile(), ShaderFile("shadow2")}}));
    shadow->Build(r.rig.Device(), r.contexts[0]);
    ASSERT_NE(shadow->GetMapper(), nullptr);
    EXPECT_EQ(shadow->GetSlot(0), 1);
    EXPECT_EQ(shadow->GetSlot(1), Graphics::kNoShaderSlot) << "an entry that failed takes no slot";
    EXPECT_EQ(shadow->GetSlot(2), 2);
    // The names' hashes as the draw context makes them, on a spare slot.
    r.contexts[1]->SetShaderName(500, "shadow0");
    EXPECT_EQ(r.contexts[0]->GetShaderNameHash(1), r.contexts[1]->GetShaderNameHash(500));
    r.contexts[1]->SetShaderName(500, "shadow2");
    EXPECT_EQ(r.contexts[0]->GetShaderNameHash(2), r.contexts[1]->GetShaderNameHash(500));
    auto* first = dynamic_cast<qmgl::CShadowMapShader*>(shadow->GetShader(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSharedSet(0), shadow->GetMapper()->GetSettings()) << "the mapper's settings are shared";
    shadow.reset();
    EXPECT_EQ(r.contexts[0]->GetShader(1), nullptr);
    EXPECT_EQ(r.contexts[0]->GetShader(0), model->GetShader(0));
}

TEST(ShaderPackageResource, AShadowPackageWithoutItsMapperBuildsNoShader)
{
    PackageRig r;
    auto shadow = r.Loaded<Shadow>(testsupport::WriteShaderPackage({{ShaderFile("shadow0"), ShaderFile("shadow1")}}));
    // The shader list and the slot list are made; the mapper is not.
    r.rig.allocator.FailAfter(2, 1);
    shadow->Build(r.rig.Device(), r.contexts[0]);
    r.rig.allocator.FailNext(0);
    EXPECT_EQ(shadow->GetMapper(), nullptr);
    ASSERT_EQ(shadow->GetShaderCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shadow->GetShader(i), nullptr) << i;
        EXPECT_EQ(shadow->GetSlot(i), Graphics::kNoShaderSlot) << i;
    }
    EXPECT_EQ(r.contexts[0]->GetShader(0), nullptr);
    EXPECT_EQ(shadow->image, nullptr);
}

TEST(ShaderFileHook, TheRecordGoesOnlyIntoABlockThatHoldsIt)
{
    shadertest::ShaderRig rig;
    struct Case {
        const char* what;
        size_t blockBytes;
        bool fits;
    };
    const Case cases[] = {{"no block", 0, false}, {"fifteen bytes", 15, false}, {"sixteen bytes", 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
        spec.dataBlock.assign(c.blockBytes, 0);
        rig.Load(spec);
        ASSERT_NE(rig.file, nullptr);
        EXPECT_EQ(Graphics::FindShaderFileHookBlock(rig.file) != 0, c.fits);
    }
}

}  // namespace

namespace {

std::vector<uint8_t> HookedShaderFile(size_t blockBytes)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303033;
    spec.dataBlock.assign(blockBytes, 0xAB);
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

using GhostExtended = Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>;
using GhostPackage = Graphics::ModelShaderPackageResource<GhostExtended, Extended, Graphics::DeferredShader>;
using DummyPackage = Graphics::ModelShaderPackageResource<Graphics::DummyShader, Graphics::DummyShader,
                                                          Graphics::DeferredShader>;

TEST(ShaderPackageResource, EveryShaderGetsTheHookTableOfItsOwnClass)
{
    PackageRig r;
    const std::vector<uint8_t> file = HookedShaderFile(16);
    auto ghost = r.Loaded<GhostPackage>(testsupport::WriteShaderPackage({{file, file, file}}));
    ghost->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    ASSERT_NE(ghost->GetShader(0), nullptr);
    EXPECT_EQ(Graphics::FindShaderHookTable(ghost->GetShader(0)), Graphics::GetShaderHookTable<GhostExtended>());
    EXPECT_EQ(Graphics::FindShaderHookTable(ghost->GetShader(1)), Graphics::GetShaderHookTable<Extended>());
    EXPECT_EQ(Graphics::FindShaderHookTable(ghost->GetShader(2)),
              Graphics::GetShaderHookTable<Graphics::DeferredShader>());
    EXPECT_NE(Graphics::GetShaderHookTable<GhostExtended>(), Graphics::GetShaderHookTable<Extended>());
    ghost.reset();

    auto plain = r.Loaded<Plain>(testsupport::WriteShaderPackage({{HookedShaderFile(15), HookedShaderFile(0)}}));
    plain->Build(r.rig.Device());
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_NE(plain->GetShader(i), nullptr);
        EXPECT_EQ(Graphics::FindShaderHookTable(plain->GetShader(i)), nullptr) << "no block that holds the record";
    }
}

TEST(ShaderPackageResource, TheDummyPackageSkipsItsDrawsInTheFirstContextOnly)
{
    PackageRig r;
    const std::vector<uint8_t> file = HookedShaderFile(32);
    auto dummy = r.Loaded<DummyPackage>(testsupport::WriteShaderPackage({{file, file, file}}));
    dummy->Build(r.rig.Device(), r.contexts[0], r.contexts[1]);
    const int32_t slot = dummy->GetSlot();
    ASSERT_NE(slot, Graphics::kNoShaderSlot);
    const qmgl::S_DRAW_ENTRY entry{};
    EXPECT_TRUE(Graphics::IsShaderDrawSkipped(entry, r.rig.Device(), r.contexts[0]->GetShader(slot)));
    EXPECT_TRUE(Graphics::IsShaderDrawSkipped(entry, r.rig.Device(), r.contexts[0]->GetShader2(slot)));
    EXPECT_FALSE(Graphics::IsShaderDrawSkipped(entry, r.rig.Device(), r.contexts[1]->GetShader(slot)))
        << "the deferred shader of the second context draws";
}

}  // namespace
