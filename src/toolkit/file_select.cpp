/*
 * Lists the current DOS directory and moves the real DOS drive and directory as the user browses.
 * Fill reads back whatever DOS reports as current, so a move goes to DOS first and Fill follows.
 * NoteDrive has to record a drive's directory before that directory is changed, because
 * RestoreDirectories works from these records once RunModal ends. A choice is kept in chosen_ as a
 * path built on CurDir, so it stays valid after the restore.
 */
#include "toolkit/file_select.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "shared/numtext.h"
#include "shared/paths.h"
#include "shared/streams.h"
#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/drive_select.h"
#include "toolkit/edit_line_core.h"
#include "toolkit/entry_list_dialog.h"
#include "toolkit/sound.h"

namespace lx {

namespace {

constexpr int kFileListWidth = 36;
constexpr int kFileListHeight = 16;
constexpr int kPathFieldWidth = 20;
constexpr int kMaxPathLen = 80;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kFileAttrs = 0x07;  // read-only, hidden, system (and normal files)

String DirWithBackslash(std::string_view dir) {
  String s(dir);
  if (s.empty() || s[s.size() - 1] != '\\') s.push_back('\\');
  return s;
}

}  // namespace

// A name without a dot, or with one in front such as "..", stays whole; otherwise the dot is
// dropped and the extension starts at column 10.
String FileEntryText(const TFileEntry& e) {
  std::string_view name = e.Name;
  size_t dot = name.find('.');
  String s;
  if (dot == std::string_view::npos || dot == 0) {
    s = Pad(name, 8);
    s.push_back(' ');
  } else {
    s = Pad(name.substr(0, dot), 8);
    s.push_back(' ');
    s.append(name.substr(dot + 1));
  }
  s = Pad(s, 18);
  // Sizes above 0x7FFFFFFF are shown as that value, because the cast to a signed number would make
  // them negative.
  if (e.IsDir())
    s.append("  <DIR>");
  else
    s.append(IntToStrW(static_cast<int32_t>(std::min<uint32_t>(e.Size, 0x7FFFFFFF)), 7));
  return s;
}

// With width 20, "C:\LUMAREX\DATA\TEXTE" (21 characters, limit 18) is first cut to 15,
// "C:\L\DATA\TEXTE", then to the next backslash, and becomes "C:\...\DATA\TEXTE". Without a later
// backslash only "C:\..." is left.
String ShortenPath(std::string_view path, int width) {
  String s(path);
  if (static_cast<int>(s.size()) <= width - 2) return s;
  std::string t = s.str();
  size_t fit = static_cast<size_t>(std::max(width - 5, 4));
  while (t.size() > fit && t.size() > 4) t.erase(4, 1);
  while (t.size() > 3 && t[3] != '\\') t.erase(3, 1);
  t.insert(std::min<size_t>(3, t.size()), "...");
  return String(t);
}

String CurrentDosDir() {
  dos::Dos& d = dos::machineDos();
  String s;
  s.push_back(static_cast<char>('A' + d.currentDrive()));
  s.append(":\\");
  // Drive 0 means the current drive here, while currentDrive() above counts from 0 for A.
  if (auto dir = d.currentDirectory(0)) s.append(dir.value);
  return s;
}

// New files and OK would both sit on F10, so lf_New is passed only when neither withOk nor path
// mode claims that key.
TFileList::TFileList(bool pathMode, std::string_view mask, bool withOk, bool allowNew)
    : TEntryList(kFileListWidth, kFileListHeight, (allowNew && !withOk && !pathMode) ? lf_New : 0),
      PathMode(pathMode),
      Mask(mask.empty() ? std::string_view("*.*") : mask) {
  SetTitle(pathMode ? "PFADAUSWAHL" : "DATEIAUSWAHL");
  if (withOk || pathMode) LabelBar->AddLabel(NewLabel("~F10~-OK", KF10, cmOk), 0);
  BindKey(KF4, cmSwitchDrive);
  BindKey(AltP, cmParameters);
  StartDir = CurrentDosDir();
  // The start drive has to be noted first: RestoreDirectories selects the front record at the end.
  NoteDrive(dos::machineDos().currentDrive());
  Fill();
}

// The first record of a drive wins. Going from C to D and back to C still keeps the directory C
// had at the start.
void TFileList::NoteDrive(uint8_t drive) {
  for (const auto& [d, dir] : visited_)
    if (d == drive) return;
  String dir;
  dir.push_back(static_cast<char>('A' + drive));
  dir.append(":\\");
  // currentDirectory counts drives from 1 for A, hence the + 1. If it gives no value, the root is
  // recorded.
  if (auto cur = dos::machineDos().currentDirectory(static_cast<uint8_t>(drive + 1)))
    dir.append(cur.value);
  visited_.emplace_back(drive, dir);
}

void TFileList::RestoreDirectories() {
  dos::Dos& d = dos::machineDos();
  // Changing a directory with a drive letter in front does not switch the drive in DOS, so the
  // drive is selected separately afterwards.
  for (const auto& [drive, dir] : visited_) d.changeDirectory(dir);
  if (!visited_.empty()) d.selectDrive(visited_.front().first);
}

void TFileList::Fill() {
  entries_.clear();
  CurDir = CurrentDosDir();
  // A root such as "C:\" has exactly 3 characters; a longer path lies below it and gets the ".."
  // entry.
  if (CurDir.size() > 3) {
    TFileEntry up;
    up.Marker = kDirMarker;
    up.Name = "..";
    entries_.push_back(up);
  }
  // Returns true once the list holds kMaxFileEntries; through full this also skips the file search
  // when directories alone fill the list.
  auto add = [this](const TDosFind& f, bool dir) {
    TFileEntry e;
    e.Marker = dir ? kDirMarker : ' ';
    e.Name = f.Name;
    e.Size = dir ? 0 : f.Size();
    e.Stamp = f.DateTime();
    entries_.push_back(e);
    return entries_.size() >= static_cast<size_t>(kMaxFileEntries);
  };
  bool full = entries_.size() >= static_cast<size_t>(kMaxFileEntries);
  if (!full)
    full = FindFiles(JoinPath(CurDir, "*.*"), kAttrDirectory, [&](const TDosFind& f) {
      std::string_view name = f.Name;
      // A DOS search for directories returns normal files too, so the attribute is tested again.
      // ".." is dropped here because it was already added above.
      if (!(f.Attr() & kAttrDirectory) || name == "." || name == "..") return false;
      return add(f, true);
    });
  if (!full && !PathMode)
    FindFiles(JoinPath(CurDir, Mask), kFileAttrs, [&](const TDosFind& f) {
      if (f.Attr() & (kAttrDirectory | kAttrVolume)) return false;
      return add(f, false);
    });
  Refresh();
  GoTo(1);
}

int TFileList::EntryCount() {
  return static_cast<int>(entries_.size());
}

void TFileList::EntryText(int i, String& s) {
  s.clear();
  if (i >= 1 && i <= EntryCount()) s = FileEntryText(entries_[static_cast<size_t>(i - 1)]);
}

// A path "D:TEXTE" switches to D and then changes into TEXTE; "D:" alone only switches the drive
// and counts as success. An unreadable drive is refused before anything is changed.
bool TFileList::ChangeTo(std::string_view dir) {
  dos::Dos& d = dos::machineDos();
  std::string_view target = dir;
  if (target.size() >= 2 && target[1] == ':') {
    int letter = UpperASM(target[0]) - 'A';
    if (letter < 0 || letter >= 26 || !DriveReadable(static_cast<uint8_t>(letter))) {
      Beep();
      return false;
    }
    NoteDrive(static_cast<uint8_t>(letter));
    d.selectDrive(static_cast<uint8_t>(letter));
    target.remove_prefix(2);
  }
  bool ok = target.empty() || d.changeDirectory(target) == 0;
  if (!ok) Beep();
  // The list is refilled even when the directory was refused, since the drive may already have
  // been switched.
  Fill();
  return ok;
}

void TFileList::ChooseEntry() {
  const TFileEntry& e = entries_[static_cast<size_t>(CurrentEntry() - 1)];
  if (e.IsDir()) {
    // e belongs to entries_, which Fill clears. ChangeTo uses the name only before it calls Fill,
    // and nothing here may touch e afterwards.
    ChangeTo(e.Name);
    return;
  }
  chosen_ = JoinPath(CurDir, e.Name);
  Finish(cmOk);
}

void TFileList::NewEntry() {
  String name;
  if (!AskNewEntry("NEUE DATEI", kMaxPathLen, name, el_Upper)) return;
  chosen_ = JoinPath(CurDir, name);
  Finish(cmOk);
}

void TFileList::SwitchDrive() {
  if (!SelectDrive()) return;
  // The new drive can be noted after the switch because its own directory has not been changed by
  // this list yet.
  NoteDrive(dos::machineDos().currentDrive());
  Fill();
}

void TFileList::Parameters() {
  String text = PathMode ? String() : JoinPath(CurDir, Mask);
  bool ok = PathMode ? AskLine("PFADAUSWAHL", "Bitte Pfad eingeben\xFC\xFC", kPathFieldWidth,
                               kMaxPathLen, el_Upper | el_ReplaceFirst, text)
                     : AskLine("DATEIAUSWAHL", "Bitte Dateinamen eingeben\xFC\xFC", kPathFieldWidth,
                               kMaxPathLen, el_Upper | el_ReplaceFirst, text);
  if (!ok) return;
  if (PathMode) {
    ChangeTo(text);
    return;
  }
  // The name part becomes the new mask and the directory part is changed into; nothing is chosen
  // yet. Mask is set first because both branches below refill the list with it. Without a name
  // part the old mask stays.
  String name = NameOfPath(text);
  if (!name.empty()) Mask = name;
  String dir = DirOfPath(text);
  if (dir.empty())
    Fill();
  else
    ChangeTo(dir);
}

void TFileList::DrawFoot() {
  if (!IsOpen()) return;
  String s = ShortenPath(CurDir, Width);
  WriteText(1, Height - 1, Colors.AuswFarbe, s.str().substr(0, static_cast<size_t>(Width - 2)));
}

void TFileList::OnCommand(EventRec& ev) {
  if (ev.command() == cmSwitchDrive) {
    MarkHandled(ev);
    SwitchDrive();
    return;
  }
  // Path mode answers with the directory being shown, not with the highlighted entry, which Enter
  // would open instead.
  if (ev.command() == cmOk && PathMode) {
    MarkHandled(ev);
    chosen_ = DirWithBackslash(CurDir);
    Finish(cmOk);
    return;
  }
  TEntryList::OnCommand(ev);
}

Word TFileList::RunModal() {
  Word result = TEntryList::RunModal();
  // Runs for every ending command, so a cancelled selection leaves the recorded directories
  // current as well.
  RestoreDirectories();
  if (result != cmOk) chosen_.clear();
  return result;
}

// On false, name keeps its old value.
bool SelectFile(String& name, std::string_view mask, bool withOk, bool allowNew) {
  TFileList list(false, mask, withOk, allowNew);
  if (list.RunModal() != cmOk || list.Chosen().empty()) return false;
  name = list.Chosen();
  return true;
}

bool SelectTextFile(String& name, bool withOk, bool allowNew) {
  return SelectFile(name, "*.TXT", withOk, allowNew);
}

}  // namespace lx
