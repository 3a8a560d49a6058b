/*
 * Moves bytes between callers and DOS handles, directly or through one buffer that serves reading
 * and writing in turn; records and text lines are built on the buffered form. A failure lands in
 * Status, and Read and Write calls then do no transfer until Reset clears it. While input is
 * buffered, the DOS position stands at the file offset of BufEnd; while output is pending, it
 * stands where the first pending byte belongs. The position arithmetic rests on this, so the
 * direction changes only through FlushWrite or FlushRead.
 */
#include "shared/streams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <span>

#include "platform/dos/dos.h"

namespace lx {

namespace {

dos::Dos& machine() {
  return dos::machineDos();
}

constexpr size_t kChunk = 0xFFFF;  // largest DOS transfer

}  // namespace

void TStream::Error(int16_t code, uint16_t info) {
  Status = code;
  ErrorInfo = info;
}

// ---- TDosStream ----

TDosStream::~TDosStream() {
  // A derived destructor has run its own Done by now, so this call then finds Handle at -1 and
  // closes nothing twice.
  TDosStream::Done();
}

bool TDosStream::Init(std::string_view name, uint16_t mode) {
  Done();
  Reset();
  FileName = name;
  Mode = mode;
  // A longer name is refused rather than cut: the cut name could be another file.
  if (name.size() > Str<79>::capacity()) {
    Error(stError, dos::kErrPathNotFound);
    return false;
  }
  // Drops the stream's own flags before DOS sees the mode: stOpen with stRewrite is 3D12h, masked
  // to 3D02h, so the file is opened with access byte 02h.
  uint16_t dosBits = mode & stDOSBits;
  auto attempt = [&] {
    if ((dosBits >> 8) == 0x3C) return machine().create(FileName);
    return machine().open(FileName, static_cast<uint8_t>(dosBits & 0xFF));
  };
  auto h = attempt();
  // The hook can keep this going as long as it returns true; each round repeats the same create or
  // open.
  while (!h && !(mode & stNoCheckOpen) && OpenErrorHook && OpenErrorHook(FileName, mode, *this))
    h = attempt();
  // Creating would empty an existing file, so this happens only when the search finds no entry at
  // all. A file that exists but cannot be opened keeps its contents and the open error stands.
  if (!h && (mode & stRewrite) && !ExistDatei(FileName, AnyFileAttr)) {
    h = machine().create(FileName);
    if (h) {
      Handle = static_cast<int16_t>(h.value);
      Status = stCreated;
      return true;
    }
  }
  if (!h) {
    Error(stError, h.error);
    return false;
  }
  Handle = static_cast<int16_t>(h.value);
  return true;
}

void TDosStream::Done() {
  if (Handle >= 0) machine().close(static_cast<uint16_t>(Handle));
  Handle = -1;
}

// Splits a request into DOS-sized pieces: 70000 bytes go as 65535 and 4465. A short piece means
// the end of the file and still returns true, so callers must compare got with n.
bool TDosStream::DosRead(void* buf, size_t n, size_t& got) {
  got = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (got < n) {
    size_t want = std::min(n - got, kChunk);
    auto r = machine().read(static_cast<uint16_t>(Handle), std::span(p + got, want));
    if (!r) {
      Error(stError, r.error);
      return false;
    }
    got += r.value;
    if (r.value < want) break;
  }
  return true;
}

// A short count is no DOS error and returns true here; callers compare done with n and set
// stWriteError themselves.
bool TDosStream::DosWrite(const void* buf, size_t n, size_t& done) {
  done = 0;
  const auto* p = static_cast<const uint8_t*>(buf);
  while (done < n) {
    size_t want = std::min(n - done, kChunk);
    auto r = machine().write(static_cast<uint16_t>(Handle), std::span(p + done, want));
    if (!r) {
      Error(stError, r.error);
      return false;
    }
    done += r.value;
    if (r.value < want) break;
  }
  return true;
}

bool TDosStream::DosSeek(int32_t offset, uint8_t origin, uint32_t& pos) {
  auto r = machine().seek(static_cast<uint16_t>(Handle), offset, origin);
  if (!r) {
    Error(stError, r.error);
    return false;
  }
  pos = r.value;
  return true;
}

void TDosStream::Read(void* buf, size_t n) {
  size_t got = 0;
  if (Usable() && DosRead(buf, n, got) && got == n) return;
  // A DOS error already set by DosRead is kept; only a short read or a closed stream becomes
  // stReadError. The whole buffer is then zeroed, including bytes that did arrive.
  if (Status == stOk || Status == stCreated) Error(stReadError, 0);
  std::memset(buf, 0, n);
}

void TDosStream::Write(const void* buf, size_t n) {
  size_t done = 0;
  if (!Usable() || !DosWrite(buf, n, done)) return;
  if (done < n) Error(stWriteError, 0);
}

int32_t TDosStream::GetPos() {
  uint32_t pos = 0;
  // Seeking by 0 from the current position moves nothing but makes DOS report where it stands.
  if (!Usable() || !DosSeek(0, SeekOfsAktPos, pos)) return -1;
  return static_cast<int32_t>(pos);
}

int32_t TDosStream::GetSize() {
  if (!Usable()) return -1;
  auto r = machine().fileSize(static_cast<uint16_t>(Handle));
  if (!r) {
    Error(stError, r.error);
    return -1;
  }
  return static_cast<int32_t>(r.value);
}

void TDosStream::Seek(int32_t pos) {
  uint32_t at = 0;
  if (!Usable()) return;
  if (pos < 0) return Error(stSeekError, 0);
  DosSeek(pos, SeekOfsAnfang, at);
}

void TDosStream::Truncate() {
  if (!Usable()) return;
  // Writing no bytes sets the size to the current position.
  auto r = machine().write(static_cast<uint16_t>(Handle), {});
  if (!r) Error(stError, r.error);
}

// ---- TBufStream ----

TBufStream::~TBufStream() {
  TBufStream::Done();
}

bool TBufStream::Init(std::string_view name, uint16_t mode, uint16_t size) {
  Done();
  if (!TDosStream::Init(name, mode)) return false;
  // Must follow the base Init, whose virtual Done call releases Buffer. A size of 0 takes the same
  // failure path as a failed allocation.
  Buffer.reset(size ? new (std::nothrow) uint8_t[size] : nullptr);
  if (!Buffer) {
    TDosStream::Done();
    Error(stInitError, 0);
    return false;
  }
  BufSize = size;
  BufPtr = BufEnd = 0;
  writing_ = false;
  if (Status == stCreated) {
    // Created writes while the status is still stCreated, which Usable accepts. The flush brings a
    // write error to light now: it replaces stCreated, so the check below closes the stream
    // instead of reporting it ready.
    Created();
    Flush(FlushModeWrite);
    if (Status == stCreated) Status = stOk;
  }
  if (Status != stOk) {
    Done();
    return false;
  }
  return true;
}

void TBufStream::Done() {
  // Pending output needs the open handle and the buffer, so it goes out before both are released.
  if (Handle >= 0 && writing_) FlushWrite();
  TDosStream::Done();
  Buffer.reset();
  BufSize = BufPtr = BufEnd = 0;
  writing_ = false;
}

// Replaces the buffer contents, so callers use it only when the input is used up and no output is
// pending. At the end of the file it returns false without touching Status.
bool TBufStream::Fill() {
  size_t got = 0;
  if (!DosRead(Buffer.get(), BufSize, got)) return false;
  BufPtr = 0;
  BufEnd = static_cast<uint16_t>(got);
  return got > 0;
}

void TBufStream::FlushWrite() {
  if (!writing_) return;
  size_t done = 0;
  uint16_t pending = BufPtr;
  // The state is cleared before the transfer, so output that fails to reach DOS is dropped and not
  // tried again by a later flush or Done.
  BufPtr = 0;
  writing_ = false;
  if (pending && DosWrite(Buffer.get(), pending, done) && done < pending) Error(stWriteError, 0);
}

// DOS has read ahead of the caller, so the unread part is stepped back over: with 1024 bytes
// buffered and 100 taken, the seek is -924.
void TBufStream::FlushRead() {
  uint32_t pos = 0;
  if (!writing_ && BufEnd > BufPtr)
    DosSeek(-static_cast<int32_t>(BufEnd - BufPtr), SeekOfsAktPos, pos);
  if (!writing_) BufPtr = BufEnd = 0;
}

void TBufStream::Flush(uint8_t how) {
  if (Handle < 0) return;
  if (how & FlushModeWrite) FlushWrite();
  if (how & FlushModeRead) FlushRead();
}

void TBufStream::Read(void* buf, size_t n) {
  auto* out = static_cast<uint8_t*>(buf);
  if (Usable() && writing_) FlushWrite();
  size_t copied = 0;
  while (Usable() && copied < n) {
    if (BufPtr == BufEnd && !Fill()) {
      // Fill fails both at the end of the file and on a DOS error; a still usable stream means it
      // was the end.
      if (Usable()) Error(stReadError, 0);
      break;
    }
    size_t k = std::min<size_t>(n - copied, BufEnd - BufPtr);
    std::memcpy(out + copied, Buffer.get() + BufPtr, k);
    BufPtr = static_cast<uint16_t>(BufPtr + k);
    copied += k;
  }
  if (copied < n || !Usable()) std::memset(buf, 0, n);
}

void TBufStream::Write(const void* buf, size_t n) {
  if (!Usable()) return;
  if (!writing_) {
    // Puts the DOS position back to the last byte taken, so that the output lands there and not
    // after the read-ahead.
    FlushRead();
    writing_ = true;
  }
  const auto* in = static_cast<const uint8_t*>(buf);
  while (Usable() && n > 0) {
    size_t k = std::min<size_t>(n, BufSize - BufPtr);
    std::memcpy(Buffer.get() + BufPtr, in, k);
    BufPtr = static_cast<uint16_t>(BufPtr + k);
    in += k;
    n -= k;
    if (BufPtr == BufSize) {
      FlushWrite();
      // FlushWrite ends write mode, but the loop may still have bytes to store. Emptying a full
      // buffer at once also keeps k above 0 in the next round.
      writing_ = true;
    }
  }
}

int32_t TBufStream::GetPos() {
  uint32_t pos = 0;
  if (!Usable() || !DosSeek(0, SeekOfsAktPos, pos)) return -1;
  // Reading with DOS at 1024, BufEnd 1024 and BufPtr 100 gives 100. Writing has BufEnd 0, so DOS
  // at 2048 with 30 bytes pending gives 2078.
  return static_cast<int32_t>(pos - BufEnd + BufPtr);
}

int32_t TBufStream::GetSize() {
  // Pending bytes may extend the file, so DOS must have them before it is asked for the size.
  if (Usable()) FlushWrite();
  return TDosStream::GetSize();
}

void TBufStream::Seek(int32_t pos) {
  if (!Usable()) return;
  if (pos < 0) return Error(stSeekError, 0);
  if (!writing_ && BufEnd > 0) {
    uint32_t dosPos = 0;
    if (!DosSeek(0, SeekOfsAktPos, dosPos)) return;
    uint32_t start = dosPos - BufEnd;
    // A target inside the buffered input only moves BufPtr: with DOS at 2048 and 1024 bytes
    // buffered, position 1500 gives BufPtr 476. The upper end is allowed too; the next read then
    // refills.
    if (static_cast<uint32_t>(pos) >= start && static_cast<uint32_t>(pos) <= dosPos) {
      BufPtr = static_cast<uint16_t>(static_cast<uint32_t>(pos) - start);
      return;
    }
  }
  Flush(FlushModeBoth);
  TDosStream::Seek(pos);
}

void TBufStream::Truncate() {
  if (!Usable()) return;
  // DOS cuts at its own position, so that must first match the caller's.
  Flush(FlushModeBoth);
  TDosStream::Truncate();
}

int TBufStream::NextByte() {
  int b = PeekByte();
  if (b >= 0) ++BufPtr;
  return b;
}

// Returns -1 at the end of the file without setting an error, unlike Read. Pending output is
// written first, because Fill would overwrite it.
int TBufStream::PeekByte() {
  if (!Usable()) return -1;
  if (writing_) FlushWrite();
  if (BufPtr == BufEnd && !Fill()) return -1;
  return Buffer[BufPtr];
}

// ---- TRecStream ----

bool TRecStream::Init(std::string_view name, uint16_t recSize, uint16_t mode) {
  // Set before the base Init, which may call Created, and that needs the record size.
  RecSize = recSize;
  if (recSize == 0) {
    Done();
    Error(stInitError, 0);
    return false;
  }
  return TBufStream::Init(name, mode, std::max<uint16_t>(recSize, 1024));
}

// Gives a new file one zeroed record, so record 1 exists from the start.
void TRecStream::Created() {
  std::unique_ptr<uint8_t[]> zero(new (std::nothrow) uint8_t[RecSize]());
  if (!zero) return Error(stInitError, 0);
  Write(zero.get(), RecSize);
}

bool TRecStream::SeekRec(int32_t n) {
  // Computed in 64 bits so that a large record number cannot wrap before the range check. Record 3
  // of 128 bytes starts at 256.
  int64_t offset = (static_cast<int64_t>(n) - 1) * RecSize;
  if (n < 1 || offset > INT32_MAX) {
    if (Usable()) Error(stSeekError, 0);
    return false;
  }
  Seek(static_cast<int32_t>(offset));
  return true;
}

void TRecStream::ReadRec(int32_t n, void* buf) {
  if (!SeekRec(n)) {
    std::memset(buf, 0, RecSize);
    return;
  }
  Read(buf, RecSize);
}

void TRecStream::WriteRec(int32_t n, const void* buf) {
  if (SeekRec(n)) Write(buf, RecSize);
}

int32_t TRecStream::RecCount() {
  int32_t size = GetSize();
  // An incomplete last record is not counted. A stream that is not open gives size -1, so a
  // RecSize of 0 is never divided by.
  return size < 0 ? 0 : size / RecSize;
}

// ---- TLineReader ----

bool TLineReader::Init(std::string_view name, uint16_t mode) {
  eof_ = false;
  LongestLine = 0;
  return TBufStream::Init(name, mode, kBufferSize);
}

bool TLineReader::ReadLine(String& s) {
  s.clear();
  if (eof_) return false;
  bool any = false;
  size_t max = std::max<size_t>(MaxLineLen, 1);
  while (true) {
    int b = NextByte();
    // Text before the end still counts as a line: "AB" followed by Ctrl-Z returns true with "AB",
    // and the next call returns false.
    if (b < 0 || b == 0x1A) {
      eof_ = true;
      break;
    }
    any = true;
    if (b == '\r') continue;
    if (b == '\n') break;
    s.push_back(static_cast<char>(b));
    if (s.size() >= max) {
      // A line that ends right here is not followed by an empty part.
      if (PeekByte() == '\r') NextByte();
      if (PeekByte() == '\n') NextByte();
      break;
    }
  }
  LongestLine = std::max<uint8_t>(LongestLine, static_cast<uint8_t>(s.size()));
  return any;
}

}  // namespace lx
