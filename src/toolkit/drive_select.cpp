/*
 * Collects the usable drives and lets the user pick one from a modal list. SelectDrive hands the
 * result of AvailableDrives to the list, whose entries count from 1 while drive numbers count from
 * 0. CheckEntry tests whether an entry's drive can be read, and ChooseEntry makes that drive
 * current in DOS before it ends the list with cmOk.
 */
#include "toolkit/drive_select.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "shared/str.h"
#include "toolkit/commands.h"
#include "toolkit/entry_list.h"

namespace lx {

namespace {

constexpr int kDriveListWidth = 24;
constexpr int kMaxDriveRows = 10;

// Floppy drives the BIOS equipment word reports (interrupt 11h): bit 0 says there are
// any, bits 6 and 7 hold their number - 1.
int FloppyCount() {
  pc::Regs r;
  pc::machine().interrupt(0x11, r);
  // With 0041h, bit 0 is set and bits 6 and 7 hold 1, so there are two drives.
  return (r.ax & 0x0001) ? ((r.ax >> 6) & 0x03) + 1 : 0;
}

class TDriveList : public TEntryList {
 public:
  // The height is the number of drives, limited to 1 ... 10, plus 2: three drives give 5, fifteen
  // give 12. The base class is initialised first, so the size is read before the vector is moved
  // away.
  explicit TDriveList(std::vector<uint8_t> drives)
      : TEntryList(kDriveListWidth,
                   std::clamp(static_cast<int>(drives.size()), 1, kMaxDriveRows) + 2, 0),
        drives_(std::move(drives)) {
    SetTitle("LAUFWERKSAUSWAHL");
    uint8_t current = dos::machineDos().currentDrive();
    // If the current drive is not in the list, start_ stays 1, the first entry.
    for (size_t i = 0; i < drives_.size(); ++i)
      if (drives_[i] == current) start_ = static_cast<int>(i) + 1;
    ResultVar = &start_;
  }
  int EntryCount() override { return static_cast<int>(drives_.size()); }
  void EntryText(int i, String& s) override {
    s.clear();
    if (i < 1 || i > EntryCount()) return;
    s.push_back(static_cast<char>('A' + drives_[static_cast<size_t>(i - 1)]));
    s.push_back(':');
  }
  Word CheckEntry(int i) override {
    if (i < 1 || i > EntryCount()) return cmCancel;
    return DriveReadable(drives_[static_cast<size_t>(i - 1)]) ? 0 : cmCancel;
  }
  void ChooseEntry() override {
    dos::machineDos().selectDrive(drives_[static_cast<size_t>(CurrentEntry() - 1)]);
    Finish(cmOk);
  }

 private:
  std::vector<uint8_t> drives_;
  int start_ = 1;
};

}  // namespace

bool DriveReadable(uint8_t drive) {
  // This DOS query counts drives from 1, as 0 means the current drive, hence the + 1.
  return drive < 26 && dos::machineDos().diskFree(static_cast<uint8_t>(drive + 1)).ok();
}

std::vector<uint8_t> AvailableDrives() {
  dos::Dos& d = dos::machineDos();
  // Selecting the drive that is already current changes nothing but returns the number of drive
  // letters.
  int letters = std::min<int>(d.selectDrive(d.currentDrive()).value, 26);
  int floppies = FloppyCount();
  std::vector<uint8_t> drives;
  for (int i = 0; i < letters; ++i) {
    auto drive = static_cast<uint8_t>(i);
    // A: and B: are judged by the floppy count alone and not read, so a drive without a disk is
    // listed as well.
    if (i < 2 ? i < floppies : DriveReadable(drive)) drives.push_back(drive);
  }
  return drives;
}

bool SelectDrive() {
  TDriveList list(AvailableDrives());
  return list.RunModal() != cmCancel;
}

}  // namespace lx
