// The movie operations of a cutscene script, each a kind class inside
// Rtm::RtmAppScriptResource, all on the movie manager:
//   "PreloadMovie" asks for the movie named by Target ahead of time;
//   "PlayMovie"    holds the event until that movie is ready (IsFinished),
//                  then starts it and lets the event follow its clock;
//   "StopMovie"    cuts the movie short;
//   "PasteMovie"   shows the movie on the model of the event object named
//                  by Target, or full screen without one.
// None has own fields. "PreloadMovie" and "PlayMovie" pass a step that
// ends 30 frames or more past their frame (a catch-up after a jump).
//
// Thread rules: update thread only.
#pragma once
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"

struct MovieDescriptor;

namespace Rtm {

// A catch-up step ending this far past a movie's frame leaves it alone.
constexpr float kRtmMovieCatchUp = 30.0f;

// The request for the movie `name`: by name, the first 15 characters, no
// sound track.
MovieDescriptor BuildRtmMovieDescriptor(const char* name);

class RtmAppScriptResource::RtmScriptPreloadMovieOperate final : public RtmScriptKindBase<21> {
public:
    using RtmScriptKindBase::RtmScriptKindBase;
    RtmScriptPreloadMovieOperate(const RtmScriptPreloadMovieOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent); }
};

class RtmAppScriptResource::RtmScriptPlayMovieOperate final : public RtmScriptKindBase<20> {
public:
    using RtmScriptKindBase::RtmScriptKindBase;
    RtmScriptPlayMovieOperate(const RtmScriptPlayMovieOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    // False while the step would pass the frame before the movie is ready
    // (asking for the movie when nothing is being prepared).
    bool IsFinished(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent); }
};

class RtmAppScriptResource::RtmScriptStopMovieOperate final : public RtmScriptKindBase<22> {
public:
    using RtmScriptKindBase::RtmScriptKindBase;
    RtmScriptStopMovieOperate(const RtmScriptStopMovieOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent, false); }
};

class RtmAppScriptResource::RtmScriptPasteMovieOperate final : public RtmScriptKindBase<19> {
public:
    using RtmScriptKindBase::RtmScriptKindBase;
    RtmScriptPasteMovieOperate(const RtmScriptPasteMovieOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent); }
};

}  // namespace Rtm
