// File streams over DOS handles: a plain stream that can create a missing file and asks
// the application's open-error hook, a buffered stream, a record stream, a text-line
// reader, the directory search object, and the German-named DOS file operations. Every
// failure is a status value; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/dos/search_record.h"
#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

// Open modes: high byte the DOS function (3Ch create, 3Dh open), low nibble the access.
inline constexpr uint16_t stCreate = 0x3C00;
inline constexpr uint16_t stOpenRead = 0x3D00;
inline constexpr uint16_t stOpenWrite = 0x3D01;
inline constexpr uint16_t stOpen = 0x3D02;
inline constexpr uint16_t stOpenCreate = 0x3D12;
inline constexpr uint16_t stRewrite = 0x0010;      // create the file when it does not exist
inline constexpr uint16_t stNoCheckOpen = 0x0020;  // do not call the open-error hook
inline constexpr uint16_t stNoTimeOut = 0x0040;    // passed on to the hook
inline constexpr uint16_t stSaveAttr = 0x0080;     // passed on to the hook
inline constexpr uint16_t stDOSBits = 0xFF0F;

// Stream status codes.
inline constexpr int16_t stOk = 0;
inline constexpr int16_t stError = -1;       // DOS reported an error (ErrorInfo)
inline constexpr int16_t stInitError = -2;   // no memory for the buffer
inline constexpr int16_t stReadError = -3;   // read past the end
inline constexpr int16_t stWriteError = -4;  // short write
inline constexpr int16_t stGetError = -5;
inline constexpr int16_t stPutError = -6;
inline constexpr int16_t stSeekError = -7;
inline constexpr int16_t stNextError = -8;
inline constexpr int16_t stCreated = -9;  // the file was created; success for the openers

// Access and sharing bits, seek origins.
inline constexpr uint8_t ROFM = 0;
inline constexpr uint8_t WOFM = 1;
inline constexpr uint8_t RWFM = 2;
inline constexpr uint8_t OtherNo = 0x10;
inline constexpr uint8_t OtherRO = 0x20;
inline constexpr uint8_t OtherWO = 0x30;
inline constexpr uint8_t OtherRW = 0x40;
inline constexpr uint8_t SeekOfsAnfang = 0;
inline constexpr uint8_t SeekOfsAktPos = 1;
inline constexpr uint8_t SeekOfsEnde = 2;

// Flush modes of TBufStream::Flush.
inline constexpr uint8_t FlushModeRead = 1;
inline constexpr uint8_t FlushModeWrite = 2;
inline constexpr uint8_t FlushModeBoth = 3;

// Directory search attribute that finds every entry but volume labels.
inline constexpr uint8_t AnyFileAttr = 0x37;

class TDosStream;

// Called when opening fails (unless stNoCheckOpen): file name, mode, stream. Returning
// true makes the stream try to open again.
using TOpenErrorHook = bool (*)(std::string_view name, uint16_t mode, TDosStream& stream);
inline TOpenErrorHook OpenErrorHook = nullptr;

class TStream {
 public:
  virtual ~TStream() = default;

  int16_t Status = stOk;
  uint16_t ErrorInfo = 0;
  int16_t Handle = -1;  // DOS handle; -1 when closed

  // Clears the status so that the stream works again.
  void Reset() {
    Status = stOk;
    ErrorInfo = 0;
  }

 protected:
  void Error(int16_t code, uint16_t info);
  // Transfers go ahead only on a stream that is open and without error.
  bool Usable() const { return Handle >= 0 && (Status == stOk || Status == stCreated); }
};

// An unbuffered stream on one DOS handle.
class TDosStream : public TStream {
 public:
  TDosStream() = default;
  ~TDosStream() override;
  TDosStream(const TDosStream&) = delete;
  TDosStream& operator=(const TDosStream&) = delete;

  // Opens `name` with the DOS bits of `mode`; see the hook and stRewrite. True when the
  // status is stOk or stCreated.
  bool Init(std::string_view name, uint16_t mode);
  virtual void Done();

  virtual void Read(void* buf, size_t n);
  virtual void Write(const void* buf, size_t n);
  virtual int32_t GetPos();
  virtual int32_t GetSize();
  virtual void Seek(int32_t pos);
  virtual void Truncate();

  Str<79> FileName;
  uint16_t Mode = 0;

 protected:
  // Creation slot: initialises a file that the opener has just created.
  virtual void Created() {}
  // One DOS transfer; false (status set) on a DOS error.
  bool DosRead(void* buf, size_t n, size_t& got);
  bool DosWrite(const void* buf, size_t n, size_t& done);
  bool DosSeek(int32_t offset, uint8_t origin, uint32_t& pos);
};

// A buffered stream; the buffer holds either read-ahead input or pending output.
class TBufStream : public TDosStream {
 public:
  ~TBufStream() override;

  // As TDosStream::Init, then a buffer of `size` bytes. False (handle closed) unless the
  // stream is ready; a new file runs through the creation slot and ends with stOk.
  bool Init(std::string_view name, uint16_t mode, uint16_t size);
  void Done() override;

  void Read(void* buf, size_t n) override;
  void Write(const void* buf, size_t n) override;
  void Flush(uint8_t how);
  int32_t GetPos() override;
  int32_t GetSize() override;
  void Seek(int32_t pos) override;
  void Truncate() override;

  uint16_t BufSize = 0;
  uint16_t BufPtr = 0;  // read or write position in the buffer
  uint16_t BufEnd = 0;  // end of valid input in the buffer (0 while writing)

 protected:
  // The next input byte, or -1 at the end of the file or on an error.
  int NextByte();
  // The next input byte without taking it.
  int PeekByte();

 private:
  bool Fill();
  void FlushWrite();
  void FlushRead();

  std::unique_ptr<uint8_t[]> Buffer;
  bool writing_ = false;
};

// A file of fixed-size records, numbered from 1.
class TRecStream : public TBufStream {
 public:
  bool Init(std::string_view name, uint16_t recSize, uint16_t mode);
  void ReadRec(int32_t n, void* buf);
  void WriteRec(int32_t n, const void* buf);
  int32_t RecCount();

  uint16_t RecSize = 0;

 protected:
  void Created() override;

 private:
  // Moves to record n; false (stSeekError) for a number before 1 or beyond 2 GB.
  bool SeekRec(int32_t n);
};

// Reads a text file line by line.
class TLineReader : public TBufStream {
 public:
  static constexpr uint16_t kBufferSize = 1024;

  bool Init(std::string_view name, uint16_t mode = stOpenRead);
  // The next line without its end: CR dropped, LF ends a line, Ctrl-Z ends the file, a
  // line longer than MaxLineLen comes in parts. False when no line is left.
  bool ReadLine(String& s);
  bool Eof() const { return eof_; }

  uint8_t MaxLineLen = 250;
  uint8_t LongestLine = 0;

 private:
  bool eof_ = false;
};

// One DOS directory search; Result holds the DOS code of the last step (0 = found).
class TDosFind {
 public:
  bool FindFirst(std::string_view mask, uint8_t attr);
  bool FindNext();

  uint8_t Attr() const;
  uint32_t Size() const;
  TDaTi DateTime() const;

  dos::SearchRecord Rec;  // the 43-byte DOS search record
  int16_t Result = 18;
  Str12 Name;

 private:
  bool Take();
};

// Calls `callback` for every match until it returns true; true when it did.
bool FindFiles(std::string_view mask, uint8_t attr,
               const std::function<bool(const TDosFind&)>& callback);

// True when a directory entry matches `name` and `attr` as a DOS search does.
bool ExistDatei(std::string_view name, uint8_t attr);

// DOS function numbers of the file operations below.
enum class DosFunktion : uint16_t {
  Dateierstellen = 0x3C,
  DateiOeffnen = 0x3D,
  DateiSchliessen = 0x3E,
  DateiLesen = 0x3F,
  DateiBeschreiben = 0x40,
  DateiLoeschen = 0x41,
  DateiZeigerSetzen = 0x42,
  DateiGetAttr = 0x4300,
  DateiSetAttr = 0x4301,
  DateiGetDateTime = 0x5700,
  DateiSetDateTime = 0x5701,
};

// The file operations; each returns the DOS error code (0 = done).
uint16_t Dateierstellen(std::string_view name, uint8_t attr, uint16_t& handle);
uint16_t DateiOeffnen(std::string_view name, uint8_t mode, uint16_t& handle);
uint16_t DateiSchliessen(uint16_t handle);
uint16_t DateiLesen(uint16_t handle, void* buf, uint16_t n, uint16_t& gelesen);
uint16_t DateiBeschreiben(uint16_t handle, const void* buf, uint16_t n, uint16_t& geschrieben);
uint16_t DateiLoeschen(std::string_view name);
uint16_t DateiZeigerSetzen(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& pos);
uint16_t DateiGetAttr(std::string_view name, uint8_t& attr);
uint16_t DateiSetAttr(std::string_view name, uint8_t attr);
uint16_t DateiGetDateTime(uint16_t handle, TDaTi& stamp);
uint16_t DateiSetDateTime(uint16_t handle, TDaTi stamp);

}  // namespace lx
