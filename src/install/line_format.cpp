// The image format of the drivers: the digit of the driver's FORMAT.INF becomes byte 70
// of LUMAREX.DAT, which all lines of a server share. A FORMAT.INF whose first byte is no
// digit counts as missing.
#include <optional>

#include "install/index_files.h"
#include "install/install_ui.h"
#include "install/line_dialogs.h"
#include "install/line_steps.h"
#include "shared/streams.h"
#include "toolkit/commands.h"
#include "toolkit/key_labels.h"
#include "toolkit/message_box.h"

namespace lx::install {

namespace {

constexpr int32_t kFormatOffset = 70;
constexpr Word kFormatMissingText = 5019;
constexpr Word kAttentionTitle = 5020;
constexpr Word kWasNonCasText = 5021;
constexpr Word kWasCasText = 5022;
constexpr Word kDataNotWritableText = 5023;
constexpr Word kContinueText = 4005;

// Writes `value` at the format offset; the byte it replaced, nothing when any step failed.
std::optional<Byte> ReplaceFormatByte(std::string_view path, Byte value) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, RWFM, handle) != 0) return std::nullopt;
  uint32_t pos = 0;
  Byte old = 0;
  uint16_t got = 0;
  uint16_t written = 0;
  bool ok = DateiZeigerSetzen(handle, kFormatOffset, SeekOfsAnfang, pos) == 0 &&
            DateiLesen(handle, &old, 1, got) == 0 && got == 1 &&
            DateiZeigerSetzen(handle, kFormatOffset, SeekOfsAnfang, pos) == 0 &&
            DateiBeschreiben(handle, &value, 1, written) == 0 && written == 1;
  ok = DateiSchliessen(handle) == 0 && ok;
  if (!ok) return std::nullopt;
  return old;
}

}  // namespace

void RecordImageFormat(const LineState& state) {
  DetermineSourceRoot();
  std::optional<Byte> format = ReadFormatInf(SourcePath(state.driverDirectory + "FORMAT.INF"));
  if (!format) {
    AttentionSound();
    WarningBox(InstallText(kFormatMissingText),
               NewCharLabel(InstallText(kContinueText), '\r', cmOk));
    EndInstall(0);
  }
  std::optional<Byte> old = ReplaceFormatByte(ServerPath("LUMAREX\\CODE\\LUMAREX.DAT"), *format);
  if (!old) {
    AttentionSound();
    InstallNotice(InstallText(kDataNotWritableText));
    return;
  }
  if (*old != *format && state.entryCount > 1) {
    LogLine("WARNING: Outdated T.4 format detected");
    AttentionSound();
    TitledBox(kAttentionTitle, *old == 0 ? kWasNonCasText : kWasCasText);
  }
}

}  // namespace lx::install
