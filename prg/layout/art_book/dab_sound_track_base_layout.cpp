#include "layout/art_book/dab_sound_track_base_layout.h"

#include <utility>

#include "layout/layout_manager.h"

namespace Layout {
namespace {

DABSoundTrackBaseLayout* g_installedSoundTrack = nullptr;

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

}  // namespace

DABSoundTrackBaseLayout* DABSoundTrackBaseLayout::GetLayout()
{
    if (g_installedSoundTrack != nullptr)
        return g_installedSoundTrack;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<DABSoundTrackBaseLayout>(kKind) : nullptr;
}

void DABSoundTrackBaseLayout::Install(DABSoundTrackBaseLayout* layout)
{
    g_installedSoundTrack = layout;
}

void DABSoundTrackBaseLayout::MoveCursor(int32_t row, bool movedUp)
{
    Log("MoveCursor " + std::to_string(row) + " " + Flag(movedUp));
}

void DABSoundTrackBaseLayout::SwitchAlbum(int32_t album, int32_t row, bool movedLeft)
{
    Log("SwitchAlbum " + std::to_string(album) + " " + std::to_string(row) + " " + Flag(movedLeft));
}

void DABSoundTrackBaseLayout::PlaySelected(int32_t stream)
{
    Log("PlaySelected " + std::to_string(stream));
}

void DABSoundTrackBaseLayout::PlayEntryStream(int32_t stream, bool layered)
{
    Log("PlayEntryStream " + std::to_string(stream) + " " + Flag(layered));
}

std::vector<std::string> DABSoundTrackBaseLayout::TakeCalls()
{
    return std::exchange(m_calls, {});
}

}  // namespace Layout
