// TTextView: the multi-line text view. A visual that shows a window onto the lines of a
// TTextCore (one row per line from TopLine, the columns from LeftColumn), passes the keys
// to the core while focused, places the hardware cursor in the insert or overwrite shape
// and puts the cursor where the mouse is pressed. The core comes from the owner, so a
// derived view can bring a core with more keys.
#pragma once

#include <memory>

#include "toolkit/text_view_core.h"
#include "toolkit/visual.h"

namespace lx {

class TTextView : public TVisual {
 public:
  // A view of `core` whose window is the core's Width x Height, at (x, y) of its owner.
  TTextView(int x, int y, std::unique_ptr<TTextCore> core);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;
  void PlaceCursor() override;

  TTextCore& Core() { return *core_; }
  const TTextCore& Core() const { return *core_; }

 protected:
  // Copies the core's cursor into CurX, CurY and the cursor-shape state bit.
  void SyncCursor();

 private:
  std::unique_ptr<TTextCore> core_;
};

}  // namespace lx
