// The block's way out of the editor and text coming in from the screen: the block as a
// text file (Ctrl+K W, the clipboard), the generated names of the clipboard and transfer
// files, the data transfer file of key codes in one of four layouts, and the screen
// import.
#pragma once

#include <string_view>

#include "editor/editor_core.h"

namespace lx::editor {

// Layouts of the data transfer, numbered as the menu "DATENÜBERGABE" lists them.
inline constexpr Byte tl_Standard = 1;      // Enter after each line
inline constexpr Byte tl_FlowText = 2;      // a blank after each line
inline constexpr Byte tl_Spreadsheet = 3;   // an apostrophe before, Down after each line
inline constexpr Byte tl_LineByLine = 4;    // Enter and Home after each line

// "%sLX%06x" with the program directory and the user number, then `extension`; empty
// when the services give no user number.
String GeneratedFileName(const TEditorServices& services, std::string_view extension);

// Creates `name` (cut to 80 characters; empty: nothing) and writes each line of the
// shown block with CR LF. False when the file could not be written.
bool WriteBlockFile(const TEditorCore& text, std::string_view name);

// Creates the hidden transfer file `name` holding the shown block as key codes (two
// bytes each, character code first) followed by the layout's line-end keys. False when
// it could not be written.
bool WriteTransferFile(const TEditorCore& text, std::string_view name, Byte layout);

// Writes `lines` over the text at the cursor column from the cursor line on; the cursor
// then stands right of the imported area.
void PlaceImportedLines(TEditorCore& text, const std::vector<String>& lines);

}  // namespace lx::editor
