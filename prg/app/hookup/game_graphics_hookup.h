// The graphics' view of the rest of the game (Graphics::GameGraphicsServices),
// answered by the systems that own each fact: the character manager (ghost
// types on stage, the type names, a character's models), the player object
// (the Finder, the depth-of-field conditions with the touch mode and the
// player character's motion), the options' depth-of-field switch, the photo
// phase, and the current cutscene's event objects; and the scene
// coordinators' primitive-set source, the mesh parts each game model built
// when it was made (model_primitive_sets.h); and the view the models' wind
// responses see, the camera manager's active view. The application installs
// them once at start-up, before the first scene, and removes them at
// shutdown.
//
// Thread rules: installed on the render thread before the update thread
// starts; the answers are read on the update thread.
#pragma once

namespace Game {

void InstallGameGraphicsServices();
// Back to no services.
void RemoveGameGraphicsServices();

}  // namespace Game
