// Edits a text file on the server in the editor window "TEXTEDITOR: NAME".
#pragma once

#include <string_view>

namespace lx::install {

// path is a full DOS path (for example "FS1\SYS:LUMAREX\TLD\LINE01\TLD.INI").
void EditTextFile(std::string_view path);

}  // namespace lx::install
