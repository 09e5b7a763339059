// The effect names the kinds compose and the package each kind reads them
// from, for whoever must give the content every name a kind asks for: the
// content writers and their tests.
//
// Thread rules: none; the tables are constant.
#pragma once
#include <cstdint>

namespace Effect {

// The package a kind reads its names from, and whose own effect it is.
struct KindPackage {
    enum Where : int32_t {
        kRecords,        // none: the kind takes its names from its records
        kCommon,         // the common set's package (slot 0)
        kCharacterType,  // the package of the character type it runs for
        kStage,          // its stage's package
    };
    Where where = kRecords;
    // The character type's name (kCharacterType, and a common kind one
    // character alone runs) or the stage's name (kStage) whose own effect
    // the kind is; null for a kind that any character may run.
    const char* owner = nullptr;
};
KindPackage GetKindPackage(int32_t kind);

// Takes one effect name; a name may come more than once.
struct EffectNameSink {
    void (*take)(const char* name, void* context) = nullptr;
    void* context = nullptr;

    void operator()(const char* name) const { take(name, context); }
};

// One name a kind asks for, as the kinds' own tables list them.
struct KindName {
    int32_t kind;
    const char* name;
};
// Gives the names of `kind` in the table; false when it has none there.
template <int N>
bool GiveKindNames(const KindName (&table)[N], int32_t kind, const EffectNameSink& sink)
{
    bool found = false;
    for (const KindName& entry : table)
        if (entry.kind == kind) {
            sink(entry.name);
            found = true;
        }
    return found;
}

// Gives every name `kind` may ask for while it runs for a character of
// type `type` (the wetness kinds the names of the type's row, the ghost
// piece's face its ghost's face); nothing for a kind that takes its names
// from its records (the default, tool and stage-placed kinds) or that has
// none for the type.
void ForEachKindEffectName(int32_t kind, int32_t type, const EffectNameSink& sink);

}  // namespace Effect
