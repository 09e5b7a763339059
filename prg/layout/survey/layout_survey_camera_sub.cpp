#include "layout/survey/layout_survey_camera_sub.h"

#include "layout/text/format_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/survey/layout_survey_camera_tv.h"
#include "layout/screen_data/survey_camera_data_manager.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr char kSubMapPlaceholder[] = "Null_survey_camera_sub";
constexpr char kPlayerMarker[] = "mapmn_player_pointer";
// The panes that take the placeholder's scale.
constexpr const char* kScaledPanes[] = {"KOTTO_1F_all",  "KOTTO_2F_all",          "Null_camera_icon_all",
                                        "temp_bg_0000", "Null_camera_info_text", kPlayerMarker};
constexpr const char* kRoomPanes[] = {"KOTTO_00_01h", "KOTTO_00_02h", "KOTTO_00_04h", "KOTTO_00_05h", "KOTTO_00_06h",
                                      "KOTTO_00_08h", "KOTTO_00_09h", "KOTTO_01_09h", "KOTTO_01_10h", "KOTTO_01_11h",
                                      "KOTTO_01_12h", "KOTTO_01_13h", "KOTTO_01_14h"};

// The two floors of the map (camera floors 1 and 2): floor pane, door
// container and the door id of the container's first child.
struct SurveyFloor {
    const char* floorPane;
    const char* doorContainer;
    int32_t firstDoorId;
};
constexpr SurveyFloor kSurveyFloors[] = {{"KOTTO_1F_all", "map_door_all", 100000},
                                         {"KOTTO_2F_all", "map_door_all_00", 101000}};
constexpr int32_t kFirstFloor = 1;
// A door pane with its lock and closed marks as children 1 and 2.
constexpr uint32_t kMarkedDoorChildren = 3;

const SurveyFloor& FloorOf(int32_t floor) { return kSurveyFloors[floor == kFirstFloor ? 0 : 1]; }

}  // namespace

void LayoutSurveyCameraSub::BindHandle()
{
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void LayoutSurveyCameraSub::Setup()
{
    m_shown = false;
    BindHandle();
    LayoutSurveCameraTV* tv = GetSurveyCameraTVLayout();
    const qmgl::scl::CPane* placeholder = tv != nullptr ? tv->GetHandle().FindPane(kSubMapPlaceholder) : nullptr;
    if (placeholder == nullptr)
        return;
    const Math::Vector4 at = placeholder->GetTranslation();
    m_handle.SetPanePosition(at.x, at.y, "root");
    for (const char* pane : kScaledPanes)
        m_handle.SetPaneScale(pane, placeholder->GetScaleX(), placeholder->GetScaleY());
}

void LayoutSurveyCameraSub::Cleanup()
{
    m_shown = false;
    BindHandle();
}

void LayoutSurveyCameraSub::Show(int32_t cameraIndex)
{
    m_shown = true;
    m_cameraIndex = cameraIndex;
    Refresh();
}

void LayoutSurveyCameraSub::ShowDoors(const char* containerName, int32_t firstDoorId)
{
    qmgl::scl::CPane* container = m_handle.FindPane(containerName);
    if (container == nullptr)
        return;
    const Map::MapManager* map = Map::InventoryMapManager::GetInstance();
    // Children beyond the floor's doors read the default record (hidden).
    for (uint32_t j = 0; j < container->GetChildCount(); ++j) {
        Map::DoorInfo door{};
        map->GetDoor(&door, firstDoorId + static_cast<int32_t>(j));
        qmgl::scl::CPane* child = container->GetChild(j);
        child->SetVisible(door.discovered);
        if (child->GetChildCount() == kMarkedDoorChildren) {
            child->GetChild(1)->SetVisible(door.locked);
            child->GetChild(2)->SetVisible(!door.opened);
        }
    }
}

void LayoutSurveyCameraSub::Refresh()
{
    const SurveyCameraRecord& camera = SurveyCameraDataManager::GetCamera(m_cameraIndex);
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages != nullptr) {
        char16_t* buffer = messages->GetWorkBuffer();
        if (FormatText(buffer, Message::MsgManager::GetWorkBufferSize(), u"camera %02d", camera.number) >= 0)
            m_handle.SetText("TextBox_00", buffer, -1);
    }
    m_handle.SetMessageText("TextBox_01", camera.place, false);

    m_handle.SetPaneVisible(kSurveyFloors[0].floorPane, false);
    m_handle.SetPaneVisible(kSurveyFloors[1].floorPane, false);
    for (const char* pane : kRoomPanes)
        m_handle.SetPaneVisible(pane, false);
    const SurveyFloor& floor = FloorOf(camera.floor);
    ShowDoors(floor.doorContainer, floor.firstDoorId);
    m_handle.SetPaneVisible(floor.floorPane, true);
    m_handle.SetPaneVisible(camera.roomPane, true);

    for (int32_t i = 0; i < SurveyCameraDataManager::kRecordCount; ++i) {
        const SurveyCameraRecord& icon = SurveyCameraDataManager::GetCamera(i);
        m_handle.SetPaneVisible(icon.markerPane, icon.floor == camera.floor);
        m_handle.SetPaneTexture(icon.markerPane, "camera_off", 0);
    }
    m_handle.SetPaneTexture(camera.markerPane, "camera_on", 0);
    m_handle.SetPaneVisible(kPlayerMarker, camera.floor == kFirstFloor);
}

void LayoutSurveyCameraSub::Update()
{
    if (m_shown && GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutSurveyCameraSub::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    if (m_shown && manager != nullptr && manager->GetScreenState() == kCameraViewScreenState)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutSurveyCameraSub* GetSurveyCameraSubLayout()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutSurveyCameraSub>(LayoutSurveyCameraSub::kKind) : nullptr;
}

}  // namespace Layout
