// A list face over an array of text commands: the text service writes a
// list, while a text job or a text box keeps one contiguous array that can
// be handed on as one block; the text service also lays its own texts out
// into one, since its writer and span resolution read commands by index,
// which costs a walk per read in a linked list. An insert moves the later
// commands up, as a list's does; an append that cannot be stored is
// remembered. An index past the count reads a zeroed command, as a list's.
//
// Thread rules: those of the array.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_command.h"

namespace qmgl::scl {

class CTextCommandArraySink final : public IList<S_TEXT_COMMAND> {
public:
    // The least a full array grows by; a larger one doubles, so that a long
    // text is not copied again every 100 commands.
    static constexpr uint32_t kGrowth = 100;

    explicit CTextCommandArraySink(prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND>* array) : m_array(array) { }
    const S_TEXT_COMMAND* At(uint32_t index) const override { return index < GetCount() ? m_array->At(index) : Zero(); }
    S_TEXT_COMMAND* At(uint32_t index) override { return index < GetCount() ? m_array->At(index) : Zero(); }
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
    // Appends, then moves the new command to `index` (clamped to the last).
    bool Insert(uint32_t index, const S_TEXT_COMMAND& value) override
    {
        const S_TEXT_COMMAND copy = value;  // the value may live in the array
        if (!Add(copy))
            return false;
        const uint32_t last = GetCount() - 1;
        if (index < last) {
            std::memmove(m_array->At(index + 1), m_array->At(index), sizeof(S_TEXT_COMMAND) * (last - index));
            *m_array->At(index) = copy;
        }
        return true;
    }
    // Ignored when index is not below the count.
    void RemoveAt(uint32_t index) override
    {
        const uint32_t count = GetCount();
        if (index >= count)
            return;
        std::memmove(m_array->At(index), m_array->At(index + 1), sizeof(S_TEXT_COMMAND) * (count - 1 - index));
        m_array->RemoveLast(nullptr);
    }
    bool Failed() const { return m_failed; }

private:
    S_TEXT_COMMAND* Zero() const
    {
        std::memset(static_cast<void*>(&m_zero), 0, sizeof(m_zero));
        return &m_zero;
    }

    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND>* m_array;
    mutable S_TEXT_COMMAND m_zero{};
    bool m_failed = false;
};

}  // namespace qmgl::scl
