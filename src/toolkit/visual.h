// TVisual: a rectangle that draws itself and reacts to events - the base of every object
// on the screen. The virtual operations are declared in their slot order; derived classes
// keep these slots first and add their own after them.
//
// Coordinates: Left and Top are relative to the owner's origin (screen-absolute with
// voAbsolute); a visual's own drawing uses 0-based positions inside it, which the
// relative writers below turn into screen positions through AbsoluteOrigin.
#pragma once

#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

class TContainer;

// StateBits.
inline constexpr Word vsVisible = 0x0001;
inline constexpr Word vsCursorOn = 0x0002;
inline constexpr Word vsInsertCursor = 0x0004;
inline constexpr Word vsSelected = 0x0020;
inline constexpr Word vsFocused = 0x0040;
inline constexpr Word vsDisabled = 0x0100;
inline constexpr Word vsModal = 0x0200;
inline constexpr Word vsRepaint = 0x0800;

// OptionBits.
inline constexpr Word voSelectable = 0x0001;
inline constexpr Word voFirstClick = 0x0004;
inline constexpr Word voPreProcess = 0x0010;
inline constexpr Word voPostProcess = 0x0020;
inline constexpr Word voCenterX = 0x0100;
inline constexpr Word voCenterY = 0x0200;
inline constexpr Word voCascade = 0x0400;
inline constexpr Word voAbsolute = 0x1000;
inline constexpr Word voFullWidth = 0x4000;
inline constexpr Word voAnnounce = 0x8000;

// The event kinds a visual accepts when created.
inline constexpr Word kDefaultAcceptMask = evMouseDown | evKeyDown | evCommand;  // 0x0111

// left, top, right, bottom: Width = right - left, Height = bottom - top.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct TPoint {
  int x = 0, y = 0;
};

class TVisual {
 public:
  explicit TVisual(const TRect& bounds);
  TVisual(const TVisual&) = delete;
  TVisual& operator=(const TVisual&) = delete;

  // Slot 0, Destroy: hides the visual, removes it from its owner.
  virtual ~TVisual();
  // Slot 1: called by NextEvent while no input is waiting; runs IdleHook.
  virtual void IdleTick();
  // Slot 2: the next event (pending event, mouse, keyboard), waiting without spinning.
  virtual void NextEvent(EventRec& ev);
  // Slot 3: NextEvent repeats until this answers true; default: kind != 0.
  virtual bool AcceptEvent(const EventRec& ev);
  // Slot 4.
  virtual void OnKey(EventRec& ev);
  // Slot 5: commands 500 ... 531 go to RunGlobalCommand and the event is handled.
  virtual void OnCommand(EventRec& ev);
  // Slot 6: command 120 (announce), the mouse-select step, then OnKey / OnMouse / OnCommand.
  virtual void Dispatch(EventRec& ev);
  // Slot 7: a press selects a selectable, enabled, unselected visual.
  virtual void ClickSelect(EventRec& ev);
  // Slots 8 and 9: item access for list-like visuals.
  virtual void ItemText(int index, String& s);
  virtual int ItemTotal();
  // Slot 10.
  virtual void OnMouse(EventRec& ev);
  // Slot 11: sets or clears state bits; visibility changes redraw or uncover, focus changes
  // send the broadcast 50 / 51 to the owner.
  virtual void ChangeState(Word bits, bool on);
  // Slot 12.
  virtual bool CanClose(Word command);
  // Slot 13: nothing for a plain visual; containers run their modal loop.
  virtual Word RunModal();
  // Slot 14: draws the visual (default: nothing).
  virtual void Paint();
  // Slot 15: Paint when vsRepaint is set, then clears it.
  virtual void RepaintIfNeeded();
  // Slot 16: hands `command` to the nearest modal visual (itself or an owner).
  virtual void Finish(Word command);
  // Slot 17: writes the edited value back into the caller's variable.
  virtual void StoreData();
  // Slot 18: a key of the global key table becomes its global command.
  virtual void OnUnhandled(EventRec& ev);
  // Slot 19: shows the hardware cursor at (CurX, CurY) when it can be seen, else hides it.
  virtual void PlaceCursor();

  // Kind 0 and Info = this.
  void MarkHandled(EventRec& ev);
  // The screen position of the visual's top-left cell.
  TPoint AbsoluteOrigin() const;
  // True when the screen cell (x, y) lies inside the visual.
  bool ContainsAbsolute(int x, int y) const;
  // The visual and every owner up the chain are visible.
  bool Exposed() const;
  // Marks the visual for redrawing (and, for a container, all its children).
  virtual void MarkRepaint();
  bool HasState(Word bits) const { return (StateBits & bits) == bits; }
  bool HasOption(Word bits) const { return (OptionBits & bits) == bits; }

  // Writers relative to the visual; what lies outside the visual, any of its owners or the
  // screen is not drawn (markup does not count as cells).
  void WriteText(int x, int y, Byte attr, std::string_view s);        // no markup
  void WriteMarkedText(int x, int y, Byte attr, std::string_view s);  // full markup
  void WriteCharsAt(int x, int y, std::string_view s);                // attributes kept
  void FillRowAttr(int x, int y, Byte attr, int n);
  void WriteCellsAt(int x, int y, const ScreenCharTyp* cells, int n);
  // Spaces in NormalAttr over the whole visual.
  void ClearArea();

  TContainer* Parent = nullptr;
  TVisual* NextSibling = nullptr;
  int16_t Left = 0, Top = 0;
  int16_t Width = 0, Height = 0;
  int16_t CurX = 0, CurY = 0;
  Word StateBits = vsVisible;
  Word OptionBits = 0;
  Word AcceptMask = kDefaultAcceptMask;
  EventRec CurEvent;
  Byte NormalAttr = 0;
  Byte SelectAttr = 0;
  Word ResultCmd = 0;

 protected:
  // Hands the event to OnKey, OnMouse or OnCommand by its kind.
  void HandleByKind(EventRec& ev);
  // Where row y of the visual may be drawn from column x on: the screen position of the
  // first cell drawn, the cells skipped before it and how many may follow.
  struct Clip {
    int x, y, skip, columns;
  };
  Clip ClipRow(int x, int y) const;
};

// `s` cut so that at most `columns` cells are shown; markup bytes are kept for the
// shown part and a pending highlight run is not left open.
String CutVisible(std::string_view s, size_t columns);

// `s` without its first `columns` shown cells; a highlight or run that was on stays on.
String DropVisible(std::string_view s, size_t columns);

// Builds an event and passes it to receiver->Dispatch. Returns the event's Info (the
// handling visual after MarkHandled) when the receiver handled it, nil otherwise.
void* SendTo(TVisual* receiver, Word kind, Word command, void* info);

}  // namespace lx
