#include "qmgl/effect/physics/force_field_spans.h"

#include "qmgl/effect/emitter/particle_locator.h"
#include "qmgl/effect/module/particle_field.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/record_span_list.h"
#include "qmgl/effect/physics/force_field.h"

namespace qmgl {
namespace {

// The head's words its updates write (started, time); from the module
// count on it is read.
constexpr uint64_t kFieldSpanHeadBytes = 32;

struct ForceFieldSpanWalk {
    RecordSpanList* spans;
    const uint8_t* begin;
    const uint8_t* end;
    uint32_t walked = 0;

    void Modules(const uint8_t* node, uint32_t stride) const
    {
        const uint32_t count = LoadField<uint32_t>(node, kForceFieldModuleCountAt);
        const auto* table = ResolveRelative<const uint8_t>(node, kForceFieldModulesAt);
        if (count == 0 || table == nullptr)
            return;
        spans->Add(table, 4 * uint64_t{count}, false);
        for (uint32_t i = 0; i < count; ++i) {
            const auto* module = ResolveRelative<const uint8_t>(table, 4 * i);
            uint64_t bytes = 0;
            if (module != nullptr &&
                ValidateParticleModifier(module, static_cast<uint64_t>(end - module), stride, &bytes))
                spans->Add(module, bytes, true);
        }
    }
    // Walked as the check walks: each path to a node once, as deep as it goes.
    void Node(const uint8_t* node, uint32_t depth)
    {
        if (node == nullptr || depth > kForceFieldMaxDepth || ++walked > kForceFieldMaxNodes)
            return;
        const int32_t kind = LoadField<int32_t>(node, kForceFieldKindAt);
        const uint32_t bytes = ForceFieldNodeBytes(kind);
        Modules(node, bytes);
        if (const auto* weight = ResolveRelative<const uint8_t>(node, kForceFieldWeightAt))
            AddParticleFieldSpans(spans, weight, begin, end);
        if (kind != kFieldComposite && kind != kFieldWeightedComposite) {
            spans->Add(node, bytes, true);
            return;
        }
        const uint32_t count = LoadField<uint32_t>(node, kFieldChildCountAt);
        spans->Add(node, kFieldSpanHeadBytes, true);
        spans->Add(node + kFieldSpanHeadBytes, kFieldChildrenAt - kFieldSpanHeadBytes + 4 * uint64_t{count}, false);
        if (const auto* locator = ResolveRelative<const uint8_t>(node, kFieldLocatorAt))
            spans->Add(locator, sizeof(S_PARTICLE_LOCATOR), true);
        for (uint32_t i = 0; i < count; ++i)
            Node(ResolveRelative<const uint8_t>(node, kFieldChildrenAt + 4 * i), depth + 1);
    }
};

}  // namespace

void AddForceFieldSpans(RecordSpanList* spans, const uint8_t* node, const uint8_t* begin, const uint8_t* end)
{
    ForceFieldSpanWalk walk{spans, begin, end};
    walk.Node(node, 0);
}

}  // namespace qmgl
