// The states of the day and scene driver (CVoskDoc::m_nStep). Each day runs
// from kStepDayBegin through the morning card, the opening, up to three
// visits (selection, command, main scene, topic, leave-taking), the evening,
// the night and the bell scene to kStepDayEnd; the last day leaves through the
// finale and the ending to kStepDone.
#pragma once

#include <string>

namespace scenario {

enum Step : int {
    kStepStart = 0,
    kStepPrologue = 1,
    kStepDayBegin = 2,
    kStepDayCard = 3,
    kStepDayCardWait = 4,
    kStepOpening = 10,
    kStepOpeningRun = 11,
    kStepSelectBegin = 20,
    kStepSelectShow = 21,
    kStepSelectWait = 22,
    kStepHeroineShow = 23,
    kStepCommandWait = 24,
    kStepAlbumShow = 25,
    kStepAlbumWait = 26,
    kStepVisit = 30,
    kStepVisitCard = 31,
    kStepVisitCardWait = 32,
    kStepVisitRun = 33,
    kStepDateScene = 34,
    kStepDateFade = 35,
    kStepTopicShow = 40,
    kStepTopicWait = 41,
    kStepTopicRun = 42,
    kStepLeaveShow = 50,
    kStepLeaveWait = 51,
    kStepLeaveRun = 52,
    kStepEvening = 60,
    kStepClosing = 61,
    kStepClosingRun = 62,
    kStepLonelyWait = 63,
    kStepDateEvent = 70,
    kStepDateEventCard = 71,
    kStepDateEventRun = 72,
    kStepNight = 80,
    kStepMonologueCard = 81,
    kStepMonologueRun = 82,
    kStepMidnightCard = 83,
    kStepBell = 90,
    kStepBellShow = 91,
    kStepBellWait = 92,
    kStepDayEnd = 100,
    kStepDayEndFade = 101,
    kStepFinale = 110,
    kStepFinaleCard = 111,
    kStepFinaleRun = 112,
    kStepFinaleFade = 113,
    kStepEndingBack = 120,
    kStepEndingCard = 121,
    kStepEndingCardWait = 122,
    kStepEndingRun = 123,
    kStepEndingFade = 124,
    kStepEndingBackWait = 125,
    kStepDone = 130,
};

// The states that run a block of the current heroine's script.
constexpr bool IsRunState(int step) {
    switch (step) {
    case kStepPrologue:
    case kStepOpeningRun:
    case kStepVisitRun:
    case kStepTopicRun:
    case kStepLeaveRun:
    case kStepClosingRun:
    case kStepDateEventRun:
    case kStepMonologueRun:
    case kStepFinaleRun:
    case kStepEndingRun:
        return true;
    default:
        return false;
    }
}

// Command panel results.
inline constexpr int kCommandVisit = 0;
inline constexpr int kCommandAlbum = 1;
inline constexpr int kCommandBack = 2;

// The block name of topic result r in a "◆話題" value: r, taken as 0 below 0
// and as 2 above 2, times the value loses everything up to and including its
// first full-width space (or, without one, its first single-byte space); the
// rest is cut before its first separator of either kind.
std::string TopicBlockName(std::string value, int r);

} // namespace scenario
