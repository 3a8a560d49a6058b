// File selection: an entry list of the current directory - ".." (outside a root), the
// subdirectories, then the files matching a mask with their sizes (at most 998 entries,
// in the order of the directory search). Enter on a directory changes into it, on a file
// chooses it; F4 (command 200) switches the drive, Alt+P (command 107) takes a typed path
// or name; the bottom frame line shows the directory. In path mode only directories are
// listed and F10 chooses the directory shown. Closing makes the directories current again
// that were current when the window opened.
#pragma once

#include <string_view>
#include <vector>

#include "shared/allgtyps.h"
#include "shared/str.h"
#include "toolkit/entry_list.h"

namespace lx {

inline constexpr Word cmSwitchDrive = 200;
inline constexpr int kMaxFileEntries = 998;
inline constexpr char kDirMarker = '\xFF';

struct TFileEntry {
  char Marker = ' ';  // kDirMarker for directories and ".."
  Str12 Name;
  uint32_t Size = 0;
  TDaTi Stamp;
  bool IsDir() const { return Marker == kDirMarker; }
};

// The list text of an entry: the base name padded to 8, a space, the extension, all padded
// to 18 columns, then the size right-aligned in 7 columns or "  <DIR>".
String FileEntryText(const TFileEntry& e);
// The directory as the bottom frame line of a window `width` wide shows it: a path longer
// than width - 2 loses characters from position 5 until it fits in width - 5, then up to
// the next backslash, and "..." stands in their place ("C:\...\SUB\DIR").
String ShortenPath(std::string_view path, int width);
// The current drive and directory, "C:\LUMAREX".
String CurrentDosDir();

class TFileList : public TEntryList {
 public:
  // `withOk` adds "~F10~-OK" (command 10); `allowNew` adds "~F10~-Neu" with the
  // new-entry dialog "NEUE DATEI". Path mode always has "~F10~-OK".
  TFileList(bool pathMode, std::string_view mask, bool withOk, bool allowNew);

  Word RunModal() override;
  void OnCommand(EventRec& ev) override;
  int EntryCount() override;
  void EntryText(int i, String& s) override;
  void ChooseEntry() override;
  void NewEntry() override;
  void DrawFoot() override;
  // Alt+P: the typed path or name.
  void Parameters() override;

  // Reads the current directory into the list.
  void Fill();
  // Changes into `dir` (a name of the list, "..", or a path with a drive) and refills;
  // false (with a beep) when DOS refuses.
  bool ChangeTo(std::string_view dir);
  // F4: the drive list, and the list of the chosen drive.
  void SwitchDrive();
  const std::vector<TFileEntry>& Entries() const { return entries_; }
  const String& Chosen() const { return chosen_; }

  bool PathMode;
  Str80 CurDir;
  Str80 StartDir;
  Str20 Mask;

 private:
  void NoteDrive(uint8_t drive);
  void RestoreDirectories();
  std::vector<TFileEntry> entries_;
  String chosen_;
  // Drive and directory of every drive visited, as they were before the visit.
  std::vector<std::pair<uint8_t, String>> visited_;
};

// Opens a file list with `mask`; true when a name was chosen, which is then in `name`.
bool SelectFile(String& name, std::string_view mask, bool withOk, bool allowNew);
// SelectFile with "*.TXT" and new files allowed.
bool SelectTextFile(String& name, bool withOk, bool allowNew = true);

}  // namespace lx
