// Functor creators: one static object per functor class, which knows the
// name hash of its class and constructs the functor in memory the caller
// provides. The post-effect system links them into its registry.
//
// A creator's hash is computed on first use from its registered name, so a
// creator is usable however early the registry asks for it.
//
// Thread rules: registration and lookups run on the render thread.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/postfx/post_effect_name.h"

namespace qmgl {

class CPostEffectFunctor;

class IPostEffectFunctorCreator {
public:
    explicit constexpr IPostEffectFunctorCreator(const char* name) : m_name(name) {}
    virtual ~IPostEffectFunctorCreator() = default;
    IPostEffectFunctorCreator(const IPostEffectFunctorCreator&) = delete;
    IPostEffectFunctorCreator& operator=(const IPostEffectFunctorCreator&) = delete;

    // The functor, with reference count 0, constructed in `memory`; null when
    // the hash is not this creator's or the memory is null.
    virtual CPostEffectFunctor* Construct(void* memory, uint32_t hash) = 0;
    // The functor's byte size when the hash is this creator's, else 0.
    virtual uint32_t Size(uint32_t hash) = 0;
    IPostEffectFunctorCreator* GetNext() const { return m_next; }
    void SetNext(IPostEffectFunctorCreator* next) { m_next = next; }

    const char* GetName() const { return m_name; }
    uint32_t GetHash()
    {
        if (!m_hashed) {
            m_hash = HashPostEffectName(m_name);
            m_hashed = true;
        }
        return m_hash;
    }

private:
    const char* m_name;
    uint32_t m_hash = 0;
    bool m_hashed = false;
    IPostEffectFunctorCreator* m_next = nullptr;
};

template <class T>
class CPostEffectFunctorCreator final : public IPostEffectFunctorCreator {
public:
    explicit constexpr CPostEffectFunctorCreator(const char* name) : IPostEffectFunctorCreator(name) {}

    CPostEffectFunctor* Construct(void* memory, uint32_t hash) override
    {
        if (memory == nullptr || hash != GetHash())
            return nullptr;
        return new (memory) T();
    }
    uint32_t Size(uint32_t hash) override { return hash == GetHash() ? static_cast<uint32_t>(sizeof(T)) : 0; }
};

}  // namespace qmgl
