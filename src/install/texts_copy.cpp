// The texts of the disk copy runs: disk prompts, copy questions, unpack and file errors,
// the progress window. "\x01" is the caller's parameter, "\x02" the server root.
#include <array>

#include "install/install_state.h"
#include "shared/cp437.h"

namespace lx::install {
namespace {

using namespace lx::literals;

// Each row holds the number that callers pass to InstallText, then the German and the English
// text. "\xFC" ends a line, tildes enclose highlighted words, "\xAF" and "\xAE" are the CP437
// quotation marks around a disk label. A hex escape takes in every hex digit after it, so text
// that begins with a digit or a letter from A to F must start a new literal: "\xFC" joined to
// "Entweder" would be read as "\xFCE". The breaks at the end of 2001 make the rows in which the
// progress window draws its label and bar; without them it would write over the text.
constexpr std::array kCopyTexts = {
    InstallTextEntry{1005,
                     "Es existiert bereits eine Datei mit dem Namen\xFC~" "\x01" "~.\xFC\xFC"
                     "Soll das File ~überschrieben~ werden?"_cp,
                     "INSTALL should replace an existing file.\xFC(" "\x01" ")\xFC\xFC"
                     "Replace this file?\xFC"_cp},
    InstallTextEntry{1007,
                     "\x01" "\xFC\xFC"
                     "Diese Datei der NetWare soll überschrieben werden,\xFC"
                     "da sie für die Lumarex möglicherweise zu alt ist.\xFC"
                     "Ist das OK?"_cp,
                     "\x01" "\xFC\xFC"
                     "This file of NetWare is about to be replaced cause\xFC"
                     "it may be to old for Lumarex.\xFC"
                     "Is this okay?"_cp},
    InstallTextEntry{1012,
                     "Bitte legen Sie die Diskette\xFC\xAF~" "\x01" "~\xAE\xFC"
                     "in das Diskettenlaufwerk."_cp,
                     "Please insert disk labeled\xFC\xAF~" "\x01" "~\xAE\xFC"
                     "in your disk drive."_cp},
    InstallTextEntry{1020,
                     "Das Entpacken einer Datei ist fehlgeschlagen.\xFC(Datei: " "\x01" ")\xFC"
                     "Entweder reicht der DOS-Speicher auf diesem\xFC"
                     "Rechner nicht aus oder die Disk ist nicht OK.\xFC\xFC"
                     "Trotzdem fortfahren??"_cp,
                     "Un-flating of a file has failed!\xFC(File: " "\x01" ")\xFC"
                     "May be the available DOS-Memory is to small\xFC"
                     "or there is a problem with the disk.\xFC\xFC"
                     "Continue INSTALL anyway??"_cp},
    InstallTextEntry{2000, "BITTE WARTEN"_cp, "PLEASE WAIT"_cp},
    InstallTextEntry{2001,
                     "Die Dateien der Diskette\xFC"
                     "werden auf den gewählten\xFC"
                     "Server kopiert.\xFC(~" "\x02" "LUMAREX~)\xFC\xFC\xFC"_cp,
                     "INSTALL is copying files\xFC"
                     "to destination server.\xFC\xFC(~" "\x02" "LUMAREX~)\xFC\xFC\xFC"_cp},
    InstallTextEntry{3000,
                     "Fehler beim Lesen einer Datei!\xFC~" "\x01" "~\xFC"
                     "Soll die Installation fortgesetzt werden?"_cp,
                     "Error while reading a file!\xFC~" "\x01" "~\xFC"
                     "Continue installation procedure?"_cp},
    InstallTextEntry{3001,
                     "Fehler beim Anlegen einer Datei!\xFC~" "\x01" "~\xFC"
                     "Soll die Installation fortgesetzt werden?"_cp,
                     "Error while creating a file!\xFC~" "\x01" "~\xFC"
                     "Continue installation procedure?"_cp},
};

}  // namespace

// The wording of a question fixes the meaning of its answers. In 1020, 3000 and 3001 Yes means
// going on despite the error, while in 1005 and 1007 it means replacing the file; a new
// translation has to keep that direction.
std::span<const InstallTextEntry> CopyTexts() {
  // The span points into the constant table, which lives as long as the program, so callers may
  // keep it. In 2001 the server root "FS1\SYS:" and the following "LUMAREX" give
  // "FS1\SYS:LUMAREX"; the root brings its own colon, and no separator is added.
  return kCopyTexts;
}

}  // namespace lx::install
