// The texts of the installer's start, checks, menu, customer form and end. "\x01" is the
// caller's parameter, "\x02" the server root.
#include <array>

#include "install/install_state.h"
#include "shared/cp437.h"

namespace lx::install {
namespace {

using namespace lx::literals;

// The parameter is an error code in 1000, a directory in 1015 and a path in 1016. A placeholder
// need not occur in both languages: 1008 names the server root in English alone. In 1004 the root
// runs straight into "SYSTEM", so "FS1\SYS:" gives "FS1\SYS:SYSTEM". Literals are split where a
// hex escape would swallow the next letter: in 1013 "\xFC" joined to "AIOCOMX.NLM" would be read
// as "\xFCA". Umlauts are written as such in the source and turned into CP437 by the _cp suffix,
// whereas the control characters are given as raw codes.
constexpr std::array kMainTexts = {
    InstallTextEntry{1000,
                     "Kritischer Fehler bei der Installation\xFC"
                     "der Lumarex. (Code: "
                     "\x01"
                     ")\xFC\xFC"
                     "Das Installationsprogramm wird abgebrochen!\xFC"_cp,
                     "Critical error running installation program\xFC(Errorcode "
                     "\x01"
                     ")\xFC\xFC"
                     "Program abborted."_cp},
    InstallTextEntry{
        1001,
        "Die Datei \xAFSYS:LUMAREX\\SETUP.INF\xAE kann\xFCnicht ergänzt werden.\xFC\xFC"
        "Das Installationsprogramm wird beendet."_cp,
        "Can not write to \xAFSYS:LUMAREX\\SETUP.INF\xAE.\xFCInstallation program will "
        "be halted."_cp},
    InstallTextEntry{1003, "INSTALLATION UNMÖGLICH"_cp, "INSTALLATION IMPOSSIBLE"_cp},
    InstallTextEntry{1004,
                     "Das Installationsprogramm konnte eine Testdatei\xFCim Verzeichnis ~"
                     "\x02"
                     "SYSTEM~ nicht\xFC"
                     "anlegen. Vermutlich verfügen Sie nicht über aus-\xFC"
                     "reichende Rechte auf dem Server."_cp,
                     "The installation program was not able to create\xFC"
                     "a test file in ~"
                     "\x02"
                     "SYSTEM~\xFC"
                     "Please check your trustees on the server.\xFC"
                     "You should log in as SUPERVISOR."_cp},
    InstallTextEntry{1006, "Wollen Sie die Installation\xFCwirklich abbrechen?"_cp,
                     "Do you really wish to abort\xFCinstallation procedure?"_cp},
    InstallTextEntry{1008,
                     "Auf dem angegebenen Server befindet sich\xFC"
                     "bereits eine Kopie der "
                     "Lumarex.\xFC\xFC"
                     "Darf die ~existierende Installation~ wirklich\xFC"
                     "komplett ~überschrieben~ werden?\xFC\xFC"_cp,
                     "A directory for Lumarex already exists.\xFC("
                     "\x02"
                     "LUMAREX)\xFC\xFC"
                     "~Overwrite existing installation?~"_cp},
    InstallTextEntry{1010, "Kein verwendbarer Server gefunden!\xFCInstallation abgebrochen!"_cp,
                     "No applicable server found!\xFCInstallation terminated"_cp},
    InstallTextEntry{1011, "Server mit Lumarex"_cp, "Server running Lumarex"_cp},
    InstallTextEntry{1013,
                     "INSTALL wird die Dateien CLIB.NLM, AIO.NLM und\xFC"
                     "AIOCOMX.NLM im "
                     "Verzeichnis \xAFSYS:SYSTEM\xAE überschreiben.\xFC\xFC"
                     "Soll INSTALL vorher eine ~Sicherheitskopie~ dieser\xFC"
                     "Dateien erzeugen? "
                     "(Empfohlen)"_cp,
                     "INSTALL will overwrite AIOCOMX.NLM, AIO.NLM and\xFC"
                     "CLIB.NLM in directory "
                     "\xAFSYS:SYSTEM\xAE.\xFC\xFC"
                     "Should INSTALL make a ~backup~ of these files\xFC"
                     "in a special directory? (Recommend)"_cp},
    InstallTextEntry{1015,
                     "INSTALL hat ~Sicherheitskopien~ der Original\xFCNetWare-Dateien angelegt. "
                     "Sie befinden sich im\xFCVerzeichnis ~"
                     "\x01"
                     "~.\xFC\xFC"_cp,
                     "INSTALL has created a ~backup~ of the original\xFCNetWare files. They are "
                     "copied to\xFC~"
                     "\x01"
                     "~.\xFC\xFC"_cp},
    InstallTextEntry{1016,
                     "Der Pfad ~"
                     "\x01"
                     "~\xFC"
                     "existiert nicht, wird aber unbedingt "
                     "benötigt.\xFC\xFC"
                     "Soll das Verzeichnis jetzt angelegt werden?\xFC\xFC"_cp,
                     "Path ~"
                     "\x01"
                     "~\xFC"
                     "does not exist. It is necessary for work.\xFC\xFC"
                     "Create this path now?\xFC\xFC\xFC"_cp},
    InstallTextEntry{1021,
                     "Auf Ihrem Rechner ist SHARE.EXE geladen.\xFCMöglicherweise kann daher ein "
                     "Disketten-\xFCwechsel bei schreibgeschützten Disketten\xFCnicht festgestellt "
                     "werden.\xFC\xFCSie sollten INSTALL ohne SHARE.EXE ausführen."_cp,
                     "SHARE.EXE is loaded on this machine. May be\xFC"
                     "disk change cannot be "
                     "detected in case of\xFC"
                     "disks with write-protection.\xFC\xFCPlease restart "
                     "INSTALL without SHARE.EXE"_cp},
    InstallTextEntry{1022,
                     "Auf diesem Rechner ist keine NetWare-\xFCShell geladen. Bitte treffen "
                     "zunächst\xFC"
                     "die notwendigen Maßnahmen."_cp,
                     "The NetWare-Shell has not been loaded\xFCon this machine. Please set up "
                     "your\xFCmachine first."_cp},
    InstallTextEntry{3002,
                     "Pfad kann nicht angelegt werden!\xFC~"
                     "\x01"
                     "~\xFC"
                     "Soll die Installation fortgesetzt werden?"_cp,
                     "Error creating a path!\xFC~Continue installation procedure?"_cp},
    InstallTextEntry{3004,
                     "Bitte geben Sie das Diskettenlaufwerk an, in dem sich\xFC"
                     "die "
                     "Originaldiskette befindet.\xFC\xFCWählen Sie Laufwerk ~A~ oder ~B~."_cp,
                     "Please enter name of disk drive containing\xFCinstallation files.\xFC\xFC"
                     "Choose drive ~A~ or ~B~."_cp},
    InstallTextEntry{3005, "~A~-Laufwerk A:"_cp, "~A~-Drive A:"_cp},
    InstallTextEntry{3006, "~B~-Laufwerk B:"_cp, "~B~-Drive B:"_cp},
    InstallTextEntry{4000, "INSTALLATIONSMENUE"_cp, "WELCOME TO INSTALLATION PROGRAM"_cp},
    InstallTextEntry{4001, "Komplette ~I~nstallation durchführen"_cp,
                     "~D~o Complete Installation"_cp},
    InstallTextEntry{4002, "Existierende Version ~a~ktualisieren"_cp,
                     "~U~pdate an Existing Version"_cp},
    InstallTextEntry{4003, "Line ~h~inzufügen/Treiber aktualisieren"_cp,
                     "~A~dd a Line/Change Line Driver"_cp},
    InstallTextEntry{4004, "Programm ~b~eenden"_cp, "~T~erminate Program"_cp},
    InstallTextEntry{4005, "Weiter"_cp, "Continue"_cp},
    InstallTextEntry{6000, "Firma"_cp, "Company"_cp},
    InstallTextEntry{6001, "Straße"_cp, "Street"_cp},
    InstallTextEntry{6002, "PLZ/Ort"_cp, "Zip code/City"_cp},
    InstallTextEntry{6003, "Land"_cp, "Country"_cp},
    InstallTextEntry{6004, "Systemverwalter"_cp, "Supervisor"_cp},
    InstallTextEntry{6005, "Telefon"_cp, "Phone"_cp},
    InstallTextEntry{6006, "Telefax"_cp, "Fax"_cp},
    InstallTextEntry{6010, "Kundendaten"_cp, "Customer Information"_cp},
    InstallTextEntry{9000, "Installation Abgeschlossen"_cp, "Installation Complete"_cp},
    InstallTextEntry{9001,
                     "Geschafft!\xFC\xFC"
                     "Befolgen Sie die weiteren Hinweise in der\xFC"
                     "Dokumentation und laden Sie jetzt die not-\xFCwendigen Module auf der "
                     "Server-Console.\xFC\xFCGeben Sie dort zunächst ~LUMAREX~ ein."_cp,
                     "All done!\xFC\xFC"
                     "Follow the hints in the documentation and\xFC"
                     "load the necessary modules on the server console.\xFC\xFC"
                     "At first type ~LUMAREX~ on the console."_cp},
};

}  // namespace

// Gaps in the numbering are not all free: 1005, 1007, 1012, 1020, 3000 and 3001 belong to the copy
// table, 1017 and 1018 to the line table. Some rows are tied to code by more than their number.
// The drive question passes 'A' and 'B' as keys beside the labels 3005 and 3006, so both languages
// must mark those letters. Title 1011 enters the width of the server list as its length plus 6:
// the German one has 18 characters and asks for 24 columns, the English one 22 and 28.
std::span<const InstallTextEntry> MainTexts() {
  // Watch the direction of the questions when rewording: Yes to 1006 gives up the installation,
  // Yes to 3002 goes on with it, and Yes to 1016 creates the directory. The menu rows 4001 to 4004
  // mark I, a, h and b in German and D, U, A and T in English, so no letter occurs twice within
  // one language; a new wording should keep it that way.
  return kMainTexts;
}

}  // namespace lx::install
