// The line settings form: description, machine ID, operation and dial mode and the line
// prefix, stored into the line's TLD.CFG when the form is left with a change.
#include <string>

#include "install/disk_copy.h"
#include "install/line_steps.h"
#include "install/tld_config.h"
#include "install/tld_lines.h"
#include "shared/numtext.h"
#include "shared/strings.h"
#include "toolkit/choice.h"
#include "toolkit/form.h"
#include "toolkit/menu_item.h"

namespace lx::install {

namespace {

// Format words: kind << 12 | sub-format << 8 | width.
constexpr Word kDescriptionFormat = 0x801E;  // text, 30 columns
constexpr Word kMachineIdFormat = 0x8028;    // text, 40 columns
constexpr Word kPrefixFormat = 0x800A;       // text, 10 columns
constexpr Word kOperationFormat = 0x0018;    // byte, the item's position, 24 columns
// Taken apart: kind 0, sub-format 1, width 0Ch = 12.
constexpr Word kDialFormat = 0x010C;         // byte, the position - 1, 12 columns
constexpr Word kWriteError = 3001;

// Working copy behind the form: the fields are created on these members, and Store moves them into
// the configuration when the form is saved.
struct LineSettings {
  Str30 description;
  Str40 machineId;
  Byte operationMode = kSendAndReceive;
  Byte dialMode = kPulseDialling;
  Str10 prefix;
};

// The dial mode follows the chosen language, with pulse for German and tone otherwise. The machine
// ID starts with the country prefix: code 49 gives "+49".
LineSettings Defaults() {
  LineSettings s;
  s.dialMode = State().language == Language::German ? kPulseDialling : kToneDialling;
  s.machineId = "+" + IntToStr(State().countryCode).str();
  return s;
}

// Builds the chain from the last text to the first, since each new item is put before those
// already made. The values count from 1: texts 5008 to 5010 become 1, 2 and 3. `first` must be
// above 0, or the unsigned counter would never fall below it.
TMenuItem* Choices(Word first, Word last) {
  TMenuItem* items = nullptr;
  for (Word n = last; n >= first; --n)
    items = NewChoiceItem(InstallText(n), static_cast<Word>(n - first + 1), 0, items);
  return items;
}

// Changes only the configuration in memory; the caller writes the file. Trailing blanks are
// trimmed from the three text fields first.
void Store(const LineSettings& s, std::string_view driverName, TldConfig& config) {
  config.SetDialMode(s.dialMode);
  config.SetDescription(TrimRight(s.description));
  config.SetDriverName(driverName);
  config.SetMachineId(TrimRight(s.machineId));
  config.SetOperationMode(s.operationMode);
  config.SetLinePrefix(TrimRight(s.prefix));
  config.SetValidMark(1);
}

}  // namespace

void EditLineSettings(const LineState& state) {
  std::string path = ServerPath(LineDirectory(state.line) + "TLD.CFG");
  TldConfig config;
  // Read before the form opens, so that whatever Store does not set goes back into the file as it
  // was read.
  ReadTldConfig(path, config);
  LineSettings s = Defaults();
  TFormWin form;
  form.SetTitle(std::string(TrimRight(state.driverName)) + " " + InstallText(5004) + " " +
                LineName(state.line));
  // Holds references to `s`, `config` and `path`, which therefore have to live until RunForm
  // returns. A failed write brings up error question 3001 with the path.
  form.OnSave = [&] {
    Store(s, state.driverName, config);
    if (!WriteTldConfig(path, config)) ErrorQuestion(kWriteError, path);
  };
  SetLabel(InstallText(5006), NewTextField(s.description, kDescriptionFormat));
  SetLabel(InstallText(4999), NewTextField(s.machineId, kMachineIdFormat));
  SetLabel(InstallText(5007),
           NewChoiceField(s.operationMode, kOperationFormat, InstallText(5007), Choices(5008, 5010)));
  // Two choices at positions 1 and 2; the dial format stores the position less 1, so the byte
  // becomes 0 or 1.
  SetLabel(InstallText(5011),
           NewChoiceField(s.dialMode, kDialFormat, InstallText(5011), Choices(5012, 5013)));
  SetLabel(InstallText(5014), NewTextField(s.prefix, kPrefixFormat));
  RunForm(form);
}

}  // namespace lx::install
