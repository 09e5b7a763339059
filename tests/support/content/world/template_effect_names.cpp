// The names the template's effect packages hold, taken from the effect
// kinds' own tables so that they follow the game: for each kind, each
// character the template plays and the package the kind reads, what the
// kind asks for; and the effects the template's motions start by name.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "character/character_types.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "support/content/world/template_items.h"
#include "support/content/characters/template_motion_effects.h"

namespace testsupport::template_files {
namespace {

using Effect::KindPackage;

// The stage's own dust and haze: no kind asks for them, the stage's effect
// records place them.
constexpr const char* kStageEffectNames[] = {kStageDustEffect, kStageHazeEffect};
// The kinds whose effects play once: the ground's splashes and dust, which
// the game starts to run until they end, and the drops of a wet body.
constexpr int32_t kOneShotKinds[] = {Effect::kPlayerWetDrop,    Effect::kRFootWaterSplash, Effect::kLFootWaterSplash,
                                     Effect::kDownWaterSplash,  Effect::kRFootDust,        Effect::kLFootDust,
                                     Effect::kDownDust};

struct TypePackage {
    const char* typeName;
    const char* path;
};
constexpr TypePackage kTypePackages[] = {{"KAGOME", kGhostEffects},     {"KILLER", kKillerEffects},
                                         {"HAKAMORI", kHakamoriEffects}, {"TORIKO", kTorikoEffects},
                                         {"OUSE2", kOuse2Effects},       {"OUSE", kOuseEffects}};
// The placed ghosts whose packages the template holds: what the kinds that
// read a type's own package ask it for them (the common kinds they run read
// the common package, which holds them for the characters above).
constexpr const char* kOwnPackageTypes[] = {"KILLER", "HAKAMORI", "TORIKO", "OUSE2", "OUSE"};

bool IsTemplateCharacter(const char* typeName)
{
    return std::any_of(std::begin(kEffectCharacterTypes), std::end(kEffectCharacterTypes),
                       [typeName](const char* name) { return std::strcmp(name, typeName) == 0; });
}

bool IsOwnPackageType(const char* typeName)
{
    return std::any_of(std::begin(kOwnPackageTypes), std::end(kOwnPackageTypes),
                       [typeName](const char* name) { return std::strcmp(name, typeName) == 0; });
}

// The package `kind` reads for the character `typeName`; null when it reads
// none of the template's.
const char* PackageFor(const KindPackage& package, const char* typeName)
{
    if (package.owner != nullptr && std::strcmp(package.owner, typeName) != 0)
        return nullptr;
    switch (package.where) {
    case KindPackage::kCommon: return kCommonEffects;
    case KindPackage::kCharacterType: return EffectPackageOf(typeName);
    default: return nullptr;  // the records' kinds, and the stages' own (none the template stage's)
    }
}

void AddOnce(std::vector<std::string>* names, const char* name)
{
    if (std::find(names->begin(), names->end(), name) == names->end())
        names->push_back(name);
}

// What the kinds in `kinds` ask the package at `path` for, for the
// template's characters, in the kinds' order and each name once.
template <typename Kinds>
std::vector<std::string> KindNamesIn(const char* path, const Kinds& kinds)
{
    std::vector<std::string> names;
    for (const int32_t kind : kinds) {
        const KindPackage package = Effect::GetKindPackage(kind);
        const bool ownKind = package.owner != nullptr && IsOwnPackageType(package.owner);
        if (package.owner != nullptr && package.where != KindPackage::kStage && !IsTemplateCharacter(package.owner) &&
            !ownKind)
            continue;
        // A type with a package of its own runs its type's kinds into it
        // (its own and those any character runs from its type's package).
        std::vector<const char*> typeNames(std::begin(kEffectCharacterTypes), std::end(kEffectCharacterTypes));
        if (package.where == KindPackage::kCharacterType)
            typeNames.insert(typeNames.end(), std::begin(kOwnPackageTypes), std::end(kOwnPackageTypes));
        for (const char* typeName : typeNames) {
            const char* read = PackageFor(package, typeName);
            if (read == nullptr || std::strcmp(read, path) != 0)
                continue;
            Effect::EffectNameSink sink;
            sink.take = [](const char* name, void* context) {
                AddOnce(static_cast<std::vector<std::string>*>(context), name);
            };
            sink.context = &names;
            const uint32_t type = Character::FindCharacterTypeByName(typeName, std::strlen(typeName));
            Effect::ForEachKindEffectName(kind, static_cast<int32_t>(type), sink);
        }
    }
    return names;
}

std::vector<int32_t> AllKinds()
{
    std::vector<int32_t> kinds(Effect::kKindCount);
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind)
        kinds[kind] = kind;
    return kinds;
}

}  // namespace

const char* EffectPackageOf(const char* typeName)
{
    for (const TypePackage& entry : kTypePackages)
        if (std::strcmp(entry.typeName, typeName) == 0)
            return entry.path;
    return nullptr;
}

std::vector<std::string> EffectNamesOf(const char* path)
{
    if (std::strcmp(path, kStageEffects) == 0)
        return {std::begin(kStageEffectNames), std::end(kStageEffectNames)};
    std::vector<std::string> names = KindNamesIn(path, AllKinds());
    for (const std::string& name : MotionEffectNamesIn(path))
        AddOnce(&names, name.c_str());
    return names;
}

bool PlaysOnce(const std::string& name)
{
    const std::vector<std::string> once = KindNamesIn(kCommonEffects, kOneShotKinds);
    return std::find(once.begin(), once.end(), name) != once.end();
}

}  // namespace testsupport::template_files
