// The texts of the line driver configuration, German and English.
#include <array>

#include "install/install_state.h"
#include "shared/cp437.h"

namespace lx::install {

namespace {

using namespace lx::literals;

// The rows are not in ascending order, as 1017 and 1018 follow 5028, so a lookup must not rely on
// sorted numbers. Row 5000 has an empty English text, which a reader of the table has to expect.
// No row holds a placeholder: 5023 names its path in full, and a parameter passed with one of
// these numbers would have no place to go. Line breaks and hyphens are set by hand, as in
// "Schnitt-" and "stelle" in 5026, so a changed wording needs its lines divided anew. A single
// letter between tildes is the marked letter of a choice; it differs between the languages.
constexpr std::array kLineTexts = {
    InstallTextEntry{4999, "Kennungsgeber"_cp, "Machine-ID"_cp},
    InstallTextEntry{5000, "Lumarex TLD Installation"_cp, {}},
    InstallTextEntry{5001, "~W~eitere Amtsleitung einrichten"_cp, "~S~et up Additional Line"_cp},
    InstallTextEntry{5002, "~I~nitialisierungsdatei bearbeiten"_cp, "~E~dit TLD.INI"_cp},
    InstallTextEntry{5003, "Installation ~f~ortsetzen"_cp, "~P~rocede Installation"_cp},
    InstallTextEntry{5004, "an"_cp, "to"_cp},
    InstallTextEntry{5006, "Beschreibung"_cp, "Description"_cp},
    InstallTextEntry{5007, "Betriebsmodus"_cp, "Operation Mode"_cp},
    InstallTextEntry{5008, "Nur ~s~enden"_cp, "~S~end Fax"_cp},
    InstallTextEntry{5009, "Nur ~e~mpfangen"_cp, "~R~eceive Fax"_cp},
    InstallTextEntry{5010, "~S~enden und empfangen"_cp, "Send ~a~nd Receive Fax"_cp},
    InstallTextEntry{5011, "Wahlverfahren"_cp, "Dial Mode"_cp},
    InstallTextEntry{5012, "~P~uls"_cp, "~P~ulse"_cp},
    InstallTextEntry{5013, "~T~on"_cp, "~T~one"_cp},
    InstallTextEntry{5014, "Vorwahlstring für Amt"_cp, "Prefix for Line Seizing"_cp},
    InstallTextEntry{5016, "*** NEUE LEITUNG ***"_cp, "*** NEW LINE ***"_cp},
    InstallTextEntry{5017, "REM  NetWare Command File zum Starten eines"_cp,
                     "REM  NetWare Command File for a"_cp},
    InstallTextEntry{5018, "REM  Transport Layer Drivers der Lumarex"_cp,
                     "REM  Lumarex Transport Layer Driver"_cp},
    InstallTextEntry{5019,
                     "Die Datei FORMAT.INF fehlt.\xFC"
                     "Installation wird abgebrochen!"_cp,
                     "The file FORMAT.INF is missing. Installation abborted!"_cp},
    InstallTextEntry{5020, "ACHTUNG!"_cp, "ATTENTION!"_cp},
    InstallTextEntry{5021,
                     "Die Lumarex auf Ihrem Server ist\xFC"
                     "derzeit für nicht-CAS-Endgeräte konfiguriert.\xFC"
                     "CAS-Geräte können nicht in Kombination mit\xFC"
                     "anderen Geräten genutzt werden."_cp,
                     "Lumarex on this server is configured\xFC"
                     "for non CAS Devices.\xFC"
                     "CAS Devices cannot be used in combination\xFC"
                     "with other devices."_cp},
    InstallTextEntry{5022,
                     "Die Lumarex auf Ihrem Server ist\xFC"
                     "derzeit für CAS-Endgeräte konfiguriert.\xFC"
                     "CAS-Geräte können nicht in Kombination\xFC"
                     "mit anderen Geräten genutzt werden."_cp,
                     "Lumarex on this server is configured\xFC"
                     "for CAS Devices.\xFC"
                     "CAS Devices cannot be used in combination\xFC"
                     "with other devices."_cp},
    InstallTextEntry{5023,
                     "Die Datei SYS:LUMAREX\\CODE\\LUMAREX.DAT\xFC"
                     "kann nicht modifiziert werden!"_cp,
                     "The file SYS:LUMAREX\\CODE\\LUMAREX.DAT\xFC"
                     "could not be modified!"_cp},
    InstallTextEntry{5024, "OEM Treiberdiskette"_cp, "OEM Driver Disk"_cp},
    InstallTextEntry{5026,
                     "Die ausgewählte Fax-Hardware wird über die\xFC"
                     "~AIO-Dienste~ von Novell angesprochen. Bitte\xFC"
                     "wählen Sie in der folgenden Liste die Schnitt-\xFC"
                     "stelle, an der das Gerät angeschlossen wird."_cp,
                     "The selected fax hardware will be driven by\xFC"
                     "Novell's ~AIO-driver~. Please select the right\xFC"
                     "interface for your fax hardware."_cp},
    InstallTextEntry{5027, "Serielle AIO-Verbindung"_cp, "Serial AIO Connection"_cp},
    InstallTextEntry{5028, "Die TLD.INI kann nicht ergänzt werden."_cp, "Can't append TLD.INI."_cp},
    InstallTextEntry{1017,
                     "Sollen auch die ~Transport Layer Driver~\xFC"
                     "dieser Installation ersetzt werden?\xFC"
                     "(Notwendig, um die Treiber der\xFC"
                     "Fax-Hardware zu erneuern.)\xFC\xFC"_cp,
                     "Should INSTALL also replace the\xFC"
                     "~Transport Layer Drivers~ of this installation?\xFC"
                     "(Necessary to renew the drivers\xFC"
                     "of your fax hardware.)\xFC\xFC"_cp},
    InstallTextEntry{1018,
                     "Für das angegebene Verzeichnis existiert bereits eine\xFC"
                     "Initialisierungsdatei (TLD.INI).\xFC\xFC"
                     "Darf diese ~überschrieben~ werden?\xFC\xFC"_cp,
                     "The initalization file (TLD.INI) for this line already\xFC"
                     "exists and contains special configurations.\xFC\xFC"
                     "Replace this file?\xFC\xFC"_cp},
};

}  // namespace

// 5017 and 5018 are remark lines for a NetWare command file. Both languages keep the leading REM
// and stay on one line, because the console would take a line without REM as a command. 5021 and
// 5022 form a pair that must not be swapped: the first says that the server is set up for devices
// without CAS, the second that it is set up for CAS devices.
std::span<const InstallTextEntry> LineTexts() {
  // The array's size is deduced from its rows, so a new text needs just a new row, with the type
  // name written out as in the others. Its number must be free in the copy and main tables too:
  // 1017 and 1018 stand here although their neighbours 1016 and 1020 belong to those tables.
  return kLineTexts;
}

}  // namespace lx::install
