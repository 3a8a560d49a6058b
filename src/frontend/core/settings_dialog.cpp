#include "frontend/core/settings_dialog.h"

#include <memory>

#include "frontend/core/program.h"
#include "shared/cp437.h"
#include "shared/strings.h"
#include "toolkit/form.h"
#include "toolkit/menu_box.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr Word kByte3 = 0x0003;  // vByte, 3 digits
constexpr Word kWord5 = 0x3005;  // vWord, 5 digits
constexpr size_t kUserNameMax = 40;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperASM(c);
  return out;
}

// The fields of EXTRAS bound to variables of their own, written back on saving.
class ExtrasForm : public TFormWin {
 public:
  explicit ExtrasForm(Settings& s)
      : s_(s),
        mode_(s.graphicsMode()),
        x_(s.xResolution()),
        y_(s.yResolution()),
        scan_(s.scanInterval()) {
    SetTitle("EXTRAS");
    SetLabel("Grafik-Modus", NewNumField(mode_, kByte3));
    SetLabel("X Aufl\x94sung", NewNumField(x_, kWord5));
    SetLabel("Y Aufl\x94sung", NewNumField(y_, kWord5));
    SetLabel("Scan-Intervall", NewNumField(scan_, kWord5));
    OnSave = [this] {
      s_.setGraphicsMode(mode_);
      s_.setXResolution(x_);
      s_.setYResolution(y_);
      s_.setScanInterval(scan_);
    };
  }

 private:
  Settings& s_;
  uint8_t mode_;
  uint16_t x_, y_, scan_;
};

class SettingsForm : public TFormWin {
 public:
  explicit SettingsForm(Settings& s) : s_(s), wrap_(s.wrapLength()), max_(s.maxEntries()) {
    SetTitle(SettingsTitle());
    SetLabel("Umbruchl\x84nge Editor", NewNumField(wrap_, kByte3));
    SetLabel("Max. Eintr\x84ge", NewNumField(max_, kWord5));
    OnSave = [this] {
      s_.setWrapLength(wrap_);
      s_.setMaxEntries(max_);
      saved_ = true;
    };
  }
  bool Saved() const { return saved_; }
  void OnKey(EventRec& ev) override {
    if (ev.key() == KF5) {
      MarkHandled(ev);
      if (ChooseColourPreset(s_)) ChangedMark = true;
      return;
    }
    if (ev.key() == KF2) {
      MarkHandled(ev);
      if (ExtrasDialog(s_)) ChangedMark = true;
      if (s_.scanInterval() == 0) s_.setScanInterval(5);
      return;
    }
    TFormWin::OnKey(ev);
  }

 private:
  Settings& s_;
  uint8_t wrap_;
  uint16_t max_;
  bool saved_ = false;
};

}  // namespace

std::string SettingsTitle() {
  std::string shared = SharedSettingsName();
  if (!shared.empty()) return "EINSTELLUNGEN (" + Upper(shared) + ".DAT)";
  return "EINSTELLUNGEN (" + Upper(std::string_view(program().userName).substr(0, kUserNameMax)) +
         ")";
}

bool ChooseColourPreset(Settings& s) {
  TMenuItem* items = nullptr;
  for (size_t i = kColourPresets.size(); i-- > 0;)
    items = NewChoiceItem(kColourPresets[i].label, static_cast<Word>(i + 1), mo_IDNr, items);
  std::unique_ptr<TMenu> menu(NewSubMenu("FARBVORGABE", items));
  Word chosen = RunMenu(*menu);
  if (chosen == 0 || chosen > kColourPresets.size()) return false;
  ApplyPreset(s, kColourPresets[chosen - 1]);
  return true;
}

bool ChooseHotkey(Settings& s) {
  TMenuItem* items = nullptr;
  for (size_t i = kHotkeys.size(); i-- > 0;)
    items = NewChoiceItem(kHotkeys[i].label, static_cast<Word>(i + 1), mo_IDNr, items);
  std::unique_ptr<TMenu> menu(NewSubMenu("HOTKEYS", items));
  Word chosen = RunMenu(*menu, nullptr, s.hotkeyIndex() + 1);
  if (chosen == 0 || chosen > kHotkeys.size()) return false;
  s.setHotkeyIndex(static_cast<uint8_t>(chosen - 1));
  return true;
}

bool ExtrasDialog(Settings& s) {
  Settings before = s;
  ExtrasForm form(s);
  RunForm(form);
  return before.bytes != s.bytes;
}

void SettingsDialog() {
  Settings copy;
  LoadOrSave(copy, kLoad);
  settings() = copy;
  Apply(copy);
  SettingsForm form(copy);
  RunForm(form);
  if (!form.Saved()) return;
  if (copy.maxEntries() > Settings::kMaxEntriesLimit)
    copy.setMaxEntries(Settings::kMaxEntriesLimit);
  LoadOrSave(copy, kSave);
  settings() = copy;
  Apply(copy);
}

}  // namespace lx::core
