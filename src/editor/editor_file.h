// The editor's text and files: writing the used lines to a stream, and inserting a text
// file at the cursor (Load), whose lines then form the shown block.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/editor_core.h"
#include "shared/streams.h"

namespace lx::editor {

inline constexpr size_t kFileNameLen = 80;

// Writes every used line, trailing blanks removed, followed by CR LF; stops at the first
// stream error. True when everything was written.
bool WriteText(const TEditorCore& text, TDosStream& out);

// Inserts the file `name` (cut to 80 characters; empty: nothing) at the cursor: each file
// line goes into the line at the cursor column, from the cursor line on, until the end of
// the file, a stream error or the line limit.
TLoadResult LoadText(TEditorCore& text, std::string_view name);

}  // namespace lx::editor
