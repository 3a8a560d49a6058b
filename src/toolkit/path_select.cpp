/*
 * Runs the file list modally and takes over its choice; after a cancel or an empty choice `path`
 * keeps its old value.
 */
#include "toolkit/path_select.h"

#include "toolkit/commands.h"
#include "toolkit/file_select.h"

namespace lx {

bool SelectPath(String& path) {
  TFileList list(true, "*.*", true, false);
  if (list.RunModal() != cmOk || list.Chosen().empty()) return false;
  path = list.Chosen();
  return true;
}

}  // namespace lx
