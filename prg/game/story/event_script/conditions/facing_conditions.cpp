// The facing conditions 16-20: whether one of the player object's two
// direction vectors points within a tolerance of a yaw or of the direction
// toward a story position.
#include <cmath>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/script_operands.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/math/yaw_angles.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::Operand;

enum class FacingKind { kFacing, kBodyFacing };

// The test on an already built reference direction R.
bool IsWithinTolerance(const Math::Vector4& d, const Math::Vector4& reference, int32_t toleranceDegrees)
{
    const float length = std::sqrt(Math::Vector3LengthSquared(d));
    if (!(length > 0.0f))
        return false;
    const Math::Vector4 unit{d.x / length, d.y / length, d.z / length, 0.0f};
    const float angle = Math::YawBetween(reference, unit);
    return static_cast<float>(toleranceDegrees) * kDegreesToRadians > std::fabs(angle);
}

const Math::Vector4* DirectionOf(const Player::PlayerObject& player, FacingKind which)
{
    return which == FacingKind::kFacing ? &player.GetFacing() : &player.GetBodyFacing();
}

bool FacesYaw(ScriptThread* thread, const uint8_t** pc, FacingKind which)
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (player == nullptr)
        return false;
    const float a = static_cast<float>(Operand(thread, pc, 2)) * kDegreesToRadians;
    const Math::Vector4 reference{std::sin(a), 0.0f, std::cos(a), 0.0f};
    return IsWithinTolerance(*DirectionOf(*player, which), reference, Operand(thread, pc, 3));
}

bool FacesPosition(ScriptThread* thread, const uint8_t** pc)
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const EventPosition* target = DataManage::GetInstance()->GetPosition(Operand(thread, pc, 2));
    if (player == nullptr || player->GetCharacter() == nullptr || target == nullptr)
        return false;
    const Math::Vector4 at = Conditions::CharacterPosition(*player->GetCharacter());
    // A reference shorter than the normalising epsilon is used unnormalised.
    Math::Vector4 reference{target->position.x - at.x, target->position.y - at.y, target->position.z - at.z, 0.0f};
    Math::Vector3NormalizeSafe(&reference, reference);
    return IsWithinTolerance(player->GetFacing(), reference, Operand(thread, pc, 3));
}

bool IsPlayerFacingYaw(ScriptThread* thread, const uint8_t** pc) { return FacesYaw(thread, pc, FacingKind::kFacing); }
bool IsPlayerHeadingYaw(ScriptThread* thread, const uint8_t** pc)
{
    return FacesYaw(thread, pc, FacingKind::kBodyFacing);
}
bool IsPlayerFacingPosition(ScriptThread* thread, const uint8_t** pc) { return FacesPosition(thread, pc); }

}  // namespace

void InstallFacingConditions(HandlerEntry* table)
{
    // 19 and 20 are the same tests as 16 and 18.
    static constexpr Conditions::TestRow kRows[] = {
        {16, IsPlayerFacingYaw}, {17, IsPlayerHeadingYaw},    {18, IsPlayerFacingPosition},
        {19, IsPlayerFacingYaw}, {20, IsPlayerFacingPosition},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
