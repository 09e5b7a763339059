// A shader class T (any CShader subclass) that carries an accessory chain.
// The chain lies in the same block, directly behind the decorator object
// (ChainOffset), its accessories back to back at 16-byte steps. The
// decorator forwards the life cycle and the drawing protocol to T and the
// chain in a fixed order:
//   Begin           T's, then the chain's (none when T fails)
//   End             the chain's, then T's
//   ApplyParameters refresh a pending state block, set the apply bit,
//                   RefreshProgramOptions, the chain's Apply, T's, clear the bit
//   SelectStateBlock T's; while the apply bit and bit 2 are set, a selection
//                   applies the chain again, so its values follow the block
//   NotifyAccessories, InitParameters, RegisterBindings: T's, then the chain's
//   FindAccessory   the first accessory of that name
// The accessories are destroyed (never freed) before T's own destruction,
// while the shader is still whole.
//
// Thread rules: those of T.
#pragma once
#include <cstdint>
#include <utility>

#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

template <class T>
class CShaderDecorator : public T {
public:
    template <class... Args>
    explicit CShaderDecorator(Args&&... args) : T(std::forward<Args>(args)...)
    {
        this->SetFlags(this->GetFlags() & ~kShaderAccessoryApply);
    }
    ~CShaderDecorator() override { CShaderAccessory::DestroyChain(m_chain); }

    // Bytes from the start of the object to its first accessory.
    static constexpr uint64_t ChainOffset()
    {
        return (sizeof(CShaderDecorator) + kAccessoryAlignment - 1) & ~(kAccessoryAlignment - 1);
    }
    void* ChainMemory() { return reinterpret_cast<uint8_t*>(this) + ChainOffset(); }
    // Builds the accessories of the file's entries and the extra ones behind
    // the object (room sized by ComputeAccessorySize). On false what was
    // built stays in the chain and goes with the shader.
    bool CreateChain(CShaderFile* file, uint32_t extraCount = 0,
                     const S_SHADER_ACCESSORY_ENTRY* const* extras = nullptr)
    {
        return CreateAccessories(ChainMemory(), file, extraCount, extras, &m_chain);
    }
    CShaderAccessory* GetChain() const { return m_chain; }

    bool Begin() override { return T::Begin() && CShaderAccessory::BeginChain(m_chain, this); }
    void End() override
    {
        CShaderAccessory::EndChain(m_chain, this);
        T::End();
    }
    void ApplyParameters() override
    {
        if ((this->GetFlags() & kShaderStateBlockDirty) != 0)
            this->CountDroppedStateChange(this->RefreshStateBlock());
        this->SetFlags(this->GetFlags() | kShaderAccessoryApply);
        this->RefreshProgramOptions();
        CShaderAccessory::ApplyChain(m_chain, this);
        T::ApplyParameters();
        this->SetFlags(this->GetFlags() & ~kShaderAccessoryApply);
    }
    void* FindAccessory(const char* name) override { return CShaderAccessory::FindInChain(m_chain, name); }
    void NotifyAccessories(int32_t kind, const void* data, void* object) override
    {
        T::NotifyAccessories(kind, data, object);
        CShaderAccessory::NotifyChain(m_chain, kind, data, object, this);
    }
    bool InitParameters() override
    {
        return T::InitParameters() && CShaderAccessory::InitParametersChain(m_chain, this);
    }
    void RegisterBindings(S_SHADER_BINDING_TABLE* table) override
    {
        T::RegisterBindings(table);
        CShaderAccessory::RegisterChainBindings(m_chain, this);
    }
    bool SelectStateBlock(int32_t index) override
    {
        const bool selected = T::SelectStateBlock(index);
        constexpr uint32_t kReapply = kShaderRefreshOnBlock | kShaderAccessoryApply;
        if (selected && (this->GetFlags() & kReapply) == kReapply)
            CShaderAccessory::ApplyChain(m_chain, this);
        return selected;
    }

private:
    // The first accessory (at ChainMemory) once built; null while none is,
    // so that a chain never built has nothing to destroy.
    CShaderAccessory* m_chain = nullptr;
};

}  // namespace qmgl
