/*
 * Runs the settings dialog on a local copy of the record. The fields hold pointers into the copy's
 * bytes and edit them in place, so the copy must outlive the form and its offsets must match the
 * accessors in Settings. Nothing reaches the file or the global record until SettingsDialog sees a
 * confirmation. Colour changes travel through a hook that repaints the colour fields and the
 * preview.
 */
#include "frontend/core/settings_dialog.h"

#include <bit>
#include <memory>
#include <vector>

#include "frontend/core/program.h"
#include "frontend/core/settings_colour_field.h"
#include "frontend/core/settings_graphics.h"
#include "frontend/core/settings_preview.h"
#include "frontend/sending/phone_book_select.h"
#include "shared/cp437.h"
#include "shared/strings.h"
#include "toolkit/check_field.h"
#include "toolkit/choice.h"
#include "toolkit/commands.h"
#include "toolkit/form.h"
#include "toolkit/menu_box.h"

namespace lx::core {

using namespace lx::literals;

// The fields edit the record's bytes in place; its words are little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr Word kByte3 = 0x0003;         // vByte, 3 digits
constexpr Word kWord5 = 0x3005;         // vWord, 5 digits
constexpr Word kHotkeyChoice = 0x0115;  // vByte, 0-based, 21 columns
constexpr Word kSmallChoice = 0x010A;   // vByte, 0-based, 10 columns
constexpr int kBookFieldWidth = 30;
constexpr int kPreviewGap = 2;
constexpr size_t kUserNameMax = 40;

// The position is the stored value of the fax scale byte, so the order is part of the file format.
constexpr std::array<std::string_view, 6> kScaleLabels = {"33%",  "50%",  "66%",
                                                          "100%", "200%", "300%"};
// In the order of kMemoryOptimised to kMemoryXms, 0 to 3.
constexpr std::array<std::string_view, 4> kMemoryLabels = {"~O~ptimiert", "~D~isk", "~E~MS",
                                                           "~X~MS"};

template <size_t N>
TMenuItem* ChoiceItems(const std::array<std::string_view, N>& labels) {
  TMenuItem* items = nullptr;
  // Each new item takes the rest of the list as its successor, so building from the last label
  // yields table order. The test comes before the decrement, so the unsigned index does not wrap
  // in the body.
  for (size_t i = N; i-- > 0;) items = NewChoiceItem(labels[i], 0, 0, items);
  return items;
}

TMenuItem* HotkeyItems() {
  TMenuItem* items = nullptr;
  for (size_t i = kHotkeys.size(); i-- > 0;) items = NewChoiceItem(kHotkeys[i].label, 0, 0, items);
  return items;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperASM(c);
  return out;
}

// Binds one byte at offset `at`; the field keeps working on the record itself, not on a value
// returned later.
TFieldRec* ByteChoice(Settings& s, size_t at, Word format, std::string_view title,
                      TMenuItem* items) {
  return NewChoiceFieldAt(ChoiceMode::Single, s.data() + at, 1, format, title, items);
}

// `size` and `format` must agree: 1 with kByte3, 2 with kWord5. A wrong size would reach into the
// neighbouring setting.
TFieldRec* Number(Settings& s, size_t at, int size, Word format) {
  return NewNumFieldAt(s.data() + at, size, format, 0);
}

// Lays `form` out and widens it to hold its key labels side by side.
void FitKeyLabels(TFormWin& form) {
  form.Layout();
  // The label bar is 2 columns narrower than the form: labels needing 48 columns call for a form
  // of 50.
  int needed = form.LabelBar->NeededWidth() + 2;
  if (form.Width >= needed) return;
  form.Width = static_cast<int16_t>(needed);
  form.LabelBar->Width = static_cast<int16_t>(form.Width - 2);
}

// "EXTRAS": the fax display's mode and resolution and the journals' scan interval, bound
// to the settings copy; F4 runs the graphics test with the values as they stand.
class ExtrasForm : public TFormWin {
 public:
  explicit ExtrasForm(Settings& s) : s_(s) {
    SetTitle("EXTRAS");
    LabelBar->AddLabel(NewLabel("~F4~-Test", KF4, cmGraphicsTest), 1);
    SetLabel("Grafik-Modus", Number(s, 68, 1, kByte3));
    SetLabel("X Auflösung"_cp, Number(s, 69, 2, kWord5));
    SetLabel("Y Auflösung"_cp, Number(s, 71, 2, kWord5));
    SetLabel("Scan-Intervall", Number(s, 64, 2, kWord5));
    FitKeyLabels(*this);
  }
  void OnCommand(EventRec& ev) override {
    if (ev.command() != cmGraphicsTest) return TFormWin::OnCommand(ev);
    MarkHandled(ev);
    // Brings what is typed in the fields into the record first, because GraphicsTest reads its
    // values from there.
    StoreData();
    GraphicsTest(s_);
  }

 private:
  Settings& s_;
};

// Binds the fields to `s`, and remembers in `saved_` whether the user asked to save; writing the
// file is left to SettingsDialog.
class SettingsForm : public TFormWin {
 public:
  explicit SettingsForm(Settings& s) : s_(s) {
    SetTitle(SettingsTitle());
    LabelBar->AddLabel(NewLabel("~F5~-Farbvorgaben", KF5, cmColourPresets), 1);
    BindKey(KF2, cmExtras);
    SetLabel("Hotkey für Programmstart"_cp,
             ByteChoice(s, 0, kHotkeyChoice, "HOTKEYS", HotkeyItems()));
    SetLabel("Standard-Nummernbuch", sending::NewPhoneBookField(s.data() + 74, kBookFieldWidth));
    SetLabel("Umbruchlänge Editor"_cp, Number(s, 78, 1, kByte3));
    SetLabel("Fax-Darstellung",
             ByteChoice(s, 73, kSmallChoice, "FAX-DARSTELLUNG", ChoiceItems(kScaleLabels)));
    SetLabel("Speichernutzung",
             ByteChoice(s, 8, kSmallChoice, "AUSWAHL", ChoiceItems(kMemoryLabels)));
    SetLabel("Resident nach Start", NewCheckField(*(s.data() + 62), 2));
    SetLabel("Max. Einträge"_cp, Number(s, 60, 2, kWord5));
    // Taken before the first colour field is added, so that the preview starts level with that
    // row.
    firstColourRow_ = NextRow;
    // Background and foreground of a pair edit the same byte. Offset 4 is kColours + 2, the window
    // colour.
    Colour("Fensterhintergrund", 4, ColourHalf::Background);
    Colour("Fenstertext", 4, ColourHalf::Foreground);
    Colour("Überschrifthintergrund"_cp, 3, ColourHalf::Background);
    Colour("Überschrifttext"_cp, 3, ColourHalf::Foreground);
    Colour("Auswahlhintergrund", 5, ColourHalf::Background);
    Colour("Auswahltext", 5, ColourHalf::Foreground);
    // Has no background field, because Apply combines this foreground with the window's
    // background.
    Colour("Hervorgehoben", 6, ColourHalf::Foreground);
    PlacePreview();
  }
  bool Saved() const { return saved_; }
  // Only records the wish to save; SettingsDialog checks it after the form has ended.
  void Save() override { saved_ = true; }
  void OnCommand(EventRec& ev) override {
    switch (ev.command()) {
      case cmColourPresets:
        MarkHandled(ev);
        // The preset writes to the record behind the fields' backs, so the form has to be marked
        // as changed by hand.
        if (ChooseColourPreset(s_)) ChangedMark = true;
        ColoursChanged();
        return;
      case cmExtras:
        MarkHandled(ev);
        if (ExtrasDialog(s_)) ChangedMark = true;
        // Same replacement as in Settings::correct(), made at once, since a record is corrected on
        // loading and not on saving.
        if (s_.scanInterval() == 0) s_.setScanInterval(5);
        return;
      default:
        TFormWin::OnCommand(ev);
    }
  }

 private:
  void Colour(std::string_view label, size_t at, ColourHalf half) {
    TFieldRec* rec =
        SetLabel(label, NewColourHalfField(*(s_.data() + at), half, [this] { ColoursChanged(); }));
    // Remembered so that ColoursChanged can repaint it; the pointer is not owned here.
    if (rec) colourFields_.push_back(rec->Widget);
  }
  // The preview stands beside the colour fields; the form grows to hold it.
  void PlacePreview() {
    // The label width is read below, so the fields are laid out first.
    Layout();
    // With a label width of 24 the preview starts at column 24 + 4 + 8 + 2 = 38.
    int column = LabelWidth + 4 + kColourFieldWidth + kPreviewGap;
    preview_ = new TColourPreview(column, firstColourRow_, s_);
    AppendChild(preview_);
    Width = static_cast<int16_t>(std::max<int>(Width, column + kPreviewWidth + 1));
    Height = static_cast<int16_t>(std::max<int>(Height, firstColourRow_ + kPreviewHeight + 2));
    // The form may have grown, so the key labels move to its new last row.
    LabelBar->Top = static_cast<int16_t>(Height - 1);
    LabelBar->Width = static_cast<int16_t>(Width - 2);
    FitKeyLabels(*this);
  }
  void ColoursChanged() {
    // All fields are repainted, since two halves share a byte and a preset replaces all six.
    for (TVisual* v : colourFields_) v->MarkRepaint();
    if (preview_) preview_->MarkRepaint();
  }

  Settings& s_;
  std::vector<TVisual*> colourFields_;
  TColourPreview* preview_ = nullptr;
  int firstColourRow_ = 0;
  bool saved_ = false;
};

}  // namespace

std::string SettingsTitle() {
  std::string shared = SharedSettingsName();
  // A shared file is named in place of the user: "team" gives "EINSTELLUNGEN (TEAM.DAT)".
  if (!shared.empty()) return "EINSTELLUNGEN (" + Upper(shared) + ".DAT)";
  return "EINSTELLUNGEN (" + Upper(std::string_view(program().userName).substr(0, kUserNameMax)) +
         ")";
}

bool ChooseColourPreset(Settings& s) {
  TMenuItem* items = nullptr;
  // Identifiers start at 1 because 0 means that nothing was chosen; choosing 3 copies table entry
  // 2, "Jeans".
  for (size_t i = kColourPresets.size(); i-- > 0;)
    items = NewChoiceItem(kColourPresets[i].label, static_cast<Word>(i + 1), mo_IDNr, items);
  std::unique_ptr<TMenu> menu(NewSubMenu("FARBVORGABE", items));
  Word chosen = RunMenu(*menu);
  if (chosen == 0 || chosen > kColourPresets.size()) return false;
  ApplyPreset(s, kColourPresets[chosen - 1]);
  return true;
}

bool ChooseHotkey(Settings& s) {
  std::unique_ptr<TMenu> menu(NewSubMenu("HOTKEYS", HotkeyItems()));
  // The menu counts from 1 and the record from 0, hence + 1 for the preselected entry and - 1 for
  // the result.
  Word chosen = RunMenu(*menu, nullptr, s.hotkeyIndex() + 1);
  if (chosen == 0 || chosen > kHotkeys.size()) return false;
  s.setHotkeyIndex(static_cast<uint8_t>(chosen - 1));
  return true;
}

bool ExtrasDialog(Settings& s) {
  // The form edits `s` directly, so a copy is the only way to tell whether anything changed.
  // Comparing bytes means that a value typed in again unchanged does not count.
  Settings before = s;
  ExtrasForm form(s);
  RunForm(form);
  return before.bytes != s.bytes;
}

void SettingsDialog() {
  Settings copy;
  // Starts from the file, not from the global record, so the dialog shows what is stored; the
  // global record and the colours are brought in line before the form opens.
  LoadOrSave(copy, kLoad);
  settings() = copy;
  Apply(copy);
  SettingsForm form(copy);
  Word end = RunForm(form);
  // Either sign counts as confirmation. Otherwise the copy is dropped, and the global record keeps
  // the state just loaded.
  if (end != cmEndModal && !form.Saved()) return;
  // The number field accepts up to five digits, so 20000 can be typed; it is stored as 16000.
  if (copy.maxEntries() > Settings::kMaxEntriesLimit)
    copy.setMaxEntries(Settings::kMaxEntriesLimit);
  LoadOrSave(copy, kSave);
  settings() = copy;
  Apply(copy);
}

}  // namespace lx::core
