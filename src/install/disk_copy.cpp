/*
 * Copies files from the installation disks to the server as text index files direct, and keeps a
 * progress window up to date meanwhile. For each index entry the target is checked against its
 * copy mode, then the source is unpacked, or copied byte by byte if it turns out not to be packed;
 * driver directories go straight to the plain copy. Source root, server root, byte counts and the
 * file in work are shared through State(), so DetermineSourceRoot has to run before a source path
 * is built. Errors lead to questions that either return or leave the run by an exception.
 */
#include "install/disk_copy.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "install/copy_decision.h"
#include "install/copy_names.h"
#include "install/copy_questions.h"
#include "install/install_state.h"
#include "install/install_ui.h"
#include "install/unpack.h"
#include "platform/dos/dos.h"
#include "shared/streams.h"
#include "stamp/dos_scan_source.h"
#include "toolkit/delay.h"
#include "toolkit/message_box.h"

namespace lx::install {
namespace {

constexpr uint8_t kFileAttrs = 0x27;  // files of every attribute, no directories
constexpr uint16_t kCopyBlock = 10240;
constexpr std::uint32_t kIndexStartTotal = 200000;
constexpr std::uint32_t kDriverTotal = 100000;
constexpr std::uint32_t kFinishStep = 10000;
constexpr uint32_t kFinishWaitMs = 100;
constexpr int kMaxFinishSteps = 50;  // the run to 100% takes at most 5 seconds
constexpr size_t kVersionShown = 50;
constexpr size_t kIndexHeaderLines = 4;
constexpr size_t kDriverHeaderLines = 2;

// Closes the progress window when a copy run is left by the end of the program.
class ProgressRun {
 public:
  ProgressRun() { OpenProgress(); }
  ~ProgressRun() {
    // Acts only while an exception such as the one from EndInstall unwinds the run; on the normal
    // way out the copy run calls CloseProgress itself after finishBar.
    if (std::uncaught_exceptions() > 0) CloseProgress();
  }
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;
};

bool German() {
  return State().language == Language::German;
}

// Both "INDEX.SL" and "\INDEX.SL" become "\INDEX.SL", so a name can follow the source root
// directly.
std::string withBackslash(std::string_view name) {
  return !name.empty() && name.front() == '\\' ? std::string(name) : "\\" + std::string(name);
}

std::string sourcePath(std::string_view name) {
  return State().sourceRoot.str() + withBackslash(name);
}

// Nothing is put between the two parts, so the server root must bring its own trailing separator.
std::string serverPath(std::string_view relative) {
  return State().serverRoot.str() + std::string(relative);
}

void showFile(std::string_view label) {
  State().fileInWork = label;
  RedrawProgress();
}

bool canOpen(std::string_view path) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, ROFM, handle) != 0) return false;
  DateiSchliessen(handle);
  return true;
}

// Bytes done up to the total in steps of 10000, one step per 100 ms.
void finishBar() {
  // With 180000 of 200000 bytes done this takes two steps. If more than 500000 bytes are left, the
  // 50 steps run out and the rest is covered in one jump after the loop.
  InstallState& s = State();
  for (int step = 0; step < kMaxFinishSteps && s.bytesDone < s.bytesTotal; ++step) {
    // Added in 64 bits, because a total near the 32-bit limit would otherwise let the sum wrap
    // around and the bar fall back.
    s.bytesDone = static_cast<std::uint32_t>(
        std::min<uint64_t>(uint64_t{s.bytesDone} + kFinishStep, s.bytesTotal));
    DelayMs(kFinishWaitMs);
    RedrawProgress();
  }
  // Uses max because the bytes counted may already exceed the total the index announced.
  s.bytesDone = std::max(s.bytesDone, s.bytesTotal);
  RedrawProgress();
}

// Copy mode R: the existing target moves to the extension OLD (failures are ignored). A
// read-only OLD file of an earlier run loses its attributes first: it could not be deleted
// otherwise, the rename would fail and the copy would overwrite the only old version.
void moveToOld(std::string_view target) {
  const std::string old = OldNameOf(target);
  DateiSetAttr(old, 0);
  DateiLoeschen(old);
  DateiSetAttr(target, 0);
  dos::machineDos().rename(target, old);
}

// Copy mode O: the stamp of the existing target is shown with question 1007; a target
// that cannot be read is replaced without asking.
bool confirmVersion(std::string_view target) {
  stamp::ScanResult found;
  {
    // The inner block ends the life of the scan source before the question is put to the user.
    stamp::DosScanSource file;
    if (file.open(target) != 0) return true;
    found = stamp::scan(file);
  }
  std::string parameter = "~" + std::string(target) + "~\xFC" +
                          found.versionText.substr(0, kVersionShown) + "\xFC" +
                          found.copyright.substr(0, kVersionShown);
  return AskUntilAnswered(InstallText(1007, parameter));
}

// Returns true when the caller may write the target. Under MoveOldAndCopy the existing file has
// already been renamed by then, so call this just once per entry and directly before the copy.
bool decideAndPrepare(Byte copyMode, std::string_view target) {
  const InstallState& s = State();
  switch (DecideCopy(copyMode, ExistDatei(target, kFileAttrs), s.updateMode, s.globalOverwrite)) {
    case CopyDecision::Skip:
      return false;
    case CopyDecision::Copy:
      return true;
    case CopyDecision::AskReplace:
      return AskUntilAnswered(InstallText(1005, target));
    case CopyDecision::MoveOldAndCopy:
      moveToOld(target);
      return true;
    case CopyDecision::AskVersion:
      return confirmVersion(target);
  }
  return false;
}

// Any answer but No returns, and the index pass goes on with the next entry.
void unpackFailed(std::string_view sourceName, int result) {
  LogLine("HALT: Critical error occured.");
  ErrorSound();
  std::string parameter = std::string(sourceName) + " [Error " + std::to_string(result) + "]";
  if (Ask(InstallText(1020, parameter)) == kAnswerNo) EndInstall(0);
}

void copyEntry(const IndexFileEntry& entry) {
  const InstallState& s = State();
  const std::string sourceName = SubstituteNames(entry.source, German(), s.serverMajor);
  const std::string source = sourcePath(sourceName);
  showFile(source);
  const std::string target = serverPath(entry.target);
  if (!decideAndPrepare(entry.copyMode, target)) return;
  // The callback adds each reported amount to the shared byte count, from which the progress
  // window is drawn.
  const int result = UnpackFile(source, target, [](std::uint32_t n) { State().bytesDone += n; });
  if (result == 0) return;
  // This result is a property of the source, not an error. PlainCopy gets entry.target rather than
  // target, since it puts the server root in front itself.
  if (IsNotPacked(result))
    PlainCopy(source, entry.target, entry.copyMode, entry.attributes, false, true);
  else
    unpackFailed(sourceName, result);
}

// One pass over an index file; returns the number of passes its header asks for.
Word indexPass(std::string_view indexPath, std::string_view diskLabel) {
  DiskPrompt(indexPath, diskLabel);
  std::optional<std::string> text = ReadIndexText(indexPath);
  if (!text) {
    ErrorQuestion(3000, indexPath);
    // Zero passes ends the loop in ProcessIndex, so after a Yes the unreadable index is given up,
    // not retried.
    return 0;
  }
  std::vector<std::string> lines = SplitIndexLines(*text);
  // Guarantees that lines[2] and lines[3] exist. A shorter file yields empty header lines, whose
  // numbers count as 0, and no entries.
  lines.resize(std::max(lines.size(), kIndexHeaderLines));
  const IndexHeader header = ParseIndexHeader(lines[2], lines[3]);
  InstallState& s = State();
  s.bytesDone = 0;
  s.bytesTotal = header.totalBytes;
  for (size_t i = kIndexHeaderLines; i < lines.size(); ++i) {
    if (auto entry = ParseIndexEntry(lines[i], true)) copyEntry(*entry);
    RedrawProgress();
  }
  return header.passes;
}

}  // namespace

void DiskPrompt(std::string_view path, std::string_view diskLabel) {
  DetermineSourceRoot();
  int retries = 0;
  // Has no retry limit: the loop ends when the file opens, or when one of the calls inside throws.
  while (!canOpen(path)) {
    AttentionSound();
    InstallNotice(InstallText(1012, diskLabel));
    ++retries;
    if (retries >= 2 && dos::machineDos().sharePresent()) InstallNotice(InstallText(1021));
  }
}

void ProcessIndex(std::string_view indexName, std::string_view diskLabel) {
  DetermineSourceRoot();
  const std::string indexPath = sourcePath(indexName);
  InstallState& s = State();
  // Provisional values for the window until indexPass has read the real total from the header.
  s.bytesDone = 1;
  s.bytesTotal = kIndexStartTotal;
  ProgressRun run;
  int pass = 1;  // wider than the header's count, so a count of 65535 still ends
  int passes = 0;
  // The body runs at least once, so a header count of 0 or 1 gives one pass and 2 gives two. The
  // count is taken anew from the index on each pass.
  do {
    passes = indexPass(indexPath, diskLabel);
    ++pass;
  } while (pass <= passes);
  finishBar();
  CloseProgress();
}

void CopyDriverFiles(std::string_view driverDirectory, std::string_view lineDirectory) {
  DetermineSourceRoot();
  InstallState& s = State();
  s.bytesTotal = kDriverTotal;
  s.bytesDone = 0;
  ProgressRun run;
  std::string lineDir(lineDirectory);
  // File names are appended directly below, so "LUMAREX\TLD\LINE01" needs the backslash added; an
  // empty directory stays empty.
  if (!lineDir.empty() && lineDir.back() != '\\') lineDir += '\\';
  const DriverFileNames index = DriverFileNamesOf("INDEX.DSK", driverDirectory, false, 0);
  // An index that cannot be read is passed over without a message: nothing is copied and the bar
  // still runs to its end.
  if (auto text = ReadIndexText(sourcePath(index.source))) {
    std::vector<std::string> lines = SplitIndexLines(*text);
    for (size_t i = kDriverHeaderLines; i < lines.size(); ++i) {
      auto entry = ParseIndexEntry(lines[i], false);
      if (!entry) continue;
      const DriverFileNames names =
          DriverFileNamesOf(entry->source, driverDirectory, German(), s.serverMajor);
      showFile(s.sourceRoot.str() + std::string(entry->source));
      PlainCopy(s.sourceRoot.str() + names.source, lineDir + names.target, entry->copyMode,
                entry->attributes, false, true);
      RedrawProgress();
    }
  }
  finishBar();
  CloseProgress();
}

void PlainCopy(std::string_view source, std::string_view target, Byte copyMode, Byte attributes,
               bool skipMissing, bool showProgress) {
  // Two copy mode values act as switches here: 255 has the same effect as skipMissing, and 254
  // turns redrawing off even if showProgress is set.
  const bool skip = skipMissing || copyMode == kModeSkipMissing;
  const bool progress = showProgress && copyMode != kModeNoProgress;
  const std::string targetPath = serverPath(target);
  uint16_t in = 0;
  if (uint16_t error = DateiOeffnen(source, ROFM, in); error != 0) {
    if (!skip) ErrorQuestion(3000, std::string(source) + " (" + std::to_string(error) + ")");
    return;
  }
  // Must come before the target is created, because creating it would empty the source if both
  // paths lead to one file.
  if (dos::machineDos().sameFile(source, targetPath)) {
    DateiSchliessen(in);
    ErrorQuestion(3001, source);
    return;
  }
  // A read-only target could not be opened for writing; the wanted attributes are set at the end.
  DateiSetAttr(targetPath, 0);
  uint16_t out = 0;
  uint16_t openError = 0;
  // Append falls back to creating the file when the target cannot be opened. If only the seek
  // fails, the else branch is not taken, so the existing content is not truncated and the error is
  // reported below.
  if (copyMode == kModeAppend && (openError = DateiOeffnen(targetPath, RWFM, out)) == 0) {
    uint32_t end = 0;
    openError = DateiZeigerSetzen(out, 0, SeekOfsEnde, end);
    if (openError != 0) DateiSchliessen(out);
  } else {
    openError = Dateierstellen(targetPath, 0, out);
  }
  if (openError != 0) {
    DateiSchliessen(in);
    ErrorQuestion(3001, source);
    return;
  }
  std::vector<uint8_t> block(kCopyBlock);
  bool failed = false;
  for (;;) {
    if (progress) RedrawProgress();
    uint16_t got = 0;
    if (DateiLesen(in, block.data(), kCopyBlock, got) != 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    uint16_t written = 0;
    // DOS reports a full disk as a short write without an error code, so the count has to be
    // compared too.
    failed = DateiBeschreiben(out, block.data(), got, written) != 0 || written < got;
    State().bytesDone += written;
    if (progress) RedrawProgress();
    if (failed) break;
  }
  // Closing can still fail while the last data is written out, so its result counts as a copy
  // error.
  if (DateiSchliessen(out) != 0) failed = true;
  if (failed) ErrorQuestion(3001, source);
  DateiSchliessen(in);
  // Set after the target is closed, and also after a failed copy that the user chose to pass over.
  DateiSetAttr(targetPath, attributes);
}

}  // namespace lx::install
