#include "game/input_configuration.h"

namespace Game {
namespace {

constexpr int32_t kInputConfiguration = 2;

}  // namespace

int32_t GetInputConfiguration()
{
    return kInputConfiguration;
}

}  // namespace Game
