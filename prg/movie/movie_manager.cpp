#include "movie/movie_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "movie/movie_sequence.h"
#include "movie/video_stream_data_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/safe_memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/movie/movie_player.h"
#include "qmx/file/file_scheduler.h"
#include "qmx/system/event.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/resource/resource_loader.h"
#include "system/resource/movie_paste_target.h"
#include "system/resource/resource_setup_queue.h"

namespace {

// Left free in the movie arena behind the private block: the movie data
// objects come from there.
constexpr uint64_t kArenaReserve = 0x4000;
// The private allocator's layout: 16-byte alignment and size steps, 16
// size classes.
constexpr uint32_t kPrivateAlignmentShift = 4;
constexpr uint32_t kPrivateMinimumShift = 4;
constexpr uint32_t kPrivateClassCount = 16;
// Volume a playing movie is kept at.
constexpr float kMovieVolume = 0.3f;
// Opaque white and opaque black, the quad colours with and without a frame.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The one manager lives in static storage.
alignas(MovieManager) unsigned char g_storage[sizeof(MovieManager)];
MovieManager* g_instance = nullptr;
std::atomic<MovieManager*> g_published{nullptr};
MovieManager::PlayerFactory g_playerFactory = nullptr;

qmgl::CMoviePlayer* DefaultPlayerFactory(qmgl::CGraphicsDevice* device,
                                         qmsl::CQmslEngine* soundOutput,
                                         const qmgl::MoviePlayerDesc* desc,
                                         qmgl::IMemoryAllocator* allocator)
{
    return qmgl::CreateMoviePlayer(device, soundOutput, desc, allocator);
}

// Copies a name of at most 15 bytes and always terminates it: a full
// 16-byte name may come without its NUL.
void CopyName(char* destination, const char* source)
{
    std::size_t n = 0;
    while (n < kMovieNameSize - 1 && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    std::memset(destination + n, 0, kMovieNameSize - n);
}

bool Latch(uint8_t flag, uint8_t* latch)
{
    if (flag == 0 || flag == *latch)
        return false;
    *latch = flag;
    return true;
}

}  // namespace

// Carries the posted request to the render thread and the render state back.
class MovieManager::MovieRequestCallback final : public Graphics::DrawCallback {
public:
    MovieRequestCallback(MovieManager* manager, const RequestRecord& posted, uint32_t sequence)
        : m_request(posted), m_manager(manager), m_sequence(sequence)
    {
        CopyName(m_request.name, posted.name);
    }

    // Render thread, when the record starts to be drawn.
    void OnBeginFrame(Graphics::Renderer* /*renderer*/, Graphics::RenderFrame* /*frame*/) override
    {
        m_manager->m_render = m_request;
    }

    // Render thread, after present.
    void OnFrameDrawn(Graphics::Renderer* /*renderer*/, Graphics::RenderFrame* /*frame*/) override
    {
        const int32_t state = m_manager->m_renderState.load(std::memory_order_relaxed);
        m_capturedState = state;
        // While the end is being reached the position is not trusted: the
        // last published time stays.
        if (state == movie_state::kPlaying &&
            m_manager->m_playerStatus == qmgl::movie_status::kStopping)
            m_capturedTime = m_manager->m_publishedTime.load(std::memory_order_relaxed);
        else
            m_capturedTime = m_manager->m_playerPosition;
        m_capturedValid.store(1, std::memory_order_release);
    }

    // Update thread, when the record is reset for reuse.
    void OnDiscard() override
    {
        MovieManager* m = m_manager;
        // Records outlive the manager at shutdown: a callback of a manager
        // that is gone publishes nothing.
        if (m_capturedValid.load(std::memory_order_acquire) == 0 || MovieManager::GetInstance() != m)
            return;
        m->m_publishedState.store(m_capturedState, std::memory_order_release);
        m->m_publishedTime.store(m_capturedTime, std::memory_order_release);
        // Records are drawn in order: once this one has been, no earlier
        // request's paste slot is written again.
        m->ReleaseRetiredPasteOwners(m_sequence);
        // A callback that returns after a newer request was posted publishes
        // but acknowledges nothing.
        if (m_request.serial != m->m_posted.serial)
            return;
        RequestRecord& posted = m->m_posted;
        switch (m_capturedState) {
        case movie_state::kOpening:
            posted.playFlag = 0;
            break;
        case movie_state::kPlaying:
            posted.startFlag = 0;
            break;
        case movie_state::kFinished:
            // The automatic close of a finished movie.
            posted.stopFlag = 0;
            posted.serial = m->NextSerial();
            posted.closeFlag = 1;
            break;
        case movie_state::kClosing:
            posted.closeFlag = 0;
            posted = RequestRecord{};
            // The slot is no longer posted; the next record drawn frees it.
            m->RetirePasteOwner();
            break;
        default:
            break;
        }
    }

private:
    RequestRecord m_request;
    MovieManager* m_manager;
    uint32_t m_sequence;  // the record's place in the order of records
    int32_t m_capturedState = 0;
    std::atomic<uint8_t> m_capturedValid{0};
    int64_t m_capturedTime = 0;
};

// ---------------------------------------------------------------------------

MovieManager* MovieManager::Create(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                                   qmsl::CQmslEngine* soundOutput)
{
    Destroy();
    g_instance = ::new (g_storage) MovieManager(context, renderer, soundOutput);
    g_published.store(g_instance, std::memory_order_release);
    return g_instance;
}

void MovieManager::Destroy()
{
    g_published.store(nullptr, std::memory_order_release);
    if (g_instance != nullptr)
        g_instance->~MovieManager();
    g_instance = nullptr;
}

MovieManager* MovieManager::GetInstance()
{
    return g_published.load(std::memory_order_acquire);
}

void MovieManager::SetPlayerFactory(PlayerFactory factory)
{
    g_playerFactory = factory;
}

MovieManager::MovieManager(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                           qmsl::CQmslEngine* soundOutput)
    : m_context(context), m_soundOutput(soundOutput)
{
    if (renderer != nullptr)
        m_device = renderer->GetDevice();
    if (context != nullptr)
        m_lock = context->CreateCriticalSection();
    qmgl::IMemoryAllocator* arena = System::get_movie_allocator();
    m_parentArena = arena;
    if (arena != nullptr && context != nullptr) {
        qmx::system::S_EVENT_PARAM param;
        param.allocator = context->GetAllocator();
        param.engineContext = context;
        param.manualReset = true;
        param.name = "Movie";
        m_movieEvent = qmx::system::CEvent::Create(&param);
    }
    if (arena != nullptr && m_lock != nullptr) {
        const int64_t free = arena->GetMaxFreeBlockSize();
        const uint64_t allocatorBytes = sizeof(qmgl::CExclusiveSafeMemoryAllocator);
        if (free > static_cast<int64_t>(kArenaReserve + allocatorBytes + 4096)) {
            void* memory = arena->AllocateAligned(allocatorBytes, 16, &qmgl::kDefaultTag);
            const uint64_t blockSize =
                static_cast<uint64_t>(arena->GetMaxFreeBlockSize()) - kArenaReserve;
            void* block = memory != nullptr
                              ? arena->AllocateAligned(blockSize, 16, &qmgl::kDefaultTag)
                              : nullptr;
            if (block != nullptr) {
                m_privateAllocator = ::new (memory) qmgl::CExclusiveSafeMemoryAllocator(m_lock);
                m_privateAllocator->Initialize(block, blockSize, kPrivateAlignmentShift,
                                               kPrivateMinimumShift, kPrivateClassCount);
                m_privateBlock = block;
                m_privateBlockSize = blockSize;
            } else if (memory != nullptr) {
                arena->Free(memory);
            }
        }
    }
    if (m_device != nullptr && renderer != nullptr) {
        if (qmgl::CTexture* screen = renderer->GetScreenTarget()) {
            const qmgl::S_TEXTURE& record = screen->Record();
            m_movieTexture = m_device->CreateRenderTarget(record.width, record.height, 1,
                                                          record.EngineFormat(), 0, false);
        }
    }
}

MovieManager::~MovieManager()
{
    // The slot's owner is still held here; the texture goes further down.
    ClearPasteSlot(m_opened.pasteTarget);
    // The render side draws no more: every paste owner may go (each was
    // retired with a sequence no later than the next record's).
    RetirePasteOwner();
    ReleaseRetiredPasteOwners(m_recordSequence);
    if (m_player != nullptr) {
        m_player->WaitWhileBusy();
        m_player->Close();
        m_player->WaitWhileBusy();
    }
    // The player joins its threads when released, and only then may the
    // memory it came from be taken back.
    if (m_player != nullptr)
        m_player->ReleaseReference();
    m_player = nullptr;
    if (m_movieData != nullptr)
        qmgl::CSafeResource::Release(m_movieData);
    m_movieData = nullptr;
    if (m_privateAllocator != nullptr)
        m_privateAllocator->Finalize();
    if (m_loaderBlocked.load(std::memory_order_acquire) != 0 && m_movieEvent != nullptr) {
        // Let the scheduler thread go and wait until it has left LoaderWait,
        // which still reads this object.
        m_movieEvent->Set();
        m_loaderBlocked.wait(1, std::memory_order_acquire);
    }
    if (m_movieTexture != nullptr)
        m_movieTexture->ReleaseReference();
    if (m_privateAllocator != nullptr) {
        m_privateAllocator->~CExclusiveSafeMemoryAllocator();
        m_parentArena->Free(m_privateBlock);
        m_parentArena->Free(m_privateAllocator);
    }
    if (m_lock != nullptr)
        qmgl::CSafeResource::Release(m_lock);
    if (m_movieEvent != nullptr)
        qmgl::CSafeResource::Release(m_movieEvent);
}

qmgl::IMemoryAllocator* MovieManager::GetPrivateAllocator() const
{
    return m_privateAllocator;
}

// --- update thread ----------------------------------------------------------

int32_t MovieManager::NextSerial()
{
    return ++m_serial;
}

int32_t MovieManager::RequestPlay(const MovieDescriptor& descriptor)
{
    m_posted.id = descriptor.id;
    CopyName(m_posted.name, descriptor.name);
    m_posted.withAudio = descriptor.withAudio;
    m_posted.playFlag = 1;
    return m_posted.serial = NextSerial();
}

int32_t MovieManager::RequestStart()
{
    m_posted.startFlag = 1;
    m_publishedTime.store(0, std::memory_order_release);
    return m_posted.serial = NextSerial();
}

int32_t MovieManager::RequestStop()
{
    m_posted.stopFlag = 1;
    return m_posted.serial = NextSerial();
}

int32_t MovieManager::RequestClose()
{
    m_posted.closeFlag = 1;
    return m_posted.serial = NextSerial();
}

int32_t MovieManager::SetPasteTarget(MoviePasteTarget* target, qmgl::CSafeResource* owner)
{
    m_posted.pasteTarget = target;
    const int32_t serial = m_posted.serial = NextSerial();
    // The render side may write the old slot until a later record is drawn:
    // its owner stays held until then instead of going with the caller.
    RetirePasteOwner();
    if (owner != nullptr)
        qmgl::CSafeResource::AddRef(owner);
    m_pasteOwner = owner;
    return serial;
}

void MovieManager::RetirePasteOwner()
{
    if (m_pasteOwner != nullptr)
        m_retiredPasteOwners.push_back({m_pasteOwner, m_recordSequence});
    m_pasteOwner = nullptr;
}

void MovieManager::ReleaseRetiredPasteOwners(uint32_t drawnSequence)
{
    size_t kept = 0;
    for (const RetiredPasteOwner& retired : m_retiredPasteOwners) {
        if (MovieSequenceReached(drawnSequence, retired.sequence))
            qmgl::CSafeResource::Release(retired.owner);
        else
            m_retiredPasteOwners[kept++] = retired;
    }
    m_retiredPasteOwners.resize(kept);
}

bool MovieManager::IsPreparing() const
{
    const int32_t s = GetPublishedState();
    return s == movie_state::kOpening || s == movie_state::kOpened || m_posted.playFlag != 0;
}

bool MovieManager::IsRunning() const
{
    return GetPublishedState() == movie_state::kPlaying || m_posted.startFlag != 0;
}

bool MovieManager::IsFullScreenActive() const
{
    return IsRunning() && m_posted.pasteTarget == nullptr;
}

void MovieManager::UpdateRequests(Graphics::RenderFrame* frame)
{
    if (frame != nullptr) {
        void* memory = frame->GetAllocator().Allocate(sizeof(MovieRequestCallback), nullptr);
        if (memory != nullptr)
            frame->AddDrawCallback(::new (memory) MovieRequestCallback(this, m_posted, m_recordSequence++));
    }
    if (GetPublishedState() == movie_state::kPlaying || m_posted.startFlag != 0) {
        if (m_loaderBlocked.load(std::memory_order_acquire) == 0 && m_movieEvent != nullptr) {
            m_movieEvent->Reset();
            m_loaderBlocked.store(1, std::memory_order_release);
            System::ResourceLoader* loader = System::ResourceLoader::Get(0);
            qmx::file::CAsyncScheduler* scheduler =
                loader != nullptr ? loader->GetScheduler() : nullptr;
            if (scheduler == nullptr || !scheduler->PostCallbackFront(&LoaderWait, this, nullptr))
                m_loaderBlocked.store(0, std::memory_order_release);
        }
    } else if (m_loaderBlocked.load(std::memory_order_acquire) != 0 && m_movieEvent != nullptr) {
        m_movieEvent->Set();
    }
}

void MovieManager::LoaderWait(void* argument)
{
    auto* manager = static_cast<MovieManager*>(argument);
    manager->m_movieEvent->Wait(0);
    manager->m_loaderBlocked.store(0, std::memory_order_release);
    // The manager lives in static storage, so the word is still there when
    // a destructor waiting for it has already returned.
    manager->m_loaderBlocked.notify_all();
}

// --- render thread -----------------------------------------------------------

bool MovieManager::Held() const
{
    return m_opened.pause != 0 || m_hold.load(std::memory_order_relaxed) != 0 ||
           m_loadingHold.load(std::memory_order_relaxed) != 0;
}

void MovieManager::DiscardPlayer()
{
    // Releasing the player joins its threads and drains its work, so nothing
    // still uses the private block when it is wiped.
    if (m_player != nullptr)
        m_player->ReleaseReference();
    m_player = nullptr;
    if (m_movieData != nullptr)
        qmgl::CSafeResource::Release(m_movieData);
    m_movieData = nullptr;
    if (m_privateAllocator != nullptr)
        m_privateAllocator->Reset();
}

void MovieManager::RenderUpdate(Graphics::Renderer* renderer)
{
    UpdateState(renderer);
}

void MovieManager::UpdateState(Graphics::Renderer* /*renderer*/)
{
    m_opened.pause = m_render.pause;
    if (m_player != nullptr) {
        qmgl::MovieStatus status;
        if (m_player->GetStatus(status)) {
            m_playerStatus = status.status;
            m_playerPosition = status.position;
        }
    }
    const bool held = Held();
    int32_t state = m_renderState.load(std::memory_order_relaxed);
    switch (state) {
    case movie_state::kIdle:
        if (!held && Latch(m_render.playFlag, &m_opened.playFlag))
            state = movie_state::kOpening;
        break;
    case movie_state::kOpening:
        m_renderState.store(state, std::memory_order_release);
        OpenMovie();
        state = m_renderState.load(std::memory_order_relaxed);
        break;
    case movie_state::kOpened:
        if (held)
            break;
        if (m_playerStatus == qmgl::movie_status::kClosed) {
            DiscardPlayer();
            m_playerStatus = qmgl::movie_status::kClosed;
            state = movie_state::kOpening;
        } else if (m_playerStatus == qmgl::movie_status::kPaused ||
                   m_playerStatus == qmgl::movie_status::kStopped) {
            state = movie_state::kReady;
        }
        break;
    case movie_state::kReady:
        if (!held && m_render.startFlag != 0 && m_render.startFlag != m_opened.startFlag &&
            m_player != nullptr && m_player->Play(0, -1)) {
            m_opened.startFlag = m_render.startFlag;
            state = movie_state::kPlaying;
            System::ReportMilestone("movie: %s plays", PlayingPath());
        }
        break;
    case movie_state::kPlaying:
        if (m_player == nullptr)
            break;
        if (m_playerStatus == qmgl::movie_status::kPlaying) {
            m_player->SetVolume(kMovieVolume);
            if (held) {
                m_player->Pause();
                m_player->WaitWhileBusy();
            }
        } else if (m_playerStatus == qmgl::movie_status::kPaused) {
            if (!held) {
                m_player->Resume();
                m_player->WaitWhileBusy();
            }
        } else if (m_playerStatus == qmgl::movie_status::kStopped) {
            state = movie_state::kFinished;
            // The position is the last frame's time: how much of the movie
            // was decoded.
            System::ReportMilestone("movie: %s ends at %.2f s", PlayingPath(),
                                    static_cast<double>(m_playerPosition) / 1e6);
        }
        break;
    case movie_state::kFinished:
        break;
    case movie_state::kClosing:
        if (m_player == nullptr || m_playerStatus == qmgl::movie_status::kClosed) {
            DiscardPlayer();
            m_opened = RequestRecord{};
            m_playerStatus = qmgl::movie_status::kClosed;
            m_playerPosition = 0;
            state = movie_state::kIdle;
        } else if (m_playerStatus == qmgl::movie_status::kPlaying ||
                   m_playerStatus == qmgl::movie_status::kPaused || m_playerStatus > 8) {
            m_player->Stop();
        } else if (m_playerStatus == qmgl::movie_status::kStopped) {
            m_player->Close();
        }
        break;
    default:
        break;
    }

    if (Latch(m_render.closeFlag, &m_opened.closeFlag)) {
        state = movie_state::kClosing;
    } else if (Latch(m_render.stopFlag, &m_opened.stopFlag)) {
        state = state == movie_state::kPlaying ? movie_state::kFinished : movie_state::kClosing;
    } else if (m_render.playFlag != 0 && m_render.playFlag != m_opened.playFlag) {
        if (state >= movie_state::kOpening && state <= movie_state::kReady)
            state = movie_state::kClosing;
        else if (state == movie_state::kPlaying)
            state = movie_state::kFinished;
    }
    // The old slot's owner is held until this record is drawn.
    if (m_opened.pasteTarget != m_render.pasteTarget)
        ClearPasteSlot(m_opened.pasteTarget);
    m_opened.pasteTarget = m_render.pasteTarget;
    m_renderState.store(state, std::memory_order_release);
}

const char* MovieManager::PlayingPath() const
{
    return m_movieData != nullptr ? m_movieData->GetPath() : "";
}

void MovieManager::OpenMovie()
{
    if (Held())
        return;
    if (m_player == nullptr) {
        qmgl::MoviePlayerDesc desc;
        desc.kind = qmgl::kMoviePlayerMediaFoundation;
        desc.openFlags = 0;
        desc.openOption = 2;
        desc.frameBuffers = 2;
        // Every system here runs decoding on a thread of its own.
        desc.decodeThread = 1;
        desc.catchUp = 1;
        desc.reserved = 8;
        PlayerFactory factory = g_playerFactory != nullptr ? g_playerFactory : &DefaultPlayerFactory;
        m_player = factory(m_device, m_soundOutput, &desc, m_privateAllocator);
        m_playerStatus = qmgl::movie_status::kClosed;
    }
    if (m_movieData == nullptr) {
        char path[kMoviePathSize];
        if (m_render.id == -1) {
            char name[kMovieNameSize];
            CopyName(name, m_render.name);
            std::snprintf(path, sizeof(path), "RES:/movie/%s.wmv", name);
        } else {
            const char* row = GetMovieTablePath(m_render.id);
            std::snprintf(path, sizeof(path), "%s",
                          row != nullptr ? row : GetMovieTablePath(kMovieFallbackRow));
        }
        // The movie stream comes from what the private block leaves of the
        // arena; without arenas, from the engine context's allocator.
        qmgl::IMemoryAllocator* owner = m_parentArena;
        if (owner == nullptr && m_context != nullptr)
            owner = m_context->GetAllocator();
        m_movieData = System::NewResource<VideoStreamDataResource>(owner, path);
        if (m_movieData != nullptr) {
            if (System::ResourceSetupQueue::GetInstance() != nullptr)
                System::ResourceSetupQueue::PushGraphicsSetup(m_movieData);
            else
                m_movieData->Setup();
        }
        m_opened.id = m_render.id;
        CopyName(m_opened.name, m_render.name);
        m_opened.withAudio = m_render.withAudio;
    }
    if (m_player != nullptr && m_movieData != nullptr && m_movieData->GetStream() != nullptr &&
        m_playerStatus == qmgl::movie_status::kClosed) {
        const int32_t audio = m_opened.withAudio != 0 ? 0 : -1;
        if (m_player->Open(m_movieData->GetStream(), 0, audio))
            m_renderState.store(movie_state::kOpened, std::memory_order_release);
    }
}

void MovieManager::DrawFullScreenQuad(Graphics::Renderer* renderer, qmgl::CTexture* texture)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    qmgl::CTexture* target = renderer->GetScreenTarget();
    const float width = target != nullptr ? target->Record().width : 0.0f;
    const float height = target != nullptr ? target->Record().height : 0.0f;
    if (!device->Begin2D())
        return;
    device->SetPixelTexture(0, texture != nullptr ? &texture->Record() : nullptr);
    const float position[4] = {0.0f, 0.0f, width, height};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    device->DrawQuad(position, uv, texture != nullptr ? kOpaqueWhite : kOpaqueBlack, 0.0f);
    device->End2D();
    if (texture != nullptr)
        device->SetPixelTexture(0, nullptr);
}

void MovieManager::DrawMovie3D(Graphics::Renderer* renderer, Graphics::RenderFrame* /*frame*/)
{
    if (m_player == nullptr)
        return;
    const int32_t state = m_renderState.load(std::memory_order_relaxed);
    if (state == movie_state::kPlaying && m_movieTexture != nullptr && renderer != nullptr) {
        renderer->BeginMarker("Draw Movie 3D");
        if (renderer->PushTarget(m_movieTexture, false)) {
            // Before the first frame the quad is opaque black.
            DrawFullScreenQuad(renderer, m_player->GetFrameTexture());
            renderer->PopTarget();
        }
        renderer->EndMarker();
    }
    if (m_opened.pasteTarget == nullptr)
        return;
    if (state == movie_state::kPlaying || state == movie_state::kFinished)
        m_opened.pasteTarget->texture = m_movieTexture;
    else
        // A stopped movie leaves nothing pasted on the model.
        ClearPasteSlot(m_opened.pasteTarget);
}

void MovieManager::ClearPasteSlot(MoviePasteTarget* target) const
{
    if (target != nullptr && target->texture == m_movieTexture)
        target->texture = nullptr;
}

void MovieManager::DrawMovie2D(Graphics::Renderer* renderer, Graphics::RenderFrame* /*frame*/)
{
    const int32_t state = m_renderState.load(std::memory_order_relaxed);
    if (m_player == nullptr || renderer == nullptr || m_opened.pasteTarget != nullptr ||
        (state != movie_state::kPlaying && state != movie_state::kFinished))
        return;
    // No frame record here carries a scene view: the movie goes to the
    // device's output.
    renderer->BeginMarker("Draw Movie 2D");
    if (renderer->PushOutputTarget()) {
        DrawFullScreenQuad(renderer, m_movieTexture);
        renderer->PopTarget();
    }
    renderer->EndMarker();
}

// --- the application's entry points -------------------------------------------

void CreateMovieManager(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                        void* audioEngine)
{
    MovieManager::Create(context, renderer, static_cast<qmsl::CQmslEngine*>(audioEngine));
}

void ReleaseMovieManager()
{
    MovieManager::Destroy();
}

void MovieRenderStep(Graphics::Renderer* renderer)
{
    if (MovieManager* manager = MovieManager::GetInstance())
        manager->RenderUpdate(renderer);
}

void DrawMovie3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame)
{
    if (MovieManager* manager = MovieManager::GetInstance())
        manager->DrawMovie3D(renderer, frame);
}

void DrawMovie2D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame)
{
    if (MovieManager* manager = MovieManager::GetInstance())
        manager->DrawMovie2D(renderer, frame);
}

void QueueMovieRequests(Graphics::RenderFrame* frame)
{
    if (MovieManager* manager = MovieManager::GetInstance())
        manager->UpdateRequests(frame);
}
