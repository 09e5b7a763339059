// The names an effect kind asks for, for a character type, as a list
// (Effect::ForEachKindEffectName), in the kind's order, repeats kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "effect/kinds/kind_effect_names.h"

namespace testsupport {

inline std::vector<std::string> KindEffectNameList(int32_t kind, int32_t type)
{
    std::vector<std::string> names;
    Effect::EffectNameSink sink;
    sink.take = [](const char* name, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
    };
    sink.context = &names;
    Effect::ForEachKindEffectName(kind, type, sink);
    return names;
}

}  // namespace testsupport
