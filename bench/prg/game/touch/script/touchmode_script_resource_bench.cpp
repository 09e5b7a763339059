// The touch-mode script reader over a 2,000-operation script against the
// XML layer's parse of the same text alone: the ratio is what building the
// lists, the index and the operations adds to parsing.
#include <benchmark/benchmark.h>

#include <string>

#include "game/touch/script/touchmode_script_resource.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "prg/game_arenas.h"

namespace {

constexpr int kTouchBenchLists = 100;
constexpr int kTouchBenchOperationsPerList = 20;  // the TouchmodeInfo among them

const char* const kTouchBenchOperations[kTouchBenchOperationsPerList - 1] = {
    "<CameraDefault TargetState=\"PREACT\" TargetFrame=\"1\" Initialize=\"1\" InConnect=\"0\"/>",
    "<CameraFixed TargetState=\"IN\" TargetFrame=\"2\" EyePosition=\"1 2 3\" AtPosition=\"4 5 6\" Fov=\"42\"/>",
    "<CameraMotion TargetState=\"IN\" TargetFrame=\"3\" MotionName=\"CAM_TOUCH_A\" ReturnType=\"1\"/>",
    "<CameraMoveEye TargetFrame=\"4\" EyePosition=\"1 2 3\" InterpFrame=\"15\" InterpType=\"2\"/>",
    "<CameraMoveAt TargetFrame=\"4\" AtPosition=\"1 2 3\" InterpFrame=\"15\"/>",
    "<CameraMoveFov TargetFrame=\"4\" Fov=\"30\" InterpFrame=\"15\"/>",
    "<CameraMoveZrot TargetFrame=\"4\" Zrot=\"10\" InterpFrame=\"15\"/>",
    "<DamageSet TargetState=\"SUCCESS\" TargetFrame=\"5\" DamageValue=\"50\"/>",
    "<FacialType TargetState=\"SUCCESS\" TargetFrame=\"5\" FacialType=\"3\" FadeinFrame=\"6\"/>",
    "<GhostPut TargetState=\"GHOSTDISP\" TargetFrame=\"1\" Position=\"1 2 3\" Yrot_Deg=\"90\" FadeinFrame=\"10\"/>",
    "<GhostDelete TargetState=\"GHOST_OUT\" TargetFrame=\"30\" FadeoutFrame=\"10\"/>",
    "<Transparency TargetState=\"WAIT\" TargetFrame=\"30\" Transparency=\"0.5\" FadeinFrame=\"10\"/>",
    "<ShapeMotion TargetState=\"WAIT\" TargetFrame=\"2\" MotionName=\"FACE_SMILE\" Loop=\"1\"/>",
    "<SeRequest2D TargetState=\"MOVE\" TargetFrame=\"2\" FileId=\"3\" SeId=\"5\"/>",
    "<SeRequest3D TargetState=\"MOVE\" TargetFrame=\"2\" FileId=\"3\" SeId=\"5\" Position=\"1 2 3 1\"/>",
    "<PauseEnd TargetState=\"SUCCESS\" TargetFrame=\"20\"/>",
    "<InvalidateCancel TargetState=\"MOVE\" TargetFrame=\"3\"/>",
    "<DamageSet TargetState=\"FAILED\" TargetFrame=\"8\" DamageValue=\"-20\"/>",
    "<SeRequest2D TargetState=\"OUT\" TargetFrame=\"1\" FileId=\"1\" SeId=\"9\"/>",
};

std::string MakeTouchScriptText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<TouchmodeScript version=\"1.0\" platform=\"PlatformA\">\n";
    for (int i = 0; i < kTouchBenchLists; ++i) {
        const std::string name = "touch_" + std::to_string(i);
        text += "<Touchmode Name=\"" + name + "\">\n<TouchmodeInfo TargetState=\"PREACT\" TargetFrame=\"0\" Target=\"" +
                name + "\"/>\n";
        for (const char* operation : kTouchBenchOperations)
            text += std::string(operation) + "\n";
        text += "</Touchmode>\n";
    }
    text += "</TouchmodeScript>\n";
    return text;
}

void BM_TouchScriptLoad(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::string text = MakeTouchScriptText();
    for (auto _ : state) {
        Game::Touchmode::ScriptResource script("RES:/touchmode/touchmode.tmscript", nullptr);
        script.ParseText(text.c_str());
        const Game::Touchmode::ScriptResource::OperationList* last = script.FindList("touch_99");
        if (script.GetInfoIndex().size() != kTouchBenchLists || last == nullptr ||
            last->size() != kTouchBenchOperationsPerList) {
            state.SkipWithError("wrong lists");
            return;
        }
        benchmark::DoNotOptimize(last->back());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TouchScriptLoad);

void BM_TouchScriptXmlParseOnly(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::string text = MakeTouchScriptText();
    for (auto _ : state) {
        qmx::xml::CDocument document;
        if (!document.Parse(text.c_str()) || !document.FirstChildElement()) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(document.FirstChildElement().GetName());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TouchScriptXmlParseOnly);

}  // namespace
