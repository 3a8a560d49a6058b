// TWin: a modal container drawn as a framed box with a title line ("\xF0" close icon at
// the left, "?" help icon at the right), a shadow, a key-label bar in the bottom frame
// line and optional scroll marks. The first drawing places and opens the window (its
// frame saves the screen under it); destroying it puts the screen back.
//
// Event order of a window: (1) a key of the window's key bindings becomes the bound
// command, posted as the next event; (2) the container distribution; (3) what remains
// goes to the window's own OnKey / OnMouse / OnCommand.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "shared/heapstr.h"
#include "toolkit/container.h"
#include "toolkit/frame.h"
#include "toolkit/key_labels.h"
#include "toolkit/scroll_mark.h"

namespace lx {

// WinFlags.
inline constexpr Word wfFrameOpen = 0x0010;
inline constexpr Word wfVScroll = 0x0020;
inline constexpr Word wfHScroll = 0x0040;
inline constexpr Word wfTitleWidth = 0x0100;  // the width follows the title
inline constexpr Word wfNoLabelSetup = 0x0200;
inline constexpr Word wfNoMenuSetup = 0x0400;
inline constexpr Word wfTitleChanged = 0x0800;
inline constexpr Word wfBindAltD = 0x2000;  // AltD -> 106

// WinExtra.
inline constexpr Word weBindF1 = 0x0001;     // KF1 -> 102, an invisible label
inline constexpr Word weBindAltQM = 0x0004;  // AltQM -> 105
inline constexpr Word weBindAltP = 0x0008;   // AltP -> 107

inline constexpr int kMaxTitle = 100;
inline constexpr int kMaxTitlePart = 80;

class TWin : public TContainer {
 public:
  // CreateWin: a window of the given size, vsModal and vsSelected set, with a key-label bar
  // holding the standard cancel label and no key bindings.
  TWin(int width, int height);
  // Destroys the children, closes the frame (the screen under the window comes back),
  // frees the titles.
  ~TWin() override;

  void OnKey(EventRec& ev) override;
  void OnCommand(EventRec& ev) override;
  void Dispatch(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  Word RunModal() override;
  void Paint() override;
  void RepaintIfNeeded() override;

  // Window slots after the visual's: the overridable operations (empty by default).
  virtual void Search();           // command 105
  virtual void Print();            // command 106
  virtual void Parameters();       // command 107
  virtual void WindowOperation();  // command 125
  // Draws the window's own contents after the interior was cleared (default: nothing).
  virtual void PaintContents();

  void SetTitle(std::string_view text);
  void SetTitlePart(int n, std::string_view text);
  // The shown title: the three parts one after the other.
  String Title() const;
  void BindKey(Word key, Word command);
  Word BoundCommand(Word key) const;
  // Places the window (on the first drawing; also callable before it).
  void Place();
  // Places, opens the frame and draws everything, once.
  void Open();
  bool IsOpen() const { return (WinFlags & wfFrameOpen) != 0; }
  void DrawTitle();
  // The box symbol (and its shadow) fits inside the open window at its place.
  bool BoxIconFits() const;
  // Adds the vertical / horizontal scroll mark.
  TScrollMark* AddVScroll(int top, int length);
  TScrollMark* AddHScroll();

  THeapStr TitleParts[3] = {nullptr, nullptr, nullptr};
  Word WinFlags = 0;
  Word WinExtra = 0;
  TLabelBar* LabelBar = nullptr;
  TScrollMark* VScroll = nullptr;
  TScrollMark* HScroll = nullptr;
  Byte BoxIcon = 0;
  Byte Picture = 0;

 protected:
  FrameBlock* Frame() const { return frame_; }
  // Draws frame, cleared interior, picture, title and marks everything for repainting.
  void DrawWhole();
  // Draws BoxIcon at its place (message box symbols, busy animation).
  void DrawBoxIcon();

 private:
  void SetUpLabelBar();
  void SetUpMenuKeys();
  void CloseWindowStack(Word cmd);
  void ApplyTitleWidth();
  FrameBlock* frame_ = nullptr;
  std::vector<std::pair<Word, Word>> bindings_;
  bool placed_ = false;
};

// Opens a window's SERVICE pop-up menu (command 102); installed by the menus.
extern std::function<void(TWin&)> ServiceMenuHook;

}  // namespace lx
