// A companion for tests: a player (PlayerRig: arenas, character manager,
// first-person cameras) and a second character made the companion, with a
// fixture model whose operations report a model kind, hand out a wetness
// block and record the cloth parameters they are given. The companion's
// model data names its variant and parts in a NID1 table; the weather
// state exists while the rig does.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/model/character_model_data.h"
#include "game/buddy/buddy_character.h"
#include "game/environment/weather_state.h"
#include "prg/character/recording_model.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "support/name_table_writer.h"

namespace testsupport {

// A model the fixture operations can read: pass its address as the model.
// The skeleton comes first, so that the skeleton operations see it.
struct CompanionModel {
    RecordingSkeleton skeleton;
    int32_t kind = 0;
    bool hasWetnessBlock = true;
    Math::Vector4 wetness[10] = {};
    uint32_t clothParts = 0;
    std::vector<std::pair<uint32_t, qmgl::ClothParameters>> clothCalls;

    qmgl::CModelObject* Model() { return reinterpret_cast<qmgl::CModelObject*>(this); }
    static CompanionModel* Of(qmgl::CModelObject* model) { return reinterpret_cast<CompanionModel*>(model); }
};

inline const Graphics::ModelOperationTable& CompanionModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t = RecordingSkeletonOperations();
        t.getModelKind = [](qmgl::CModelObject* model) { return CompanionModel::Of(model)->kind; };
        t.getWetnessBlock = [](qmgl::CModelObject* model) -> Math::Vector4* {
            CompanionModel* m = CompanionModel::Of(model);
            return m->hasWetnessBlock ? m->wetness : nullptr;
        };
        t.getClothPartCount = [](qmgl::CModelObject* model) { return CompanionModel::Of(model)->clothParts; };
        t.setClothPartParameters = [](qmgl::CModelObject* model, uint32_t part, const qmgl::ClothParameters& p) {
            CompanionModel::Of(model)->clothCalls.emplace_back(part, p);
        };
        return t;
    }();
    return table;
}

// A part-name table: entry 0 is the variant (prefix + suffix), each part's
// value is its part index + 1 (variant 0).
struct CompanionModelData {
    std::vector<uint8_t> bytes;
    Character::CharacterModelData data;

    void Build(const std::string& variantPrefix, const std::string& variantSuffix,
               const std::vector<std::string>& parts)
    {
        NameIndexWriter writer("parts", 31, true);
        writer.Add(variantPrefix, variantSuffix, 0);
        for (size_t i = 0; i < parts.size(); ++i)
            writer.Add(parts[i], "", static_cast<uint32_t>(i + 1));
        bytes = writer.Build();
        const uint64_t strings = writer.StringBlockOffset();
        data.partNames = qmx::data::NameIndexTable::FromData(bytes.data(), strings);
        data.partNameStrings = qmx::data::ByteRange{bytes.data() + strings, bytes.size() - strings};
    }
};

class CompanionRig {
public:
    // The companion's character type (DIZ: portrait 1).
    static constexpr int32_t kCompanionType = 3;

    CompanionRig()
    {
        Game::Environment::CreateWeatherState();
        player = players.Make(0);
        companion = Character::CharacterManager::CreateCharacter(kCompanionType, 2, 0);
        if (companion == nullptr)
            return;
        main.skeleton.SetJoints({0, 1, 2, 11, 12});
        companion->model = main.Model();
        companion->modelOps = &CompanionModelOperations();
        work = Game::Buddy::SetBuddyCharacter(companion);
    }
    ~CompanionRig()
    {
        Game::Buddy::ClearBuddyCharacter();
        if (companion != nullptr) {
            companion->model = nullptr;
            companion->attachedModels.clear();
            companion->modelData = nullptr;
        }
        Game::Environment::DestroyWeatherState();
        ModelCallLog::Get().Take();
    }
    CompanionRig(const CompanionRig&) = delete;
    CompanionRig& operator=(const CompanionRig&) = delete;

    // Gives the companion model data with these parts (visible), and one
    // attached model per part.
    void SetParts(const std::string& variantPrefix, const std::string& variantSuffix,
                  const std::vector<std::string>& parts)
    {
        modelData.Build(variantPrefix, variantSuffix, parts);
        companion->modelData = &modelData.data;
        companion->partVisible.assign(parts.size(), 1);
        attached.clear();
        attached.resize(parts.size());
        companion->attachedModels.clear();
        for (CompanionModel& m : attached)
            companion->attachedModels.push_back(Character::AttachedModel{nullptr, m.Model(), &CompanionModelOperations()});
    }
    uint8_t Visible(const char* part) const
    {
        const int64_t index = companion->FindPartIndex(part, std::char_traits<char>::length(part));
        return index >= 0 ? companion->partVisible[static_cast<size_t>(index)] : 0xFF;
    }
    void Place(Character::CharacterObject* c, float x, float z)
    {
        Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}};
        c->SetWorldMatrix(m);
    }
    static Game::Environment::WeatherState& Weather() { return *Game::Environment::GetWeatherState(); }

    PlayerRig players;
    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* companion = nullptr;
    Game::Buddy::BuddyWork* work = nullptr;
    CompanionModel main;
    std::vector<CompanionModel> attached;
    CompanionModelData modelData;
};

}  // namespace testsupport
