/*
 * Holds one event slot and one mouse-discard flag; the Post functions fill the slot and
 * TakePendingEvent empties it, so an event must be taken before the next post.
 */
#include "toolkit/event_queue.h"

#include "platform/pc/machine.h"
#include "toolkit/mouse.h"

namespace lx {

std::function<void()> IdleHook;

namespace {

EventRec pending;
bool hasPending = false;
bool discardMouse = false;

}  // namespace

void PostEvent(const EventRec& ev) {
  pending = ev;
  // Posting an evNothing event therefore empties the slot.
  hasPending = ev.kind() != evNothing;
}

void PostCommand(Word cmd) {
  PostEvent(EventRec::message(evCommand, cmd));
}

void PostCommandInfo(Word cmd, void* info) {
  EventRec ev = EventRec::message(evCommand, cmd);
  ev.setInfoPtr(info);
  PostEvent(ev);
}

void PostKey(Word key) {
  PostEvent(EventRec::keyDown(key));
}

bool TakePendingEvent(EventRec& ev) {
  if (!hasPending) return false;
  ev = pending;
  hasPending = false;
  return true;
}

bool EventPending() {
  return hasPending;
}

void ClearPendingEvent() {
  hasPending = false;
}

void RequestMouseDiscard() {
  discardMouse = true;
}

bool MouseDiscardRequested() {
  return discardMouse;
}

void DiscardMouseInput() {
  discardMouse = false;
  if (!MousePresent) return;
  for (int pass = 0; pass < 2; ++pass) {
    for (;;) {
      EventRec ev;
      GetMouseEvent(ev);
      // Reading goes on until GetMouseEvent yields nothing; if a button is still held or
      // Mouse.count is not 0, the loop sleeps in WaitForInput instead of spinning.
      if (ev.kind() != evNothing) continue;
      if (Mouse.lastButtons == 0 && Mouse.count == 0) break;
      WaitForInput();
    }
  }
}

void WaitForInput() {
  pc::machine().host.wait();
}

}  // namespace lx
