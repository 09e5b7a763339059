#include "game/camera/camera_request.h"

#include <optional>

namespace Game::Camera {
namespace {

// Automatic ids wrap back to this above kLastAutomaticId.
constexpr int32_t kFirstAutomaticId = 101;
constexpr int32_t kLastAutomaticId = 0x7FFFFF9A;

int32_t g_nextRequestId = kFirstAutomaticId;
std::optional<CameraRequest> g_pending;
int32_t g_currentMode = 0;
int32_t g_defaultMode = 0;
std::optional<CameraOrbit> g_orbit;
std::vector<CameraManager::EndRequest> g_endRequests;

int32_t NextRequestId()
{
    const int32_t id = g_nextRequestId;
    g_nextRequestId = id >= kLastAutomaticId ? kFirstAutomaticId : id + 1;
    return id;
}

}  // namespace

CameraRequest::CameraRequest(int32_t requestMode) : mode(requestMode), id(NextRequestId())
{
    for (int32_t i = 0; i < kCameraCutPointCount; ++i)
        cutPoints[i].index = i;
}

CameraRequest CameraRequest::InitFixed()
{
    return CameraRequest(kCameraModeFixed);
}

CameraRequest CameraRequest::InitMotion(const void* cameraMotion, int32_t frames)
{
    CameraRequest request(kCameraModeMotion);
    request.motion = cameraMotion;
    request.motionFrames = frames;
    return request;
}

CameraRequest CameraRequest::InitCutMove(bool isForced)
{
    CameraRequest request(kCameraModeCutMove);
    request.forced = isForced ? 1 : 0;
    return request;
}

int32_t CameraManager::PostRequest(const CameraRequest& request)
{
    if (g_pending && g_pending->mode == kCameraModeCutMove && request.forced == 0) {
        for (int32_t i = 0; i < kCameraCutPointCount; ++i) {
            if (request.cutPointValid[i] == 0)
                continue;
            g_pending->cutPoints[i] = request.cutPoints[i];
            g_pending->cutPointValid[i] = 1;
        }
    } else {
        g_pending = request;
    }
    return g_pending->id;
}

const CameraRequest* CameraManager::GetPendingRequest()
{
    return g_pending ? &*g_pending : nullptr;
}

bool CameraManager::TakePendingRequest(CameraRequest* out)
{
    if (!g_pending)
        return false;
    if (out != nullptr)
        *out = *g_pending;
    g_pending.reset();
    return true;
}

int32_t CameraManager::GetCurrentMode()
{
    return g_currentMode;
}

int32_t CameraManager::GetDefaultMode()
{
    return g_defaultMode;
}

void CameraManager::SetModes(int32_t current, int32_t defaultMode)
{
    g_currentMode = current;
    g_defaultMode = defaultMode;
}

void CameraManager::EndMode(int32_t mode, bool returnToPrevious, bool returnView)
{
    g_endRequests.push_back(EndRequest{mode, returnToPrevious, returnView});
}

const std::vector<CameraManager::EndRequest>& CameraManager::GetEndRequests()
{
    return g_endRequests;
}

void CameraManager::ClearEndRequests()
{
    g_endRequests.clear();
}

bool CameraManager::GetCurrentOrbit(CameraOrbit* out)
{
    if (!g_orbit)
        return false;
    if (out != nullptr)
        *out = *g_orbit;
    return true;
}

void CameraManager::SetCurrentOrbit(const CameraOrbit* orbit)
{
    if (orbit != nullptr)
        g_orbit = *orbit;
    else
        g_orbit.reset();
}

}  // namespace Game::Camera
