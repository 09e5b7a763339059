// A list face over an array of text commands: the text service writes a
// list, while a text job or a text box keeps one contiguous array that can
// be handed on as one block. Appends only (the service never inserts); an
// append that cannot be stored is remembered.
//
// Thread rules: those of the array.
#pragma once
#include <cstdint>

#include "qmgl/scl/container_interfaces.h"
#include "qmgl/scl/scl_array.h"
#include "qmgl/scl/text/text_command.h"

namespace qmgl::scl {

class CTextCommandArraySink final : public IList<S_TEXT_COMMAND> {
public:
    // The least a full array grows by; a larger one doubles, so that a long
    // text is not copied again every 100 commands.
    static constexpr uint32_t kGrowth = 100;

    explicit CTextCommandArraySink(prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND>* array) : m_array(array) { }
    const S_TEXT_COMMAND* At(uint32_t index) const override { return m_array->At(index); }
    S_TEXT_COMMAND* At(uint32_t index) override { return m_array->At(index); }
    uint32_t GetCount() const override { return m_array->GetCount(); }
    uint32_t GetCapacity() const override { return m_array->GetCapacity(); }
    int32_t GetContainerKind() const override { return m_array->GetContainerKind(); }
    bool IsEmpty() const override { return m_array->IsEmpty(); }
    uint64_t GetAllocatedSize() const override { return m_array->GetAllocatedSize(); }
    void Clear() override { m_array->Clear(); }
    int32_t Release() override { return m_array->Release(); }
    bool Add(const S_TEXT_COMMAND& value) override
    {
        if (m_array->GetCount() == m_array->GetCapacity())
            m_array->Grow(m_array->GetCapacity() > kGrowth ? m_array->GetCapacity() : kGrowth);
        const bool ok = m_array->Add(value);
        m_failed = m_failed || !ok;
        return ok;
    }
    void Swap(uint32_t a, uint32_t b) override { m_array->Swap(a, b); }
    void Grow(uint32_t n) override { m_array->Grow(n); }
    void Reserve(uint32_t n) override { m_array->Reserve(n); }
    bool RemoveLast(S_TEXT_COMMAND* out) override { return m_array->RemoveLast(out); }
    bool Insert(uint32_t, const S_TEXT_COMMAND&) override { return false; }
    void RemoveAt(uint32_t) override { }
    bool Failed() const { return m_failed; }

private:
    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND>* m_array;
    bool m_failed = false;
};

}  // namespace qmgl::scl
