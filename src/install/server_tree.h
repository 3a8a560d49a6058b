// The service's directory tree on the chosen server.
#pragma once

#include <string_view>

namespace lx::install {

// Ensures every directory of the tree, then logs the "SERVER=" line.
void BuildDirectoryTree();

// Error question 3002 for a path that could not be created: Yes goes on, No ends the
// program, Esc asks the abort question and asks again.
void PathErrorQuestion(std::string_view path);

}  // namespace lx::install
