// The showcase's demos, one source file each; the main menu (showcase.cpp) runs them.
#pragma once

#include <string_view>

namespace lx::showcase {

// box_demo.cpp: message box, question, warning, progress window, cascading windows.
void MessageDemo();
void QuestionDemo();
void WarningDemo();
void ProgressDemo();
void CascadeDemo();
// menu_demo.cpp: a menu bar with menu boxes, a submenu and a multiple-choice menu.
void MenuDemo();
// form_demo.cpp: a form with input lines, a numeric line, choice, check and colour fields.
void FormDemo();
// list_demo.cpp: an entry list that scrolls, with marks, search and the count line.
void ListDemo();
// file_demo.cpp: file, path and drive selection on the drives of MakeDemoDrives.
void FileDemo();
void PathDemo();
void DriveDemo();
// Maps C: and D: to a small temporary tree; RemoveDemoDrives deletes it again.
void MakeDemoDrives();
void RemoveDemoDrives();

// Reports what a demo ended with in a message box ("ERGEBNIS").
void ShowResult(std::string_view cp437Text);

}  // namespace lx::showcase
