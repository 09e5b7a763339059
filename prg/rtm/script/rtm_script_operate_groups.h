// The creation functions of the operation groups, one per group file:
// cloth, lights, weather and stage, screen filters and fades, movies, and
// timing, objects and presentation. Each answers false for a compiled type
// that is not one of its kinds; for one of its own it sets *out to the new
// operation, built from `element` when given, else from the compiled
// record at `cursor` (null when the arena refuses), and answers true.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CByteArrayInputStream;
}
namespace qmx::xml {
class CElement;
}

namespace Rtm {

class RtmScriptOperateBase;

using RtmScriptGroupCreate = bool (*)(int32_t type, const qmx::xml::CElement* element,
                                      qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);

bool CreateRtmScriptClothOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);
bool CreateRtmScriptLightOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);
bool CreateRtmScriptStageOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);
bool CreateRtmScriptFilterOperate(int32_t type, const qmx::xml::CElement* element,
                                  qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);
bool CreateRtmScriptMovieOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);
bool CreateRtmScriptPresentationOperate(int32_t type, const qmx::xml::CElement* element,
                                        qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out);

}  // namespace Rtm
