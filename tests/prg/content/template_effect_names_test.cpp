// The template's effect packages against the effect kinds: every name a
// kind asks for, for each character the template plays (the player, the
// companion and the copy photo mode makes of her, the mission's ghost), is
// held by the package the kind reads. A kind of a character or a stage the
// template does not have asks the template for nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/character_types.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "support/content/template_items.h"
#include "support/effect/kind_effect_name_list.h"
#include "support/content/template_stage_layout.h"

namespace {

namespace files = testsupport::template_files;
using Effect::KindPackage;

bool IsTemplateCharacter(const char* typeName)
{
    for (const char* name : files::kEffectCharacterTypes)
        if (std::strcmp(name, typeName) == 0)
            return true;
    return false;
}

int32_t TypeOf(const char* typeName)
{
    return static_cast<int32_t>(Character::FindCharacterTypeByName(typeName, std::strlen(typeName)));
}

TEST(TemplateEffectNamesTest, EveryNameAKindAsksForIsInThePackageItReads)
{
    std::vector<std::string> lacking;
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind) {
        const KindPackage package = Effect::GetKindPackage(kind);
        if (package.where == KindPackage::kRecords)
            continue;
        if (package.where == KindPackage::kStage) {
            if (std::strcmp(package.owner, testsupport::template_stage::kFolder) == 0)
                ADD_FAILURE() << "no stage kind is the template stage's own: " << Effect::GetKindName(kind);
            continue;
        }
        if (package.owner != nullptr && !IsTemplateCharacter(package.owner))
            continue;
        for (const char* typeName : files::kEffectCharacterTypes) {
            if (package.owner != nullptr && std::strcmp(package.owner, typeName) != 0)
                continue;
            const char* path = package.where == KindPackage::kCommon ? files::kCommonEffects
                                                                      : files::EffectPackageOf(typeName);
            const std::vector<std::string> names = testsupport::KindEffectNameList(kind, TypeOf(typeName));
            if (path == nullptr) {
                if (!names.empty())
                    lacking.push_back(std::string(Effect::GetKindName(kind)) + " for " + typeName +
                                      ": no package of the type's own");
                continue;
            }
            const std::vector<std::string> held = files::EffectNamesOf(path);
            for (const std::string& name : names)
                if (std::find(held.begin(), held.end(), name) == held.end())
                    lacking.push_back(std::string(Effect::GetKindName(kind)) + " for " + typeName + ": " + path +
                                      " lacks " + name);
        }
    }
    std::sort(lacking.begin(), lacking.end());
    lacking.erase(std::unique(lacking.begin(), lacking.end()), lacking.end());
    std::string list;
    for (const std::string& line : lacking)
        list += "\n  " + line;
    EXPECT_TRUE(lacking.empty()) << lacking.size() << " names the kinds ask for:" << list;
}

// The characters whose rows the template's names follow are its own.
TEST(TemplateEffectNamesTest, TheCharactersItNamesAreTypesOfTheGame)
{
    for (const char* typeName : files::kEffectCharacterTypes)
        EXPECT_NE(Character::FindCharacterTypeByName(typeName, std::strlen(typeName)), Character::kNoCharacterType)
            << typeName;
}

}  // namespace
