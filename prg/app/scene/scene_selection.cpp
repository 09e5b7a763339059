#include "app/scene/scene_selection.h"

#include "app/scene/scene_flow.h"

namespace Game {

int32_t GetSelectedStartPoint() { return SceneFlow::GetCurrentStartPoint(); }
void SetSelectedStartPoint(int32_t startPoint) { SceneFlow::SetCurrentStartPoint(startPoint); }
void SetResumeFromSave(bool resume) { SceneFlow::SetResumeFlag(resume); }
bool IsResumeFromSave() { return SceneFlow::GetResumeFlag(); }

}  // namespace Game
