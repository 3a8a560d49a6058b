// The index files of the installation disks: INDEX.SL and INDEX.FL (header lines and one
// file per line with a target name), INDEX.DSK of a driver directory (one file per line),
// INDEX.TL (the drivers of a driver disk), INDEX.AIO (the serial interfaces) and
// FORMAT.INF (the image format digit). Parsing is pure; the readers load the files
// through DOS.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx::install {

// Index files are read in lines of up to 255 characters; the rest of a longer line is
// dropped.
inline constexpr size_t kIndexLineLength = 255;
// The INDEX.TL and INDEX.AIO lines read at most.
inline constexpr size_t kMaxListLines = 100;

// Copy mode values, as a plain copy receives them.
inline constexpr Byte kModeNone = 0;
inline constexpr Byte kModeAlways = 1;      // '!'
inline constexpr Byte kModeAppend = 2;      // '+'
inline constexpr Byte kModeAsk = 3;         // '?'
inline constexpr Byte kModeOverwrite = 4;   // '&'
inline constexpr Byte kModeReplaceOld = 5;  // 'R'
inline constexpr Byte kModeNew = 6;         // 'N'
inline constexpr Byte kModeVersion = 7;     // 'O'
// Values used by the installer's own copies: no progress drawing, missing source skipped.
inline constexpr Byte kModeNoProgress = 254;
inline constexpr Byte kModeSkipMissing = 255;

// The value of a copy mode character, or nullopt when c is none.
std::optional<Byte> CopyModeOf(char c);

// DOS attribute bits the option letters set.
inline constexpr Byte kAttrReadOnly = 0x01;
inline constexpr Byte kAttrHidden = 0x02;
inline constexpr Byte kAttrSystem = 0x04;
inline constexpr Byte kAttrArchive = 0x20;

struct IndexFileEntry {
  Str<80> source;  // upper case (a-z, ä ö ü)
  Str<80> target;  // as written; empty for INDEX.DSK entries
  Byte copyMode = kModeNone;
  Byte attributes = 0;
};

// One entry line. withTarget: INDEX.SL/INDEX.FL lines (source, target, options);
// otherwise INDEX.DSK lines (source, options). nullopt for an empty or blank line.
std::optional<IndexFileEntry> ParseIndexEntry(std::string_view line, bool withTarget);

// Line 3 and line 4 of INDEX.SL/INDEX.FL. A missing or malformed number counts as 0.
struct IndexHeader {
  Word diskNumber = 0;
  Word passes = 0;
  std::uint32_t totalBytes = 0;  // line 4 in kilobytes times 1024
};
IndexHeader ParseIndexHeader(std::string_view line3, std::string_view line4);

// The lines of a text file: CR LF, CR or LF end a line, Ctrl-Z ends the file, each line
// is cut to kIndexLineLength.
std::vector<std::string> SplitIndexLines(std::string_view text);

// INDEX.TL: "name@directory"; name up to 40 characters, directory field up to 10 (kept
// as written, "#" marks an AIO driver, "*OEM*" the OEM disk entry).
struct DriverEntry {
  Str<40> name;
  Str<10> directory;
};
// INDEX.AIO: "name@text"; each up to 40 characters, "|" in the text stands for a line end.
struct AioEntry {
  Str<40> name;
  Str<40> text;
};
// A list line without "@" is no entry.
std::optional<DriverEntry> ParseDriverLine(std::string_view line);
std::optional<AioEntry> ParseAioLine(std::string_view line);
// The entries of the first kMaxListLines lines of a file's text.
std::vector<DriverEntry> ParseDriverList(std::string_view text);
std::vector<AioEntry> ParseAioList(std::string_view text);

// FORMAT.INF: the value of its first byte, an ASCII digit; nullopt for anything else.
std::optional<Byte> ParseFormatInf(std::string_view content);

// Reading through DOS (path is a full source path). nullopt when the file cannot be
// opened or read; files are read up to kMaxIndexFile bytes.
inline constexpr size_t kMaxIndexFile = 256 * 1024;
std::optional<std::string> ReadIndexText(std::string_view path);
std::optional<std::vector<DriverEntry>> ReadDriverList(std::string_view path);
std::optional<std::vector<AioEntry>> ReadAioList(std::string_view path);
std::optional<Byte> ReadFormatInf(std::string_view path);

}  // namespace lx::install
