// PLAYER_MAIN_MoveCrawl: crawling forwards and backwards, turning over,
// getting up, and the Finder from the crawl (52..68).
#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyCrawl = 96;
constexpr int32_t kKeyCrawlWalk = 97;
constexpr int32_t kKeyCrawlWalkOut = 99;
constexpr int32_t kKeyCrawlBack = 100;
constexpr int32_t kKeyCrawlBackWalk = 101;
constexpr int32_t kKeyCrawlBackWalkOut = 103;
constexpr int32_t kKeyCrawlToBack = 104;
constexpr int32_t kKeyBackToCrawl = 105;
constexpr int32_t kKeyCrawlToStand = 110;
constexpr int32_t kKeyCrawlCamIn = 111;
constexpr int32_t kKeyCrawlCam = 112;
constexpr int32_t kKeyCrawlCamOut = 113;
// The move mode of crawling, and of the Finder held while lying.
constexpr int32_t kMoveModeCrawl = 8;
constexpr int32_t kMoveModeNone = 0;
// The motion mode of the crawl's Finder motions.
constexpr int32_t kCrawlFinderMotionMode = 1;
// The Finder rises once the raising motion has passed this time.
constexpr float kCrawlFinderRaiseTime = 0.16666667f;
// ZAVURO puts the Finder away by crawling on: the blend and the act's time.
constexpr float kZavuroCamOutBlend = 0.6666667f;
constexpr float kZavuroCamOutTime = 0.6666667f;
// The blend of getting up from the crawl.
constexpr float kCrawlToStandBlend = 0.3333333f;
constexpr float kCrawlToStandNoBlend = 0.0f;

// Holds the act and sets the base speed from the stick.
float CrawlSpeed(PlayerMover& m)
{
    m.Hold();
    const PLAYER_ComBehavior::PlayerActParams& p = m.params;
    return m.animation->SpeedFromStick(m.StickLength(), p.crawlStickMin, p.crawlStickMax, p.crawlSpeedMin,
                                       p.crawlSpeedMax);
}

// A crawl walk that moves at the stick's speed from its first frame.
void PadCrawl(PlayerMover& m, int32_t key, float playback)
{
    const float speed = CrawlSpeed(m);
    if (m.Entry()) {
        m.animation->PlayNamedMotion(m.character, key, 0, 0.0f, speed, kOwnBlend);
        m.SetPlaybackSpeed(playback);
    }
    m.SetMoveMode(kMoveModeCrawl);
}

// A crawl walk's end: the end motion continues the walk's phase.
void CrawlOut(PlayerMover& m, int32_t key, float playback)
{
    m.Hold();
    if (m.Entry()) {
        m.PlayKeyPhaseMatched(key);
        m.SetMoveMode(kMoveModeCrawl);
        m.SetPlaybackSpeed(playback);
    } else if (m.MotionEnded()) {
        m.End();
    }
}

void CrawlTurnOver(PlayerMover& m, int32_t key, float playback)
{
    PadCrawl(m, key, playback);
    if (!m.Entry() && ((m.CancelWindow() && m.StickLength() > kMovingStick) || m.MotionEnded()))
        m.End();
}

void CrawlEntry(PlayerMover& m, int32_t key, float playback)
{
    m.Hold();
    if (m.Entry()) {
        m.PlayKey(key);
        m.SetMoveMode(kMoveModeCrawl);
        m.SetPlaybackSpeed(playback);
    }
}

void CrawlCamIn(PlayerMover& m)
{
    m.work->finderViewFlag = 1;
    m.Hold();
    if (m.Entry()) {
        m.PlayKey(kKeyCrawlCamIn);
        m.SetMoveMode(kMoveModeNone);
    } else if (m.PassedOn() || m.animation->PassedFrame(kCrawlFinderRaiseTime)) {
        m.player->RaiseFinder();
        m.End();
    }
    m.HoldRootMotion();
}

void CrawlCam(PlayerMover& m)
{
    m.work->finderViewFlag = 1;
    m.Hold();
    if (m.Entry()) {
        if (!m.Variant(kKeyCrawlCamOut)) {
            m.PlayMotion(Character::CharacterObject::ResolveMotion(m.character, kKeyCrawlCam),
                         kCrawlFinderMotionMode);
            m.SetMoveMode(kMoveModeNone);
        }
    } else if (m.MotionEnded()) {
        m.End();
    }
    m.HoldRootMotion();
}

void CrawlCamOut(PlayerMover& m)
{
    const bool zavuro = m.character->GetType() == PLAYER_ComBehavior::kZavuroType;
    if (!zavuro)
        m.Hold();
    if (m.Entry()) {
        if (zavuro) {
            m.PlayKey(kKeyCrawl, kCrawlFinderMotionMode, kZavuroCamOutBlend);
            m.SetTimer(kZavuroCamOutTime);
        } else {
            m.PlayKey(kKeyCrawlCamOut, kCrawlFinderMotionMode);
        }
        m.SetMoveMode(kMoveModeCrawl);
        m.player->LowerFinder();
        m.character->ResetCloth();
    } else if (!zavuro && m.MotionEnded()) {
        m.End();
    }
    m.HoldRootMotion();
}

void CrawlToStand(PlayerMover& m, float blend)
{
    m.Hold();
    if (m.Entry()) {
        m.PlayKey(kKeyCrawlToStand, 0, blend);
        m.SetMoveMode(kMoveModeCrawl);
    } else {
        m.LeaveRule(false);
    }
}

}  // namespace

int32_t PLAYER_MAIN_MoveCrawl::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    m.animation->SetMotionVector(m.params.crawlMotionVector, 0);
    const float forward = m.params.crawlPlaybackSpeed;
    const float back = m.params.crawlBackPlaybackSpeed;
    switch (m.Act()) {
    case PlayerAct::CRAWL:
        m.Hold();
        if (m.Entry()) {
            m.PlayKey(kKeyCrawl);
            m.SetMoveMode(kMoveModeCrawl);
        }
        break;
    case PlayerAct::CRAWL_BACK:
        m.Hold();
        if (m.Entry())
            m.PlayKey(kKeyCrawlBack);
        break;
    case PlayerAct::CRAWL_TO_STAND:
        CrawlToStand(m, kCrawlToStandBlend);
        break;
    case PlayerAct::CRAWL_TO_STAND_NO_INTERP:
        CrawlToStand(m, kCrawlToStandNoBlend);
        break;
    case PlayerAct::PAD_CRAWL_WALK:
        PadCrawl(m, kKeyCrawlWalk, forward);
        break;
    case PlayerAct::PAD_CRAWL_WALK_OUT:
    case PlayerAct::MANUAL_CRAWL_WALK_OUT:
        CrawlOut(m, kKeyCrawlWalkOut, forward);
        break;
    case PlayerAct::PAD_CRAWL_WALK_BACK:
        PadCrawl(m, kKeyCrawlBackWalk, back);
        break;
    case PlayerAct::PAD_CRAWL_WALK_BACK_OUT:
    case PlayerAct::MANUAL_CRAWL_BACK_OUT:
        CrawlOut(m, kKeyCrawlBackWalkOut, back);
        break;
    case PlayerAct::PAD_CRAWL_TO_BACK:
        CrawlTurnOver(m, kKeyCrawlToBack, back);
        break;
    case PlayerAct::PAD_BACK_TO_CRAWL:
        CrawlTurnOver(m, kKeyBackToCrawl, forward);
        break;
    case PlayerAct::MANUAL_CRAWL_WALK:
        CrawlEntry(m, kKeyCrawlWalk, forward);
        if (m.Entry()) {
            m.Face(m.work->bodyFacing);
            m.character->moveState.SetTargetPoint(blackboard.FindVector(Act::Keys::MoveDirection));
        }
        break;
    case PlayerAct::MANUAL_CRAWL_BACK:
        CrawlEntry(m, kKeyCrawlBackWalk, back);
        break;
    case PlayerAct::CRAWL_CAM_IN:
        CrawlCamIn(m);
        break;
    case PlayerAct::CRAWL_CAM:
        CrawlCam(m);
        break;
    case PlayerAct::CRAWL_CAM_OUT:
        CrawlCamOut(m);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
