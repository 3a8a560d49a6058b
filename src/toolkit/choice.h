// Choice widgets: a form field one row high, as wide as its format, that shows the chosen
// item of a list (single choice) or "Alle", "Keine" or "Teil" for the marked items of a
// list (multiple choice: item j is marked when bit j - 1 of the variable is set, the
// first n items counting, n being the format's sub-format). Enter or a click opens the
// list as a menu box one column right of the field. The variable is a byte (kind vByte)
// or a word (vWord); with cf_ZeroBased it holds the position - 1, with cf_DelClears Del
// and Backspace set it to 0.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/form.h"
#include "toolkit/menu_box.h"

namespace lx {

// ChoiceFlags.
inline constexpr Word cf_ZeroBased = 0x0001;
inline constexpr Word cf_DelClears = 0x0002;

enum class ChoiceMode : uint8_t { Single = 1, Multiple = 2 };

class TChoiceField : public TVisual {
 public:
  // `items` become the widget's own.
  TChoiceField(ChoiceMode mode, Word format, std::string_view title, TMenuItem* items,
               void* variable);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void OnCommand(EventRec& ev) override;
  void Paint() override;

  // The text the field shows.
  virtual String ShownText();
  // Opens the list and stores the choice.
  void OpenList();
  Word Value() const;
  void SetValue(Word v);
  TMenu& Menu() { return *menu_; }

  ChoiceMode Mode;
  TVarArt Kind;
  int SubFormat;
  Word ChoiceFlags = 0;

 private:
  std::unique_ptr<TMenu> menu_;
  void* variable_;
};

// A single-choice field bound to `v` (a byte or a word, as the format's kind says),
// attached to the current form; nil when there is none or the kinds do not match.
template <typename T>
TFieldRec* NewChoiceField(T& v, Word format, std::string_view title, TMenuItem* items);
template <typename T>
TFieldRec* NewMultiChoiceField(T& v, Word format, std::string_view title, TMenuItem* items);

TFieldRec* NewChoiceFieldAt(ChoiceMode mode, void* v, int size, Word format, std::string_view title,
                            TMenuItem* items);

template <typename T>
TFieldRec* NewChoiceField(T& v, Word format, std::string_view title, TMenuItem* items) {
  return NewChoiceFieldAt(ChoiceMode::Single, &v, sizeof(T), format, title, items);
}
template <typename T>
TFieldRec* NewMultiChoiceField(T& v, Word format, std::string_view title, TMenuItem* items) {
  return NewChoiceFieldAt(ChoiceMode::Multiple, &v, sizeof(T), format, title, items);
}

}  // namespace lx
