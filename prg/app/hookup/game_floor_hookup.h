// The services the middle floors of the game declare for what they need of
// the floors above them, answered by the modules that own each piece:
// - what the option record drives (Menu::OptionGameServices): the camera
//   manager takes the camera settings and the player the control type;
// - the in-game cutscene managers as the game, the menus, the cutscene
//   players and the effects ask for them (Game::IngameMovieService,
//   Game::IngameCutsceneService), the effects' finders of the running
//   event's objects (Rtm::FindEventObjectJoint, Rtm::FindEventObjectOpacity)
//   and the event layouts' running query (Game::Event2D::
//   SetCutsceneRunningQuery: no event layout draws while a cutscene
//   timeline plays);
// - the menus' services as the menus' layouts ask for them
//   (Layout::LayoutMenuServices).
// The application installs them together at start-up, right after the
// system floor's services and before the save data's options are loaded,
// and removes them near the end of the shutdown. Tests install the parts
// they need.
//
// Thread rules: installed (and removed) on the render thread while no
// other game thread runs.
#pragma once

namespace Game {

void InstallGameOptionServices();
void InstallGameCutsceneServices();

// The services above together, and all of them taken away again (each
// floor's neutral answers).
void InstallGameFloorServices();
void RemoveGameFloorServices();

}  // namespace Game
