// A recorded sequence of context calls, made by a deferred context's
// FinishCommandList and executed in order by ExecuteCommandList. It holds
// references on everything its calls use.
//
// Thread rules: immutable once finished; may be executed from any thread
// that owns the executing context, any number of times.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/gpu/call_log.h"
#include "host/gpu/device_child.h"
#include "host/gpu/ref.h"

namespace host::gpu {

class Context;

// The work of one recorded call. Captures of a few words (a pointer and
// some values: nearly every call) live inside the record, larger ones on the
// heap, so that recording a call takes no allocation of its own.
class RecordedCall {
public:
    RecordedCall() = default;
    template <class Fn, class = std::enable_if_t<!std::is_same_v<std::decay_t<Fn>, RecordedCall>>>
    RecordedCall& operator=(Fn&& fn)
    {
        Reset();
        using Stored = std::decay_t<Fn>;
        if constexpr (sizeof(Stored) <= kInlineBytes && alignof(Stored) <= kInlineAlign &&
                      std::is_nothrow_move_constructible_v<Stored>) {
            new (m_storage) Stored(std::forward<Fn>(fn));
            m_operations = &kInline<Stored>;
        } else {
            // Out of memory, the call stays empty and executes as nothing.
            Stored* stored = new (std::nothrow) Stored(std::forward<Fn>(fn));
            if (stored == nullptr)
                return *this;
            *reinterpret_cast<Stored**>(m_storage) = stored;
            m_operations = &kHeap<Stored>;
        }
        return *this;
    }
    RecordedCall(RecordedCall&& other) noexcept { TakeFrom(other); }
    RecordedCall& operator=(RecordedCall&& other) noexcept
    {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    RecordedCall(const RecordedCall&) = delete;
    RecordedCall& operator=(const RecordedCall&) = delete;
    // Writes nothing for captures with nothing to destroy: a list is mostly
    // destroyed on the thread that executed it, and a line it leaves unwritten
    // is cheaper for the recording thread to take back.
    ~RecordedCall()
    {
        if (m_operations != nullptr && m_operations->destroy != nullptr)
            m_operations->destroy(m_storage);
    }

    void operator()(Context& context) const
    {
        if (m_operations != nullptr)
            m_operations->invoke(const_cast<unsigned char*>(m_storage), context);
    }

private:
    // Room for a pointer and a few words, kept small: a recorded list's bytes
    // are written on one thread and read on another, so every byte counts.
    static constexpr size_t kInlineBytes = 32;
    static constexpr size_t kInlineAlign = alignof(uint64_t);
    struct Operations {
        void (*invoke)(void* storage, Context& context);
        void (*move)(void* from, void* to);  // leaves `from` destroyed; null: copy the bytes
        void (*destroy)(void* storage);
    };
    // Null for captures that are plain bytes: they move by a copy of the
    // storage and have nothing to destroy.
    template <class Stored>
    static constexpr void (*MoveInline())(void*, void*)
    {
        if constexpr (std::is_trivially_copyable_v<Stored>)
            return nullptr;
        else
            return [](void* from, void* to) {
                new (to) Stored(std::move(*static_cast<Stored*>(from)));
                static_cast<Stored*>(from)->~Stored();
            };
    }
    template <class Stored>
    static constexpr void (*DestroyInline())(void*)
    {
        if constexpr (std::is_trivially_destructible_v<Stored>)
            return nullptr;
        else
            return [](void* storage) { static_cast<Stored*>(storage)->~Stored(); };
    }
    template <class Stored>
    static constexpr Operations kInline = {
        [](void* storage, Context& context) { (*static_cast<Stored*>(storage))(context); },
        MoveInline<Stored>(), DestroyInline<Stored>()};
    template <class Stored>
    static constexpr Operations kHeap = {
        [](void* storage, Context& context) { (**static_cast<Stored**>(storage))(context); },
        [](void* from, void* to) { *static_cast<Stored**>(to) = *static_cast<Stored**>(from); },
        [](void* storage) { delete *static_cast<Stored**>(storage); }};

    void Reset()
    {
        if (m_operations != nullptr && m_operations->destroy != nullptr)
            m_operations->destroy(m_storage);
        m_operations = nullptr;
    }
    void TakeFrom(RecordedCall& other)
    {
        if (other.m_operations != nullptr && other.m_operations->move != nullptr)
            other.m_operations->move(other.m_storage, m_storage);
        else if (other.m_operations != nullptr)
            std::memcpy(m_storage, other.m_storage, kInlineBytes);
        m_operations = other.m_operations;
        other.m_operations = nullptr;
    }

    alignas(kInlineAlign) unsigned char m_storage[kInlineBytes];
    const Operations* m_operations = nullptr;
};

struct RecordedCommand {
    CallRecord record;
    // False for the stand-in's own bookkeeping commands (not logged on replay).
    bool logged = true;
    // Also changes the recording context's own state (applied when read).
    bool setsState = false;
    RecordedCall run;
};

class CommandList final : public DeviceChild {
public:
    // `holds`: one reference on each object the calls name by pointer.
    static CommandList* Create(DeviceCore& core, std::vector<RecordedCommand> commands,
                               std::vector<Ref<Object>> holds = {});

    const std::vector<RecordedCommand>& Commands() const { return m_commands; }
    // The calls a test would see replayed, in order.
    size_t LoggedCount() const;

private:
    CommandList(DeviceCore& core, std::vector<RecordedCommand> commands, std::vector<Ref<Object>> holds);
    // Declared first, so the calls go before what they point at.
    std::vector<Ref<Object>> m_holds;
    std::vector<RecordedCommand> m_commands;
};

}  // namespace host::gpu
