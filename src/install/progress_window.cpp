// The progress window of the copy runs: a box titled 2000 with text 2001, the busy
// animation, the label of the file in work and a bar drawn from the state's counters.
#include <algorithm>
#include <memory>

#include "install/disk_copy.h"
#include "install/install_state.h"
#include "platform/pc/machine.h"
#include "shared/strings.h"
#include "toolkit/box_symbols.h"
#include "toolkit/busy_animation.h"
#include "toolkit/delay.h"
#include "toolkit/message_box.h"

namespace lx::install {
namespace {

// The BIOS tick counter advances about 18.2 times a second.
constexpr uint32_t kOneSecondTicks = 18;
constexpr uint32_t kShortestShowMs = 300;
constexpr int kLabelCentre = 18;
constexpr int kLabelClearColumn = 3;
constexpr int kLabelClearWidth = 30;

uint32_t ticksNow() {
  return pc::machine().bios.u32(pc::bda::kTickCount);
}

// Box that the copy run repaints itself through RedrawProgress. The base class shows title and
// text; Redraw writes the label at Height - 3 and the bar at Height - 2, the rows kept free by the
// line breaks at the end of text 2001.
class TCopyProgressWin : public TMsgWin {
 public:
  TCopyProgressWin()
      : TMsgWin(kFirstAnimationSymbol, InstallText(2000), InstallText(2001)),
        startTick_(ticksNow()) {
    // The window is painted and updated from outside and never run as a dialog, so the modal bit
    // is cleared and the label bar offers no keys.
    StateBits &= static_cast<Word>(~vsModal);
    LabelBar->SetLabels(nullptr);
  }

  // After a full paint the remembered label no longer matches the screen; forgetting it makes the
  // next Redraw treat the name as new.
  void PaintContents() override { lastLabel_.clear(); }

  void Redraw() {
    const InstallState& s = State();
    int inner = std::max(Width - 2, 0);
    // A total of 0 counts as finished, and a counter above the total stops at 100. With 300000 of
    // 1200000 bytes and an inner width of 40, percent is 25 and the bar 10 cells long. The 64-bit
    // product keeps a large byte count times 100 from overflowing.
    uint64_t percent = s.bytesTotal == 0
                           ? 100
                           : std::min<uint64_t>(uint64_t{s.bytesDone} * 100 / s.bytesTotal, 100);
    int filled = static_cast<int>(percent * static_cast<uint64_t>(inner) / 100);
    WriteCharsAt(1, Height - 2, FillStr('\xDB', static_cast<size_t>(filled)));
    std::string_view label = s.fileInWork;
    // The row is blanked just for a new name; without that the ends of a longer previous name
    // would stay beside a shorter one.
    if (label != lastLabel_) {
      WriteCharsAt(kLabelClearColumn, Height - 3,
                   Spaces(static_cast<size_t>(std::min(kLabelClearWidth, inner - 2))));
      lastLabel_ = label;
    }
    // A name of 12 characters starts at column 18 - 6 = 12. A very long one starts at column 1 and
    // is cut before the right frame.
    int column = std::max(kLabelCentre - static_cast<int>(label.size()) / 2, 1);
    size_t room = static_cast<size_t>(std::max(Width - 1 - column, 0));
    WriteCharsAt(column, Height - 3, label.substr(0, std::min(label.size(), room)));
  }

  // The subtraction is unsigned: if the tick count has dropped below the start value, the result
  // is large and the window counts as old.
  bool YoungerThanASecond() const { return ticksNow() - startTick_ < kOneSecondTicks; }

 private:
  uint32_t startTick_;
  String lastLabel_;
};

// Null while no progress window is open. Open, redraw and close each test it first, so a second
// open or close does nothing.
TCopyProgressWin* window = nullptr;

}  // namespace

void OpenProgress() {
  if (window) return;
  window = new TCopyProgressWin();
  window->Paint();
  StartBusyAnimation();
  RedrawProgress();
}

void RedrawProgress() {
  if (!window) return;
  window->Redraw();
  pc::machine().host.runDue();  // lets the animation's timer ticks in
}

// The extra delay runs while the animation is still going, so a short copy stays visible. The
// animation is stopped before the area is cleared and the window deleted.
void CloseProgress() {
  if (!window) return;
  if (window->YoungerThanASecond()) DelayMs(kShortestShowMs);
  StopBusyAnimation();
  window->ClearArea();
  delete window;
  window = nullptr;
}

}  // namespace lx::install
