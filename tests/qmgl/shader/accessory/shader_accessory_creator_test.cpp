// The creator registry and the creation steps: lookup by hash and name,
// required and optional entries, accessories that are not built, shared
// sets, attributes, entries that do not fit the image, and unlinking.
#include "qmgl/shader/accessory/shader_accessory_creator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "accessory_test_rig.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::LoggingCreator;
using accessorytest::MinimalSpec;
using accessorytest::MockBehaviour;

std::vector<std::string> ChainNames(CShaderAccessory* chain)
{
    std::vector<std::string> names;
    for (; chain != nullptr; chain = chain->GetNext())
        names.push_back(GetAccessoryName(chain->GetEntry()));
    return names;
}

// A creator whose GetObjectSize answers 0: the accessory is not built.
struct Unbuilt : LoggingCreator {
    using LoggingCreator::LoggingCreator;
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return 0; }
};

TEST(AccessoryRegistry, SizingAndCreationCases)
{
    struct CreatorCase {
        const char* name;
        uint64_t size;  // 0: the mock's own size; kNotBuilt: GetObjectSize answers 0
        uint32_t parameters;
    };
    constexpr uint64_t kNotBuilt = ~0ull;
    struct Case {
        const char* what;
        std::vector<CreatorCase> creators;
        std::vector<testsupport::ShaderFileAccessory> entries;
        bool sized;
        uint32_t parameters;
        bool created;
        std::vector<std::string> chain;
    };
    // "ab" and "bG" share the x27 hash 2717.
    const Case cases[] = {
        {"equal hashes are each found by their own name",
         {{"ab", 0, 1}, {"bG", 0, 2}},
         {Entry("bG"), Entry("ab")},
         true, 3, true, {"bG", "ab"}},
        {"a name with a known hash but no creator is not found",
         {{"ab", 0, 0}},
         {Entry("bG", kAccessoryRequired)},
         false, 0, false, {}},
        {"a missing optional entry is skipped",
         {{"ab", 0, 4}},
         {Entry("zz"), Entry("ab")},
         true, 4, true, {"ab"}},
        {"a missing required entry fails the sizing",
         {{"ab", 0, 4}},
         {Entry("ab"), Entry("zz", kAccessoryRequired)},
         false, 0, false, {}},
        {"an object size of 0 builds nothing",
         {{"ab", kNotBuilt, 0}, {"cd", 0, 0}},
         {Entry("ab"), Entry("cd")},
         true, 0, true, {"cd"}},
        {"nothing built is a failed creation",
         {{"ab", kNotBuilt, 0}},
         {Entry("ab")},
         true, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShaderAccessoryRegistryScope registry;
        accessorytest::Log log;
        std::vector<std::unique_ptr<LoggingCreator>> creators;
        for (const CreatorCase& creator : c.creators) {
            MockBehaviour behaviour;
            behaviour.parameters = creator.parameters;
            if (creator.size == kNotBuilt)
                creators.push_back(std::make_unique<Unbuilt>(creator.name, &log, behaviour));
            else
                creators.push_back(std::make_unique<LoggingCreator>(creator.name, &log, behaviour));
        }
        shadertest::ShaderRig rig;
        rig.Load(MinimalSpec(c.entries));
        uint64_t size = 0;
        uint32_t parameters = 0;
        EXPECT_EQ(ComputeAccessorySize(rig.file, &size, &parameters), c.sized);
        if (!c.sized)
            continue;
        EXPECT_EQ(parameters, c.parameters);
        EXPECT_EQ(size, 16 * ((sizeof(accessorytest::LoggingAccessory) + 15) / 16) * c.chain.size());
        std::vector<uint8_t> memory(size + 16);
        CShaderAccessory* chain = nullptr;
        void* at = memory.data() + (16 - reinterpret_cast<uintptr_t>(memory.data()) % 16) % 16;
        EXPECT_EQ(CreateAccessories(at, rig.file, 0, nullptr, &chain), c.created);
        EXPECT_EQ(ChainNames(chain), c.chain);
        if (chain != nullptr) {
            EXPECT_EQ(static_cast<void*>(chain), at);
        }
        CShaderAccessory::DestroyChain(chain);
    }
}

TEST(AccessoryRegistry, OrderedByHashWithNewEqualHashesFirst)
{
    CShaderAccessoryRegistryScope registry;
    accessorytest::Log log;
    LoggingCreator b("b", &log);    // 98
    LoggingCreator ab("ab", &log);  // 2717
    LoggingCreator a("a", &log);    // 97
    LoggingCreator bG("bG", &log);  // 2717, newer: before "ab"
    std::vector<std::string> names;
    for (CShaderAccessoryCreator* c = CShaderAccessoryCreator::GetFirst(); c != nullptr; c = c->GetNext())
        names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "bG", "ab"}));
}

TEST(AccessoryRegistry, ACreatorLeavingItsScopeUnlinksItself)
{
    CShaderAccessoryRegistryScope registry;
    accessorytest::Log log;
    LoggingCreator outer("a", &log);
    {
        LoggingCreator inner("b", &log);
        LoggingCreator same("a", &log);
        EXPECT_EQ(CShaderAccessoryCreator::GetFirst(), &same);
    }
    EXPECT_EQ(CShaderAccessoryCreator::GetFirst(), &outer);
    EXPECT_EQ(outer.GetNext(), nullptr);
    // A scope empties the list and gives it back.
    {
        CShaderAccessoryRegistryScope inner;
        EXPECT_EQ(CShaderAccessoryCreator::GetFirst(), nullptr);
        EXPECT_FALSE(outer.IsLinked());
    }
    EXPECT_TRUE(outer.IsLinked());
}

TEST(AccessoryRegistry, FiveSetsReportFiveFillFourAndAreRefused)
{
    CShaderAccessoryRegistryScope registry;
    accessorytest::Log log;
    testsupport::RecordingAllocator allocator;
    static const S_SHADER_PARAMETER_DESC kDesc[] = {{"x", 1, kParameterFloat4, 0}};
    static const S_SHADER_PARAMETER_TABLE kTable = {nullptr, 0, 1, kDesc};
    CShaderParameterSet* sets[5];
    std::vector<std::unique_ptr<LoggingCreator>> creators;
    const char* names[5] = {"s0", "s1", "s2", "s3", "s4"};
    std::vector<testsupport::ShaderFileAccessory> entries;
    for (int n = 0; n < 5; ++n) {
        sets[n] = CShaderParameterSet::Create(&allocator, &kTable, 0);
        MockBehaviour behaviour;
        behaviour.set = sets[n];
        creators.push_back(std::make_unique<LoggingCreator>(names[n], &log, behaviour));
        entries.push_back(Entry(names[n]));
    }
    {
        shadertest::ShaderRig rig;
        rig.Load(MinimalSpec(entries));
        uint64_t size = 0;
        uint32_t parameters = 0;
        ASSERT_TRUE(ComputeAccessorySize(rig.file, &size, &parameters));
        std::vector<uint8_t> memory(size + 16);
        void* at = memory.data() + (16 - reinterpret_cast<uintptr_t>(memory.data()) % 16) % 16;
        CShaderAccessory* chain = nullptr;
        ASSERT_TRUE(CreateAccessories(at, rig.file, 0, nullptr, &chain));
        CShaderParameterSet* out[4] = {};
        EXPECT_EQ(CShaderAccessory::CollectParameterSets(chain, out, 4, &rig.allocator), 5u);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(out[n], sets[n]) << n;
        uint32_t count = 99;
        EXPECT_FALSE(GatherSharedSets(chain, &rig.allocator, 0, nullptr, out, &count));
        EXPECT_EQ(count, 99u);
        std::vector<CShaderAccessory*> all;
        for (CShaderAccessory* a = chain; a != nullptr; a = a->GetNext())
            all.push_back(a);
        // Four from the chain leave no room for one of the caller's.
        all[3]->SetNext(nullptr);
        CShaderParameterSet* caller = sets[4];
        EXPECT_TRUE(GatherSharedSets(chain, &rig.allocator, 0, nullptr, out, &count));
        EXPECT_EQ(count, 4u);
        EXPECT_FALSE(GatherSharedSets(chain, &rig.allocator, 1, &caller, out, &count));
        all[1]->SetNext(nullptr);
        EXPECT_TRUE(GatherSharedSets(chain, &rig.allocator, 1, &caller, out, &count));
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(out[2], caller);
        // Relinked so that every accessory is destroyed.
        all[1]->SetNext(all[2]);
        all[3]->SetNext(all[4]);
        CShaderAccessory::DestroyChain(chain);
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with(".destroy"); }), 5);
    }
    for (CShaderParameterSet* set : sets)
        set->Release();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(AccessoryEntries, AttributesAndTheirCollisions)
{
    shadertest::ShaderRig rig;
    // "ab" and "bG" collide: the first stored attribute with the hash wins.
    rig.Load(MinimalSpec({Entry("Env", 0, {{"bG", 7}, {"ab", 8}, {"Mode", -3}})}));
    const S_SHADER_ACCESSORY_ENTRY* entry = GetAccessoryEntry(rig.file, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(GetAccessoryName(entry), "Env");
    EXPECT_EQ(GetAttributeValue(entry, "ab", 0), 7);
    EXPECT_EQ(GetAttributeValue(entry, "Mode", 0), -3);
    EXPECT_EQ(FindAttribute(entry, "Missing"), nullptr);
    EXPECT_EQ(GetAttributeValue(entry, "Missing", 42), 42);
    EXPECT_EQ(GetAccessoryEntry(rig.file, 1), nullptr);
}

TEST(AccessoryEntries, AnAttributeCountPastTheImageFailsCreation)
{
    CShaderAccessoryRegistryScope registry;
    accessorytest::Log log;
    LoggingCreator creator("Env", &log);
    testsupport::ShaderFileSpec spec = MinimalSpec({Entry("Env", kAccessoryRequired, {{"a", 1}})});
    testsupport::ShaderFileLayoutInfo info;
    std::vector<uint8_t> bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003, &info);
    // The entry's attribute count, far past the end of the image.
    uint32_t relative;
    std::memcpy(&relative, bytes.data() + info.accessoryTable - info.shift, 4);
    const uint32_t huge = 0x10000000;
    std::memcpy(bytes.data() + info.accessoryTable - info.shift + relative + 8, &huge, 4);
    testsupport::RecordingAllocator allocator;
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(LoadShaderFile(&stream, &allocator, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);

    // The same count in an image that was already loaded: the lookups check
    // the entry again and refuse it rather than read past the image.
    shadertest::ShaderRig rig;
    rig.Load(spec);
    auto* image = const_cast<uint8_t*>(rig.file->GetImage());
    const uint32_t table = rig.file->GetHeader().accessoryTable;
    std::memcpy(&relative, image + table, 4);
    std::memcpy(image + table + relative + 8, &huge, 4);
    EXPECT_EQ(GetAccessoryEntry(rig.file, 0), nullptr);
    uint64_t size = 0;
    uint32_t parameters = 0;
    EXPECT_FALSE(ComputeAccessorySize(rig.file, &size, &parameters));
    accessorytest::Log shaderLog;
    EXPECT_EQ(accessorytest::MakeDecorated(rig, &shaderLog), nullptr);
}

}  // namespace
