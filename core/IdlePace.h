// The pace of the game loop. The game advances from the application's idle
// handler, one pass at a time. Instead of asking for the next pass at once,
// always (which keeps a processor core busy while nothing moves), each pass
// collects what its steps need, and the loop sleeps until the next event or
// the time the steps asked for:
//
//   idle::Moving(tick)  something changes a frame at a time (a cross-fade)
//                       and drew its last frame at that tick: the next pass
//                       comes by kFrameMs after it.
//   idle::DueAt(tick)   something is due at that tick count (a title step, a
//                       WaitElapsed deadline, the next character of a reveal,
//                       a blink): the next pass comes by then.
//   idle::AllTold()     the steps of this pass have told every deadline they
//                       keep: the loop may sleep past kPollMs, up to the
//                       earliest deadline (at most kLongestSleepMs).
//
// Without AllTold the loop sleeps at most kPollMs, so that code which keeps a
// tick-count wait of its own without telling still sees it within a few ms.
// Input arrives as events and wakes the loop at once (a Space press, and its
// auto-repeat while held, too); state that changes without an event (a voice
// clip ending while it holds back a held Space) is a wait like any other: a
// step that polls it asks for a pass a few ms ahead (DueAt) while it waits.
// Every wait still compares the tick count as before; the pace only decides
// when the next pass looks. Any step, panel or command may call these from
// inside a pass; outside a pass they do nothing harmful (the next pass starts
// afresh).
#pragma once

#include <cstdint>

namespace idle {

// The longest sleep while not every deadline has been told.
inline constexpr uint32_t kPollMs = 5;
// The pace of the passes while something moves: the display's, about 60 a
// second (a blend drawn faster is never seen).
inline constexpr uint32_t kFrameMs = 16;
// The longest sleep even when every deadline has been told.
inline constexpr uint32_t kLongestSleepMs = 1000;

void Moving(uint32_t lastFrame);
void DueAt(uint32_t tick);
void AllTold();

// For the application's idle handler: starts a pass, forgetting
// what the last one asked...
void BeginPass();
// ...and ends it: the milliseconds the loop may sleep before the next pass
// (0: the next pass at once).
uint32_t EndPass(uint32_t now);

} // namespace idle
