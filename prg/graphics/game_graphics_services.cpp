#include "graphics/game_graphics_services.h"

namespace Graphics {
namespace {

GameGraphicsServices g_services;

}  // namespace

void SetGameGraphicsServices(const GameGraphicsServices& services)
{
    g_services = services;
}

const GameGraphicsServices& GetGameGraphicsServices()
{
    return g_services;
}

bool IsGhostOnStage()
{
    return g_services.ghostOnStage != nullptr && g_services.ghostOnStage();
}

bool IsFinderRaised()
{
    return g_services.finderRaised != nullptr && g_services.finderRaised();
}

bool IsDepthOfFieldOptionOn()
{
    return g_services.depthOfFieldOption == nullptr || g_services.depthOfFieldOption();
}

bool SceneAllowsDepthOfField()
{
    return g_services.sceneAllowsDepthOfField == nullptr || g_services.sceneAllowsDepthOfField();
}

bool IsPhotoPhaseActive()
{
    return g_services.photoPhaseActive != nullptr && g_services.photoPhaseActive();
}

}  // namespace Graphics
