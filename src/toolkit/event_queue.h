// The pending event (the one event that the next event read returns first), the request
// to discard mouse input, the idle hook and the one blocking wait for input.
#pragma once

#include <functional>

#include "shared/allgtyps.h"

namespace lx {

// Stores `ev` as the pending event, replacing one that is still pending.
void PostEvent(const EventRec& ev);
void PostCommand(Word cmd);
void PostCommandInfo(Word cmd, void* info);
void PostKey(Word key);
// Takes the pending event into `ev`; false when there is none.
bool TakePendingEvent(EventRec& ev);
bool EventPending();
void ClearPendingEvent();

// Asks the next event read to drop the mouse events that are left (a button still held
// from a click that closed a window, for example).
void RequestMouseDiscard();
bool MouseDiscardRequested();
// Drops mouse events until no button is held and none is left, twice; clears the request.
void DiscardMouseInput();

// Called by the idle slot of every visual while the interface waits for input: the
// network broadcast poll plugs in here. Empty by default.
extern std::function<void()> IdleHook;

// Blocks once until input, a timer tick or a scheduled event arrives (no busy loop).
void WaitForInput();

}  // namespace lx
