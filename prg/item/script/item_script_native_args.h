// The argument handling every item native shares: the exact count, the
// kinds, and the item script behind the context. For the native sources
// only.
//
// Thread rules: update thread, inside a native call.
#pragma once
#include <cstdint>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_value.h"

namespace Item {

class ItemScript;

// The most arguments an item native takes.
constexpr uint16_t kItemNativeMostArguments = 3;

enum class NativeArguments {
    kTaken,       // the expected count, popped into the values
    kBad,         // another count (dropped) or a value of another kind
    kUnreadable,  // left on the stack: the runtime stops the script
};

struct NativeCall {
    explicit NativeCall(qmgl::CScriptContext* context) : context(context) {}

    // Takes exactly `count` arguments.
    NativeArguments Take(uint16_t count)
    {
        if (context->GetArgumentCount() != count) {
            context->DropArguments();
            return NativeArguments::kBad;
        }
        if (count == 0)
            return NativeArguments::kTaken;
        return context->GetArguments(values) ? NativeArguments::kTaken : NativeArguments::kUnreadable;
    }
    // `count` floats into `out`: kBad when one is of another kind.
    NativeArguments TakeFloats(uint16_t count, float* out)
    {
        const NativeArguments taken = Take(count);
        if (taken != NativeArguments::kTaken)
            return taken;
        for (uint16_t i = 0; i < count; ++i) {
            if (!values[i].GetFloat(&out[i]))
                return NativeArguments::kBad;
        }
        return NativeArguments::kTaken;
    }
    NativeArguments TakeInts(uint16_t count, int32_t* out)
    {
        const NativeArguments taken = Take(count);
        if (taken != NativeArguments::kTaken)
            return taken;
        for (uint16_t i = 0; i < count; ++i) {
            if (!values[i].GetInt(&out[i]))
                return NativeArguments::kBad;
        }
        return NativeArguments::kTaken;
    }
    ItemScript* Script() const { return static_cast<ItemScript*>(context->GetUserData()); }

    qmgl::CScriptContext* context;
    qmgl::CScriptValue values[kItemNativeMostArguments];
};

// The value a native without results returns.
constexpr uint16_t kNoResults = 0;

}  // namespace Item
