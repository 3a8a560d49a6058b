// The three installation modes and the checks they share.
#pragma once

namespace lx::install {

// Main menu items (the separators count).
inline constexpr int kItemComplete = 1;
inline constexpr int kItemUpdate = 3;
inline constexpr int kItemAddLine = 4;
inline constexpr int kItemEnd = 6;

void CompleteInstallation();
void UpdateInstallation();
void AddLineInstallation();

// Creates, writes and deletes SYSTEM\LUMAREX.ZLK below the server root; a failure ends
// the program after text 1003/1004.
void TrusteeTest();

// Question 1013 and, on Yes, the copies of the system modules into SYSTEM\BACKUP.
void BackupSystemModules();

}  // namespace lx::install
