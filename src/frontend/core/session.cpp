/*
 * Brings the program from its first checks to an open user session. DetermineProgramDirectory must
 * run before ConnectCurrentServer, which may read the configuration file from that directory.
 * ConnectCurrentServer settles the server name in program(), and OpenUserSession takes it from
 * there, connects and fills in the user id text and user name. The settings file can be named
 * after that id, so ChangeServer reloads the settings only once the new session is open. Steps
 * that cannot go on end the program instead of returning an error.
 */
#include "frontend/core/session.h"

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "frontend/core/exit_handling.h"
#include "frontend/core/program.h"
#include "frontend/core/settings.h"
#include "packing/pc_show.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "toolkit/entry_list.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr int kChoiceWidth = 30;
constexpr int kChoiceMaxRows = 12;

// Keeps only a reference to the names, so the vector must outlive the list. The chosen entry comes
// back through `chosen`, counted from 1.
class ServerList : public TEntryList {
 public:
  ServerList(const std::vector<std::string>& names, int* chosen)
      : TEntryList(kChoiceWidth, Rows(names), 0, chosen), names_(names) {
    SetTitle("SERVER");
  }
  int EntryCount() override { return static_cast<int>(names_.size()); }
  void EntryText(int i, String& s) override { s = names_[static_cast<size_t>(i - 1)]; }

 private:
  // Clamps the count to 1 ... 12 and adds 2: no names give 3 rows, 5 give 7, 20 give 14.
  static int Rows(const std::vector<std::string>& names) {
    int n = static_cast<int>(names.size());
    return (n < 1 ? 1 : n > kChoiceMaxRows ? kChoiceMaxRows : n) + 2;
  }
  const std::vector<std::string>& names_;
};

std::string Cut(std::string name) {
  if (name.size() > api::kServerNameMax) name.resize(api::kServerNameMax);
  return name;
}

}  // namespace

// Leaves by exception, so no caller continues past a failed check.
void FatalStartMessage(std::string_view text) {
  WarningBox(text, NewCancelLabel());
  throw ProgramEnd{0, 0, 0, true};
}

void DetermineProgramDirectory() {
  dos::Dos& d = dos::machineDos();
  auto current = d.currentDirectory(0);
  // Function 47h names the directory without drive and leading backslash.
  std::string currentDir = std::string(1, static_cast<char>('A' + d.currentDrive())) + ":\\" +
                           (current.ok() ? current.value : std::string());
  program().programDir = ProgramDirectory(d.programPath(), currentDir);
}

void CheckDosVersion() {
  dos::DosVersion v = dos::machineDos().version();
  // Major and minor are compared as one word: 2.11 gives 020Bh and is refused, 3.30 gives 031Eh
  // and passes.
  if (!DosVersionAccepted(DosVersionWord(v.major, v.minor)))
    FatalStartMessage(
        "DOS-Version größer oder gleich ~3.10~ erwartet!\xFC\xFCProgramm abgebrochen!"_cp);
}

void DetectNetWareShell() {
  netware::Shell* shell = api::netWareShell();
  // Cleared first, so that a missing shell or an empty server table leaves the flag off.
  program().netWareShell = false;
  if (!shell) return;
  for (const auto& slot : shell->serverNameTable())
    if (slot != 0) program().netWareShell = true;
}

std::string ChooseServer(const std::vector<std::string>& names) {
  int chosen = 1;
  ServerList list(names, &chosen);
  list.Open();
  // The list runs even when there are no names, so the user sees it empty; whatever key ends it,
  // the result is then "".
  if (list.RunModal() == cmCancel || names.empty()) return {};
  if (chosen < 1 || chosen > static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(chosen - 1)];
}

void OpenUserSession() {
  // A reference to the stored name: callers must set program().serverName before the call.
  const std::string& name = program().serverName;
  if (!api::Connect(name))
    FatalStartMessage(std::string("Es kann keine Verbindung zu dem\xFCServer \xAF") + name +
                      std::string("\xAE aufgebaut werden.\xFC"
                                  "Entweder läuft Lumarex nicht auf diesem\xFC"
                                  "Server oder Sie haben dies Frontend nicht\xFC"
                                  "von der Platte dieses Servers gestartet.\xFC"_cp));
  api::OpenSession();
  api::WhoAmIReply me = api::WhoAmI();
  program().userIdText = api::UserIdText(me.userId);
  program().userName = me.name;
}

// A configured name takes precedence over the single server found by the lookup. LXDOS.INI is read
// only when the command line is empty. If there is no candidate or the connection fails, the user
// chooses from the list, and leaving that list ends the program. A stored name skips all of this.
void ConnectCurrentServer() {
  if (program().serverName.empty()) {
    std::string candidate = api::SingleFaxServer();
    std::string text = ParameterText(program().commandLine, program().commandLine.empty()
                                                                ? ReadIniStart(program().programDir)
                                                                : std::string());
    std::string configured = ConfiguredServer(text);
    if (!configured.empty()) candidate = configured;
    if (candidate.empty() || !api::Connect(Cut(candidate))) {
      candidate = ChooseServer(api::ListFaxServers());
      if (candidate.empty()) EndProgram(0);
    }
    program().serverName = Cut(candidate);
  }
  OpenUserSession();
}

bool ChangeServer() {
  std::string chosen = ChooseServer(api::ListFaxServers());
  // Returning before CloseSession leaves the current session untouched when the user cancels.
  if (chosen.empty()) return false;
  // From here there is no way back: if the new server cannot be reached, OpenUserSession ends the
  // program.
  api::CloseSession();
  program().serverName = Cut(chosen);
  OpenUserSession();
  // Must follow OpenUserSession, because the file name may depend on the user id it has just set.
  LoadOrSave(settings(), kLoad);
  Apply(settings());
  return true;
}

void ResidentQuestion() {
  // Without Alt the start simply goes on; the question can only end the program, not change a
  // flag.
  if ((BiosShiftFlags() & sb1_AltTaste) == 0) return;
  std::string text = "Soll ~" + std::string(kProductName) + "~ resident\xFCgeladen werden?";
  if (Ask(text) != cmYes) EndProgram(0);
}

void ShowStartScreen() {
  if (!program().showStartScreen) return;
  HideMouse();
  // The host heap has no DOS limit: the player's memory check always passes.
  show::playShowFile(program().programDir + "LXDOS.DMO", 0, [] { return UINT32_MAX; });
  ShowMouse();
}

}  // namespace lx::core
