// Installation disks: the disk prompt, the index files, copy decisions, plain copies,
// unpacking, attributes, the progress window and the error question.
#pragma once

#include <string_view>

#include "install/index_files.h"
#include "shared/allgtyps.h"

namespace lx::install {

// Makes sure the disk holding path (a full source path) is present, asking for the
// disk with the given label until the file opens.
void DiskPrompt(std::string_view path, std::string_view diskLabel);

// Copies every entry of an INDEX.SL or INDEX.FL style file; indexName is "\INDEX.SL" or
// "\INDEX.FL" (the source root is put in front), diskLabel names the disk to ask for.
void ProcessIndex(std::string_view indexName, std::string_view diskLabel);

// Processes INDEX.DSK of a driver directory ("\NAME\") into the line directory (a path
// below the server root such as "LUMAREX\TLD\LINE01\").
void CopyDriverFiles(std::string_view driverDirectory, std::string_view lineDirectory);

// Copies source (a full source path) to target (a path below the server root) with the
// copy mode value and DOS attributes; a missing source is skipped without a message when
// skipMissing is set, and showProgress decides whether the progress window is redrawn.
void PlainCopy(std::string_view source, std::string_view target, Byte copyMode, Byte attributes,
               bool skipMissing, bool showProgress);

// The progress window of the copy runs, drawn from the state's bytes done, bytes in total
// and file in work; opening an open window keeps it, redrawing a closed one does nothing.
void OpenProgress();
void RedrawProgress();
void CloseProgress();

// The error question of kind 3000 (read), 3001 (create or write) or 3002 (path) with
// name as its parameter: Yes returns, No ends the program, Esc leads to the abort
// question and asks again.
void ErrorQuestion(Word kind, std::string_view name);

}  // namespace lx::install
