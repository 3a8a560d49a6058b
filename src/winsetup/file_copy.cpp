/*
 * Copies setup files block by block while a running block count drives the progress display. The
 * caller first stores the result of TotalBlocks in state.totalBlocks as the 100 percent mark.
 * CopySetupFile then decides by the file's mode whether an existing destination is replaced; a
 * failure is shown in a box and ends that file only, so the caller can go on with the next.
 */
#include "winsetup/file_copy.h"

#include <array>
#include <string>

#include "platform/windows/ansi.h"
#include "platform/windows/dialog.h"
#include "platform/windows/kernel_files.h"
#include "platform/windows/message_box.h"
#include "winsetup/setup_dialogs.h"

namespace lx::winsetup {

using namespace win;

namespace {

void errorBox(const SetupState& state, const std::string& path, std::string_view reason) {
  std::string text = std::string(kTextFile) + " \r" + path + " \r" + std::string(reason);
  MessageBox(state.progress, text, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool mayOverwrite(const SetupState& state, const std::string& dest) {
  // The text must contain %s; without it find gives npos and replace throws.
  std::string text(kTextOverwrite);
  text.replace(text.find("%s"), 2, ansiUpper(dest));
  return MessageBox(state.progress, text, kTextWarning, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void countBlock(SetupState& state, std::string_view name) {
  ++state.blocksCopied;
  int percent = CopyPercent(state.blocksCopied, state.totalBlocks);
  if (percent == state.percent || !state.progress) return;
  // Stored before the update, since the progress dialog's WM_PAINT handler draws the bar from
  // state.percent.
  state.percent = percent;
  state.progress->SetItemText(kIdPercent, std::to_string(percent) + "%");
  state.progress->SetItemText(kIdFileName, name);
  state.progress->Update();
}

}  // namespace

int CopyPercent(uint32_t copied, uint32_t total) {
  if (total == 0) return 100;
  // The 64-bit product keeps copied * 100 from overflowing; 1 of 3 blocks gives 33.
  uint64_t p = uint64_t{copied} * 100 / total;
  return p > 100 ? 100 : static_cast<int>(p);
}

uint32_t TotalBlocks(const std::string& sourceDirectory) {
  uint32_t total = 0;
  for (const SetupFile& f : kSetupFiles) {
    HFILE h = LOpenRead(sourceDirectory + std::string(f.name));
    if (h == HFILE_ERROR) continue;
    uint32_t size = LSize(h).value_or(0);
    // Rounds up: with 4096-byte blocks a file of 4097 bytes counts as 2, an empty one as 0.
    total += (size + kBlockSize - 1) / kBlockSize;
    LClose(h);
  }
  return total;
}

void CopySetupFile(SetupState& state, const SetupFile& file) {
  std::string source = state.sourceDirectory + std::string(file.name);
  std::string dest = state.destDirectory + std::string(file.name);
  if (FileExists(dest)) {
    // A destination that is the source itself is already in place; creating it would
    // empty the source before it is read.
    if (SameFile(source, dest)) return;
    if (file.mode == CopyMode::Keep) return;
    if (file.mode == CopyMode::Ask && !mayOverwrite(state, dest)) return;
  }
  // The source is opened before the destination is created, so a missing source leaves an existing
  // destination untouched.
  HFILE in = LOpenRead(source);
  if (in == HFILE_ERROR) return errorBox(state, source, kTextNotFound);
  HFILE out = LCreat(dest);
  if (out == HFILE_ERROR) {
    LClose(in);
    return errorBox(state, dest, kTextNotCreatable);
  }
  std::array<uint8_t, kBlockSize> block;
  bool complete = true;
  for (;;) {
    int n = LRead(in, block);
    // The read that finds the end is counted too: a 5000-byte file adds 3 here against 2 in
    // TotalBlocks, and the limit in CopyPercent keeps the display at 100.
    countBlock(state, file.name);
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    if (LWrite(out, std::span<const uint8_t>(block.data(), static_cast<size_t>(n))) != n) {
      complete = false;
      break;
    }
  }
  LClose(in);
  LClose(out);
  if (!complete) errorBox(state, source, kTextIncomplete);
}

}  // namespace lx::winsetup
