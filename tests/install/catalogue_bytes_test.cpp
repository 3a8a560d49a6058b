// The installer's message catalogue, every text in both languages, against its CP437 bytes.
// The parameter is PARAM and the server root FS1\SYS:.
#include <gtest/gtest.h>

#include <string>

#include "install/install_state.h"

namespace lx::install::test {
namespace {

// One expected message: the number to look up and the exact bytes of its text in both languages.
// Rows are found by number and not by position: 1005 follows 9001 and the table ends with 1018, so
// a new row may go anywhere. A catalogue text without a row here is not compared, so a message
// added to the installer needs its own row to be covered.
struct CatalogueText {
  // Serves both as the argument for InstallText and as the label a failing comparison prints. No
  // number occurs twice in the table; a second row for the same number would either repeat the
  // comparison or, with other wording, be bound to fail.
  Word number;
  // CP437 bytes: \x84 is ä, \x94 ö, \x81 ü, \x99 Ö and \xE1 ß, while \xAF and \xAE are the quotes
  // » and «. \xFC is not ü as in Latin-1; it stands between the lines of a text and is compared
  // like any other byte. A hex escape takes in all hex digits that follow, so the literal is
  // closed before a letter from a to f: "\x81" "ber" is ü and then ber, whereas "\x81ber" would
  // read 81be as one value.
  const char* german;
  // Need not mirror the German text: 1008 names the server root in English but not in German, and
  // the lines break at other places. The tildes are part of the expected bytes in both languages,
  // so InstallText has to return them in place and leave their treatment to the code that shows
  // the text. The pointers refer to zero-terminated literals, so a text with a zero byte inside
  // could not be described by a row.
  const char* english;
};

// clang-format off
constexpr CatalogueText kTexts[] = {
    {1000,
     "Kritischer Fehler bei der Installation\xFC" "der Lumarex. (Code: PARAM)\xFC\xFC"
     "Das Installationsprogramm wird abgebrochen!\xFC",
     "Critical error running installation program\xFC(Errorcode PARAM)\xFC\xFCProgram abborted."},
    {1001,
     "Die Datei \xAFSYS:LUMAREX\\SETUP.INF\xAE kann\xFCnicht erg\x84nzt werden.\xFC\xFC"
     "Das Installationsprogramm wird beendet.",
     "Can not write to \xAFSYS:LUMAREX\\SETUP.INF\xAE.\xFCInstallation program will be halted."},
    {1003,
     "INSTALLATION UNM\x99GLICH",
     "INSTALLATION IMPOSSIBLE"},
    {1004,
     "Das Installationsprogramm konnte eine Testdatei\xFC"
     "im Verzeichnis ~FS1\\SYS:SYSTEM~ nicht\xFC"
     "anlegen. Vermutlich verf\x81gen Sie nicht \x81" "ber aus-\xFC"
     "reichende Rechte auf dem Server.",
     "The installation program was not able to create\xFC" "a test file in ~FS1\\SYS:SYSTEM~\xFC"
     "Please check your trustees on the server.\xFCYou should log in as SUPERVISOR."},
    {1006,
     "Wollen Sie die Installation\xFCwirklich abbrechen?",
     "Do you really wish to abort\xFCinstallation procedure?"},
    {1008,
     "Auf dem angegebenen Server befindet sich\xFC" "bereits eine Kopie der Lumarex.\xFC\xFC"
     "Darf die ~existierende Installation~ wirklich\xFCkomplett ~\x81" "berschrieben~ werden?\xFC"
     "\xFC",
     "A directory for Lumarex already exists.\xFC(FS1\\SYS:LUMAREX)\xFC\xFC"
     "~Overwrite existing installation?~"},
    {1010,
     "Kein verwendbarer Server gefunden!\xFCInstallation abgebrochen!",
     "No applicable server found!\xFCInstallation terminated"},
    {1011,
     "Server mit Lumarex",
     "Server running Lumarex"},
    {1013,
     "INSTALL wird die Dateien CLIB.NLM, AIO.NLM und\xFC"
     "AIOCOMX.NLM im Verzeichnis \xAFSYS:SYSTEM\xAE \x81" "berschreiben.\xFC\xFC"
     "Soll INSTALL vorher eine ~Sicherheitskopie~ dieser\xFC" "Dateien erzeugen? (Empfohlen)",
     "INSTALL will overwrite AIOCOMX.NLM, AIO.NLM and\xFC"
     "CLIB.NLM in directory \xAFSYS:SYSTEM\xAE.\xFC\xFC"
     "Should INSTALL make a ~backup~ of these files\xFCin a special directory? (Recommend)"},
    {1015,
     "INSTALL hat ~Sicherheitskopien~ der Original\xFC"
     "NetWare-Dateien angelegt. Sie befinden sich im\xFCVerzeichnis ~PARAM~.\xFC\xFC",
     "INSTALL has created a ~backup~ of the original\xFCNetWare files. They are copied to\xFC"
     "~PARAM~.\xFC\xFC"},
    {1016,
     "Der Pfad ~PARAM~\xFC" "existiert nicht, wird aber unbedingt ben\x94tigt.\xFC\xFC"
     "Soll das Verzeichnis jetzt angelegt werden?\xFC\xFC",
     "Path ~PARAM~\xFC" "does not exist. It is necessary for work.\xFC\xFC"
     "Create this path now?\xFC\xFC\xFC"},
    {1021,
     "Auf Ihrem Rechner ist SHARE.EXE geladen.\xFCM\x94glicherweise kann daher ein Disketten-\xFC"
     "wechsel bei schreibgesch\x81tzten Disketten\xFCnicht festgestellt werden.\xFC\xFC"
     "Sie sollten INSTALL ohne SHARE.EXE ausf\x81hren.",
     "SHARE.EXE is loaded on this machine. May be\xFC"
     "disk change cannot be detected in case of\xFC" "disks with write-protection.\xFC\xFC"
     "Please restart INSTALL without SHARE.EXE"},
    {1022,
     "Auf diesem Rechner ist keine NetWare-\xFCShell geladen. Bitte treffen zun\x84" "chst\xFC"
     "die notwendigen Ma\xE1nahmen.",
     "The NetWare-Shell has not been loaded\xFCon this machine. Please set up your\xFC"
     "machine first."},
    {3002,
     "Pfad kann nicht angelegt werden!\xFC~PARAM~\xFCSoll die Installation fortgesetzt werden?",
     "Error creating a path!\xFC~Continue installation procedure?"},
    {3004,
     "Bitte geben Sie das Diskettenlaufwerk an, in dem sich\xFC"
     "die Originaldiskette befindet.\xFC\xFCW\x84hlen Sie Laufwerk ~A~ oder ~B~.",
     "Please enter name of disk drive containing\xFCinstallation files.\xFC\xFC"
     "Choose drive ~A~ or ~B~."},
    {3005,
     "~A~-Laufwerk A:",
     "~A~-Drive A:"},
    {3006,
     "~B~-Laufwerk B:",
     "~B~-Drive B:"},
    {4000,
     "INSTALLATIONSMENUE",
     "WELCOME TO INSTALLATION PROGRAM"},
    {4001,
     "Komplette ~I~nstallation durchf\x81hren",
     "~D~o Complete Installation"},
    {4002,
     "Existierende Version ~a~ktualisieren",
     "~U~pdate an Existing Version"},
    {4003,
     "Line ~h~inzuf\x81gen/Treiber aktualisieren",
     "~A~dd a Line/Change Line Driver"},
    {4004,
     "Programm ~b~eenden",
     "~T~erminate Program"},
    {4005,
     "Weiter",
     "Continue"},
    {6000,
     "Firma",
     "Company"},
    {6001,
     "Stra\xE1" "e",
     "Street"},
    {6002,
     "PLZ/Ort",
     "Zip code/City"},
    {6003,
     "Land",
     "Country"},
    {6004,
     "Systemverwalter",
     "Supervisor"},
    {6005,
     "Telefon",
     "Phone"},
    {6006,
     "Telefax",
     "Fax"},
    {6010,
     "Kundendaten",
     "Customer Information"},
    {9000,
     "Installation Abgeschlossen",
     "Installation Complete"},
    {9001,
     "Geschafft!\xFC\xFC" "Befolgen Sie die weiteren Hinweise in der\xFC"
     "Dokumentation und laden Sie jetzt die not-\xFCwendigen Module auf der Server-Console.\xFC"
     "\xFCGeben Sie dort zun\x84" "chst ~LUMAREX~ ein.",
     "All done!\xFC\xFC" "Follow the hints in the documentation and\xFC"
     "load the necessary modules on the server console.\xFC\xFC"
     "At first type ~LUMAREX~ on the console."},
    {1005,
     "Es existiert bereits eine Datei mit dem Namen\xFC~PARAM~.\xFC\xFC"
     "Soll das File ~\x81" "berschrieben~ werden?",
     "INSTALL should replace an existing file.\xFC(PARAM)\xFC\xFCReplace this file?\xFC"},
    {1007,
     "PARAM\xFC\xFC" "Diese Datei der NetWare soll \x81" "berschrieben werden,\xFC"
     "da sie f\x81r die Lumarex m\x94glicherweise zu alt ist.\xFCIst das OK?",
     "PARAM\xFC\xFCThis file of NetWare is about to be replaced cause\xFC"
     "it may be to old for Lumarex.\xFCIs this okay?"},
    {1012,
     "Bitte legen Sie die Diskette\xFC\xAF~PARAM~\xAE\xFCin das Diskettenlaufwerk.",
     "Please insert disk labeled\xFC\xAF~PARAM~\xAE\xFCin your disk drive."},
    {1020,
     "Das Entpacken einer Datei ist fehlgeschlagen.\xFC(Datei: PARAM)\xFC"
     "Entweder reicht der DOS-Speicher auf diesem\xFC"
     "Rechner nicht aus oder die Disk ist nicht OK.\xFC\xFCTrotzdem fortfahren??",
     "Un-flating of a file has failed!\xFC(File: PARAM)\xFC"
     "May be the available DOS-Memory is to small\xFCor there is a problem with the disk.\xFC\xFC"
     "Continue INSTALL anyway??"},
    {2000,
     "BITTE WARTEN",
     "PLEASE WAIT"},
    {2001,
     "Die Dateien der Diskette\xFCwerden auf den gew\x84hlten\xFCServer kopiert.\xFC"
     "(~FS1\\SYS:LUMAREX~)\xFC\xFC\xFC",
     "INSTALL is copying files\xFCto destination server.\xFC\xFC(~FS1\\SYS:LUMAREX~)\xFC\xFC\xFC"},
    {3000,
     "Fehler beim Lesen einer Datei!\xFC~PARAM~\xFCSoll die Installation fortgesetzt werden?",
     "Error while reading a file!\xFC~PARAM~\xFC" "Continue installation procedure?"},
    {3001,
     "Fehler beim Anlegen einer Datei!\xFC~PARAM~\xFCSoll die Installation fortgesetzt werden?",
     "Error while creating a file!\xFC~PARAM~\xFC" "Continue installation procedure?"},
    {4999,
     "Kennungsgeber",
     "Machine-ID"},
    {5000,
     "Lumarex TLD Installation",
     "Lumarex TLD Installation"},
    {5001,
     "~W~eitere Amtsleitung einrichten",
     "~S~et up Additional Line"},
    {5002,
     "~I~nitialisierungsdatei bearbeiten",
     "~E~dit TLD.INI"},
    {5003,
     "Installation ~f~ortsetzen",
     "~P~rocede Installation"},
    {5004,
     "an",
     "to"},
    {5006,
     "Beschreibung",
     "Description"},
    {5007,
     "Betriebsmodus",
     "Operation Mode"},
    {5008,
     "Nur ~s~enden",
     "~S~end Fax"},
    {5009,
     "Nur ~e~mpfangen",
     "~R~eceive Fax"},
    {5010,
     "~S~enden und empfangen",
     "Send ~a~nd Receive Fax"},
    {5011,
     "Wahlverfahren",
     "Dial Mode"},
    {5012,
     "~P~uls",
     "~P~ulse"},
    {5013,
     "~T~on",
     "~T~one"},
    {5014,
     "Vorwahlstring f\x81r Amt",
     "Prefix for Line Seizing"},
    {5016,
     "*** NEUE LEITUNG ***",
     "*** NEW LINE ***"},
    {5017,
     "REM  NetWare Command File zum Starten eines",
     "REM  NetWare Command File for a"},
    {5018,
     "REM  Transport Layer Drivers der Lumarex",
     "REM  Lumarex Transport Layer Driver"},
    {5019,
     "Die Datei FORMAT.INF fehlt.\xFCInstallation wird abgebrochen!",
     "The file FORMAT.INF is missing. Installation abborted!"},
    {5020,
     "ACHTUNG!",
     "ATTENTION!"},
    {5021,
     "Die Lumarex auf Ihrem Server ist\xFC"
     "derzeit f\x81r nicht-CAS-Endger\x84te konfiguriert.\xFC"
     "CAS-Ger\x84te k\x94nnen nicht in Kombination mit\xFC" "anderen Ger\x84ten genutzt werden.",
     "Lumarex on this server is configured\xFC" "for non CAS Devices.\xFC"
     "CAS Devices cannot be used in combination\xFCwith other devices."},
    {5022,
     "Die Lumarex auf Ihrem Server ist\xFC" "derzeit f\x81r CAS-Endger\x84te konfiguriert.\xFC"
     "CAS-Ger\x84te k\x94nnen nicht in Kombination\xFCmit anderen Ger\x84ten genutzt werden.",
     "Lumarex on this server is configured\xFC" "for CAS Devices.\xFC"
     "CAS Devices cannot be used in combination\xFCwith other devices."},
    {5023,
     "Die Datei SYS:LUMAREX\\CODE\\LUMAREX.DAT\xFCkann nicht modifiziert werden!",
     "The file SYS:LUMAREX\\CODE\\LUMAREX.DAT\xFC" "could not be modified!"},
    {5024,
     "OEM Treiberdiskette",
     "OEM Driver Disk"},
    {5026,
     "Die ausgew\x84hlte Fax-Hardware wird \x81" "ber die\xFC"
     "~AIO-Dienste~ von Novell angesprochen. Bitte\xFC"
     "w\x84hlen Sie in der folgenden Liste die Schnitt-\xFC"
     "stelle, an der das Ger\x84t angeschlossen wird.",
     "The selected fax hardware will be driven by\xFC"
     "Novell's ~AIO-driver~. Please select the right\xFCinterface for your fax hardware."},
    {5027,
     "Serielle AIO-Verbindung",
     "Serial AIO Connection"},
    {5028,
     "Die TLD.INI kann nicht erg\x84nzt werden.",
     "Can't append TLD.INI."},
    {1018,
     "F\x81r das angegebene Verzeichnis existiert bereits eine\xFC"
     "Initialisierungsdatei (TLD.INI).\xFC\xFC" "Darf diese ~\x81" "berschrieben~ werden?\xFC\xFC",
     "The initalization file (TLD.INI) for this line already\xFC"
     "exists and contains special configurations.\xFC\xFCReplace this file?\xFC\xFC"},
};
// clang-format on

TEST(InstallCatalogue, EveryTextIsItsExactBytesInBothLanguages) {
  // A copy by value, taken before anything is changed. State() hands out the shared object from
  // which InstallText takes the language and the server root, so whatever is set below would
  // otherwise stay in force for later tests of the same process.
  InstallState saved = State();
  // Must be set before the first lookup, because some texts contain the root: 2001 is expected
  // with ~FS1\SYS:LUMAREX~ and 1004 with ~FS1\SYS:SYSTEM~. Other texts write SYS: without a
  // server, such as 1001, and are expected to stay that way although a root is set.
  State().serverRoot = "FS1\\SYS:";
  // Each row is looked up twice with the same argument. Where a text has a place for it, the word
  // PARAM appears in the result, as in 1012 with \xAF~PARAM~\xAE. Where it has none, as in 4005
  // with Weiter and Continue, the argument must leave no trace.
  for (const CatalogueText& t : kTexts) {
    // Needed in each round, since the row before left the language on English. InstallText gets no
    // language argument here; the choice is made through the state.
    State().language = Language::German;
    // EXPECT and not ASSERT: a wrong text is reported and the loop goes on, so one run shows each
    // row that differs and the restore after the loop is still reached. An ASSERT would leave the
    // test here with the state changed. The comparison is exact to the last byte, so closing \xFC
    // bytes count as well: 1015 ends with two of them in both languages.
    EXPECT_EQ(InstallText(t.number, "PARAM"), t.german) << t.number;
    // The language changes between two lookups of the same number, so a result remembered from the
    // German call would show up as a failure in the next comparison.
    State().language = Language::English;
    // All rows share these two statements. The statement that fails tells the language, and the
    // number streamed after it tells the row.
    EXPECT_EQ(InstallText(t.number, "PARAM"), t.english) << t.number;
  }
  // Puts back the whole state and not just the two members set above, so the test keeps working as
  // a good neighbour if further members are set in it. An early return or an exception before this
  // point would skip the restore.
  State() = saved;
}

}  // namespace
}  // namespace lx::install::test
