// A Layout::OptionTopLayout for the option state tests: built on no layout
// instance, it records each operation as a line ("OpenTop 0", "SelectBasicRow
// 3 1": the name and its arguments as integers) instead of driving panes,
// and is busy while `busy` is set. Installed as the option layout for its
// lifetime.
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout/option/option_top_layout.h"

namespace testsupport {

class RecordingOptionLayout final : public Layout::OptionTopLayout {
public:
    RecordingOptionLayout() : OptionTopLayout(nullptr) { Layout::SetOptionTopLayout(this); }
    ~RecordingOptionLayout() override { Layout::SetOptionTopLayout(nullptr); }

    void OpenTop(bool returning) override { Record("OpenTop", returning); }
    void SelectTopItem(int32_t item) override { Record("SelectTopItem", item); }
    void CloseTop(bool toPage) override { Record("CloseTop", toPage); }
    void OpenManual() override { Record("OpenManual"); }
    void ShowManualAddress() override { Record("ShowManualAddress"); }
    void HideManualAddress() override { Record("HideManualAddress"); }
    void CloseManual() override { Record("CloseManual"); }
    void OpenBasicPage(int32_t row, bool returning) override { Record("OpenBasicPage", row, returning); }
    void SelectBasicRow(int32_t index, bool wrapped) override { Record("SelectBasicRow", index, wrapped); }
    void StartBasicChange() override { Record("StartBasicChange"); }
    void ChangeBasicValue(bool left) override { Record("ChangeBasicValue", left); }
    void EndBasicChange(bool decided) override { Record("EndBasicChange", decided); }
    void CloseBasicPage() override { Record("CloseBasicPage"); }
    void StartPadSettings() override { Record("StartPadSettings"); }
    void ChangePadSetting(bool left) override { Record("ChangePadSetting", left); }
    void TogglePadTab() override { Record("TogglePadTab"); }
    void ClosePadSettings() override { Record("ClosePadSettings"); }
    void OpenCameraPage(int32_t row) override { Record("OpenCameraPage", row); }
    void SelectCameraRow(int32_t row) override { Record("SelectCameraRow", row); }
    void StartCameraChange() override { Record("StartCameraChange"); }
    void ChangeCameraValue(bool left) override { Record("ChangeCameraValue", left); }
    void EndCameraChange(bool decided) override { Record("EndCameraChange", decided); }
    void CloseCameraPage() override { Record("CloseCameraPage"); }
    void OpenDisplaySoundPage(int32_t row) override { Record("OpenDisplaySoundPage", row); }
    void SelectDisplaySoundRow(int32_t row) override { Record("SelectDisplaySoundRow", row); }
    void StartDisplaySoundChange() override { Record("StartDisplaySoundChange"); }
    void ChangeDisplaySoundValue(bool left) override { Record("ChangeDisplaySoundValue", left); }
    void EndDisplaySoundChange(bool decided, bool keepArrows) override { Record("EndDisplaySoundChange", decided, keepArrows); }
    void CloseDisplaySoundPage(bool toBrightness, bool wholeScreen) override { Record("CloseDisplaySoundPage", toBrightness, wholeScreen); }
    void OpenBrightness() override { Record("OpenBrightness"); }
    void ReturnFromBrightness(bool decided) override { Record("ReturnFromBrightness", decided); }
    void CloseBrightness() override { Record("CloseBrightness"); }
    void OpenGraphicPage(int32_t row) override { Record("OpenGraphicPage", row); }
    void SelectGraphicRow(int32_t index, bool wrapped) override { Record("SelectGraphicRow", index, wrapped); }
    void StartGraphicChange() override { Record("StartGraphicChange"); }
    void ChangeGraphicValue(bool left) override { Record("ChangeGraphicValue", left); }
    void EndGraphicChange(bool decided) override { Record("EndGraphicChange", decided); }
    void CloseGraphicPage() override { Record("CloseGraphicPage"); }
    void ShowGraphicValues() override { Record("ShowGraphicValues"); }
    void OpenKeyConfigPage(int32_t row) override { Record("OpenKeyConfigPage", row); }
    void SelectKeyConfigRow(int32_t index, bool wrapped) override { Record("SelectKeyConfigRow", index, wrapped); }
    void StartKeyConfigChange() override { Record("StartKeyConfigChange"); }
    void EndKeyConfigChange(bool decided) override { Record("EndKeyConfigChange", decided); }
    void CloseKeyConfigPage() override { Record("CloseKeyConfigPage"); }
    void ShowKeyConfigCaption() override { Record("ShowKeyConfigCaption"); }
    void ShowKeyConfigValues() override { Record("ShowKeyConfigValues"); }

    bool IsBusy() const override { return busy; }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    // Whether a line was recorded since the last Take.
    bool Saw(const std::string& line) const
    {
        for (const std::string& call : calls)
            if (call == line)
                return true;
        return false;
    }

    bool busy = false;
    std::vector<std::string> calls;

private:
    template <class... A>
    void Record(const char* name, A... args)
    {
        std::string line = name;
        ((line += " " + std::to_string(static_cast<int32_t>(args))), ...);
        calls.push_back(line);
    }
};

}  // namespace testsupport
