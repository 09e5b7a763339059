// Shared by the accessory tests: accessory entries for the shader-file
// writer, a mock accessory and creator that log their calls, and a shader
// built the way a creator builds one with accessories.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "qmgl/core/name_hash.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/accessory/shader_decorator.h"
#include "qmgl/shader/shader_test_rig.h"

namespace accessorytest {

// An accessory entry of a shader file: the hash is that of the name unless given.
inline testsupport::ShaderFileAccessory Entry(const std::string& name, uint32_t flags = 0,
                                              std::vector<std::pair<std::string, int32_t>> attributes = {})
{
    testsupport::ShaderFileAccessory entry;
    entry.name = name;
    entry.nameHash = qmgl::HashNameX27(name.c_str());
    entry.flags = flags;
    for (const auto& attribute : attributes)
        entry.attributes.emplace_back(qmgl::HashNameX27(attribute.first.c_str()), attribute.second);
    return entry;
}

// The smallest file a shader initialises from: one vertex and one pixel program.
inline testsupport::ShaderFileSpec MinimalSpec(std::vector<testsupport::ShaderFileAccessory> accessories = {})
{
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"v", 0}})};
    spec.programs[1] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Pixel, {{"p", 0}})};
    spec.passes = {{0, 0}};
    spec.accessories = std::move(accessories);
    return spec;
}

using Log = std::vector<std::string>;

struct MockBehaviour {
    bool begin = true;
    bool init = true;
    uint64_t size = 0;  // 0: the accessory's own size
    uint32_t parameters = 0;
    qmgl::CShaderParameterSet* set = nullptr;  // answered by GetParameterSet
};

class LoggingAccessory : public qmgl::CShaderAccessory {
public:
    LoggingAccessory(Log* log, std::string tag, MockBehaviour behaviour)
        : m_log(log), m_tag(std::move(tag)), m_behaviour(behaviour)
    {
    }
    ~LoggingAccessory() override { Add("destroy"); }

    qmgl::CShaderParameterSet* GetParameterSet(qmgl::IMemoryAllocator*) override { return m_behaviour.set; }
    bool InitParameters(qmgl::CShader*) override { return Add("init"), m_behaviour.init; }
    bool Begin(qmgl::CShader*) override { return Add("begin"), m_behaviour.begin; }
    void End(qmgl::CShader*) override { Add("end"); }
    void Apply(qmgl::CShader* shader) override
    {
        const uint32_t flags = shader->GetFlags();
        Add(std::string("apply") + ((flags & qmgl::kShaderAccessoryApply) != 0 ? " bit" : "") +
            ((flags & qmgl::kShaderOptionsChanged) != 0 ? " options-pending" : ""));
    }
    void RegisterBindings(qmgl::CShader*) override { Add("bindings"); }
    void Notify(int32_t kind, const void*, void*, qmgl::CShader*) override { Add("notify " + std::to_string(kind)); }

private:
    void Add(const std::string& what) { m_log->push_back(m_tag + "." + what); }
    Log* m_log;
    std::string m_tag;
    MockBehaviour m_behaviour;
};

class LoggingCreator : public qmgl::CShaderAccessoryCreator {
public:
    LoggingCreator(const char* name, Log* log, MockBehaviour behaviour = {})
        : CShaderAccessoryCreator(name), m_behaviour(behaviour), m_log(log)
    {
    }
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override { return m_behaviour.parameters; }
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override
    {
        return m_behaviour.size != 0 ? m_behaviour.size : sizeof(LoggingAccessory);
    }
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*) override
    {
        new (memory) LoggingAccessory(m_log, GetName(), m_behaviour);
        return true;
    }
    MockBehaviour m_behaviour;

private:
    Log* m_log;
};

// A shader that logs its own protocol steps; `selectInApply` makes its
// ApplyParameters select state block 0 the way a class does mid-draw.
class LoggingShader : public shadertest::TestShader {
public:
    bool Begin() override
    {
        log->push_back("T.begin");
        return beginResult && TestShader::Begin();
    }
    void End() override
    {
        log->push_back("T.end");
        TestShader::End();
    }
    void ApplyParameters() override
    {
        log->push_back(std::string("T.apply") + ((GetFlags() & qmgl::kShaderAccessoryApply) != 0 ? " bit" : ""));
        if (selectInApply)
            SelectStateBlock(0);
        TestShader::ApplyParameters();
    }
    bool InitParameters() override
    {
        log->push_back("T.init");
        return TestShader::InitParameters();
    }
    void NotifyAccessories(int32_t kind, const void*, void*) override { log->push_back("T.notify " + std::to_string(kind)); }

    Log* log = nullptr;
    bool beginResult = true;
    bool selectInApply = false;
};

using DecoratedShader = qmgl::CShaderDecorator<LoggingShader>;

// Builds a decorated shader in one zero-filled block the way a creator
// does: the object, its accessories, the program arrays and state blocks;
// the chain's shared sets first, then `shared`. Null when sizing, the chain
// or the shared sets fail (nothing is left allocated); *initialized gets
// Initialize's answer.
template <class Decorated = DecoratedShader>
Decorated* MakeDecorated(shadertest::ShaderRig& rig, Log* log, bool* initialized = nullptr,
                                      std::vector<qmgl::CShaderParameterSet*> shared = {})
{
    auto align = [](uint64_t n) { return (n + 15) & ~15ull; };
    qmgl::CShaderFile* file = rig.file;
    uint64_t chainBytes = 0;
    uint32_t parameterCount = 0;
    if (!qmgl::ComputeAccessorySize(file, &chainBytes, &parameterCount))
        return nullptr;
    uint64_t bytes = Decorated::ChainOffset() + chainBytes;
    // The own set holds the accessories' parameters (the class has none).
    const uint64_t setAt = bytes;
    bytes += align(sizeof(qmgl::CShaderParameterSet) + sizeof(qmgl::S_SHADER_PARAMETER) * parameterCount);
    uint64_t arrays[6] = {};
    for (uint32_t stage = 0; stage < 6; ++stage) {
        arrays[stage] = bytes;
        bytes += align(8ull * file->GetProgramCount(stage));
    }
    const uint64_t blocksAt = bytes;
    bytes += align(2ull * file->GetHeader().stateBlockSize);
    auto* block = static_cast<uint8_t*>(rig.allocator.AllocateAligned(bytes, 16, &qmgl::kShaderTag));
    std::memset(block, 0, bytes);
    auto* shader = new (block) Decorated;
    if constexpr (std::is_base_of_v<LoggingShader, Decorated>)
        shader->log = log;
    // Before Initialize the shader knows no allocator: the block goes back by hand.
    auto drop = [&] {
        shader->~Decorated();
        rig.allocator.Free(block);
        return nullptr;
    };
    if (!shader->CreateChain(file))
        return drop();
    const qmgl::S_SHADER_PARAMETER_TABLE* ownTable = qmgl::CShaderAccessory::BindChainParameters(shader->GetChain(), nullptr);
    qmgl::CShaderParameterSet* sets[4] = {};
    uint32_t setCount = 0;
    if (!qmgl::GatherSharedSets(shader->GetChain(), &rig.allocator, static_cast<uint32_t>(shared.size()), shared.data(),
                                sets, &setCount))
        return drop();
    qmgl::S_PROGRAM_BINDING_TABLE** programs[6];
    for (uint32_t stage = 0; stage < 6; ++stage)
        programs[stage] = reinterpret_cast<qmgl::S_PROGRAM_BINDING_TABLE**>(block + arrays[stage]);
    const bool ok = shader->Initialize(rig.Device(), &rig.allocator, file, ownTable != nullptr ? block + setAt : nullptr,
                                       ownTable, setCount, sets, programs, block + blocksAt, rig.context);
    if (initialized != nullptr)
        *initialized = ok;
    else
        EXPECT_TRUE(ok);
    return shader;
}

// A creator whose accessory cannot be built (it names itself `name`).
class RefusingCreator : public qmgl::CShaderAccessoryCreator {
public:
    explicit RefusingCreator(const char* name = "Bad") : CShaderAccessoryCreator(name) {}
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override { return 32; }
    bool Construct(void*, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*) override { return false; }
};

}  // namespace accessorytest
