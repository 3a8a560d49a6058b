// The installer's state and the operations its parts share: the message catalogue, the
// install log, the sounds, the abort question, directory creation and the end of the
// program. The main flow (install_main.cpp and its neighbours) implements them; disk
// copying and the line-driver configuration use them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx::install {

// Start state 2 exists only until the language is chosen.
enum class Language : Byte { English = 0, German = 1, NotChosen = 2 };

struct ServerEntry {
  Str<48> name;
  Str<30> versionText;  // "v3.11 (250 User)", "v4.10"
  Byte major = 0;
  Byte minor = 0;
  bool carriesService = false;
};

struct InstallState {
  Language language = Language::NotChosen;
  Word countryCode = 1;  // 0 from DOS is taken as 1
  Str<80> sourceRoot;    // "A:", "B:" or "\DISKS"; source paths append "\..."
  Str<128> serverRoot;   // "FS1\SYS:"; target paths append a volume-relative path
  ServerEntry servers[8];
  int serverCount = 0;
  Byte serverMajor = 0;  // the chosen server's NetWare version
  Byte serverMinor = 0;
  bool globalOverwrite = false;
  bool updateMode = false;
  int lastMenuItem = 1;
  bool noServiceSeen = true;
  std::uint32_t bytesDone = 0;  // progress window counters
  std::uint32_t bytesTotal = 0;
  Str<80> fileInWork;
};

// The one instance, alive for the whole run.
InstallState& State();

// Message catalogue. A text holds kParameter where the caller's parameter goes and
// kServerRoot where the server root goes; "~", "\xFC", "\xAF", "\xAE" are message markup.
inline constexpr char kParameter = '\x01';
inline constexpr char kServerRoot = '\x02';

struct InstallTextEntry {
  Word number;
  std::string_view german;
  std::string_view english;  // empty: the German text serves both languages
};

// Each part of the installer keeps its own table.
std::span<const InstallTextEntry> MainTexts();  // start, checks, menu, forms, end
std::span<const InstallTextEntry> CopyTexts();  // disks, index files, copy questions
std::span<const InstallTextEntry> LineTexts();  // line drivers, TLD files

// The text of a number in the current language, parameter and server root inserted.
std::string InstallText(Word number, std::string_view parameter = {});

// Appends one line (CR LF added) to the install log of the chosen server.
void LogLine(std::string_view line);

void AttentionSound();
void ErrorSound();

// Question 1006 after the error sound: Yes ends the program with exit code 0; No and
// Esc return to the caller.
void AbortQuestion();

// Ensures the directory d below the server root (d starts with a backslash or is
// volume-relative, as the callers write it), with the log lines and questions of the
// update and normal modes.
void EnsureDirectory(std::string_view d);

// Evaluates the source root again (before every disk access).
void DetermineSourceRoot();

// Ends the program through the exit handler: unwinds to the main loop, which restores
// the screen and leaves with the exit code's rules.
[[noreturn]] void EndInstall(int exitCode);

// A run-time error with its number, thrown anywhere; the exit handler logs it and shows
// text 1000 with the number. Other exceptions count as errors 203 (out of memory) and
// 217 (any other).
struct RunTimeError {
  int code;
};

// Message box answers.
inline constexpr Word kAnswerEsc = 11;
inline constexpr Word kAnswerYes = 12;
inline constexpr Word kAnswerNo = 13;

}  // namespace lx::install
