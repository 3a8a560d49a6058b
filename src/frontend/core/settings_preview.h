// The colour preview of the settings dialog: a small window drawn in the colours of a
// settings record (title line, window text "~N~ormaler Text", the selection bar
// "~L~euchtbalken" and the cancel label "~ESC~-Abbr." in the bottom frame line), each
// highlight in the record's highlight colour on the background it stands on.
#pragma once

#include "frontend/core/settings.h"
#include "toolkit/visual.h"

namespace lx::core {

inline constexpr int kPreviewWidth = 20;
inline constexpr int kPreviewHeight = 6;

class TColourPreview : public TVisual {
 public:
  // At (x, y) of its owner, showing the colours of `s` whenever it is drawn.
  TColourPreview(int x, int y, const Settings& s);
  void Paint() override;

 private:
  // Writes `text` from (x, y) in `attr`; text between "~" in attr's background with the
  // record's highlight colour.
  void WriteHighlighted(int x, int y, Byte attr, std::string_view text);
  const Settings& s_;
};

}  // namespace lx::core
