// The shared vocabulary of every program: key codes and their menu texts, scan codes,
// shift bits, event kinds and the event record, packed date/time masks, the small
// enumerations and records, and bit constants. Declarations only; no host access.
//
// Key codes are 16-bit words: scan code in the high byte, character in the low byte, as
// the BIOS keyboard service returns them. For every key code K there is a text cK of
// three bytes (0x03, high byte, low byte) that a menu item text carries to answer K.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "shared/str.h"

namespace lx {

using Byte = uint8_t;
using Word = uint16_t;
using Integer = int16_t;
using LongInt = int32_t;
using CharPtr = char*;
using BytePtr = uint8_t*;
using PWord = Word*;
using CharSet = std::bitset<256>;
using ByteSet = std::bitset<256>;

namespace detail {
template <Word K>
inline constexpr char kKeyTextBytes[3] = {'\x03', static_cast<char>(K >> 8),
                                          static_cast<char>(K & 0xFF)};
template <Word S>
inline constexpr char kScanTextBytes[2] = {'\x03', static_cast<char>(S)};
}  // namespace detail

// A key code together with its menu text.
#define LX_KEY(name, value)             \
  inline constexpr Word name = (value); \
  inline constexpr std::string_view c##name{detail::kKeyTextBytes<(value)>, 3};

// Function keys.
LX_KEY(KF1, 0x3B00)
LX_KEY(KF2, 0x3C00)
LX_KEY(KF3, 0x3D00)
LX_KEY(KF4, 0x3E00)
LX_KEY(KF5, 0x3F00)
LX_KEY(KF6, 0x4000)
LX_KEY(KF7, 0x4100)
LX_KEY(KF8, 0x4200)
LX_KEY(KF9, 0x4300)
LX_KEY(KF10, 0x4400)
LX_KEY(KF11, 0x8500)
LX_KEY(KF12, 0x8600)
LX_KEY(ShiftF1, 0x5400)
LX_KEY(ShiftF2, 0x5500)
LX_KEY(ShiftF3, 0x5600)
LX_KEY(ShiftF4, 0x5700)
LX_KEY(ShiftF5, 0x5800)
LX_KEY(ShiftF6, 0x5900)
LX_KEY(ShiftF7, 0x5A00)
LX_KEY(ShiftF8, 0x5B00)
LX_KEY(ShiftF9, 0x5C00)
LX_KEY(ShiftF10, 0x5D00)
LX_KEY(ShiftF11, 0x8700)
LX_KEY(ShiftF12, 0x8800)
LX_KEY(CtrlF1, 0x5E00)
LX_KEY(CtrlF2, 0x5F00)
LX_KEY(CtrlF3, 0x6000)
LX_KEY(CtrlF4, 0x6100)
LX_KEY(CtrlF5, 0x6200)
LX_KEY(CtrlF6, 0x6300)
LX_KEY(CtrlF7, 0x6400)
LX_KEY(CtrlF8, 0x6500)
LX_KEY(CtrlF9, 0x6600)
LX_KEY(CtrlF10, 0x6700)
LX_KEY(CtrlF11, 0x8900)
LX_KEY(CtrlF12, 0x8A00)
LX_KEY(AltF1, 0x6800)
LX_KEY(AltF2, 0x6900)
LX_KEY(AltF3, 0x6A00)
LX_KEY(AltF4, 0x6B00)
LX_KEY(AltF5, 0x6C00)
LX_KEY(AltF6, 0x6D00)
LX_KEY(AltF7, 0x6E00)
LX_KEY(AltF8, 0x6F00)
LX_KEY(AltF9, 0x7000)
LX_KEY(AltF10, 0x7100)
LX_KEY(AltF11, 0x8B00)
LX_KEY(AltF12, 0x8C00)

// Cursor block, plain and with Ctrl.
LX_KEY(KHome, 0x4700)
LX_KEY(KUp, 0x4800)
LX_KEY(KPgUp, 0x4900)
LX_KEY(KLeft, 0x4B00)
LX_KEY(KRight, 0x4D00)
LX_KEY(KEnd, 0x4F00)
LX_KEY(KDn, 0x5000)
LX_KEY(KPgdn, 0x5100)
LX_KEY(KIns, 0x5200)
LX_KEY(KDel, 0x5300)
LX_KEY(CtrlLeft, 0x7300)
LX_KEY(CtrlRight, 0x7400)
LX_KEY(CtrlEnd, 0x7500)
LX_KEY(CtrlPgDn, 0x7600)
LX_KEY(CtrlHome, 0x7700)
LX_KEY(CtrlPgUp, 0x8400)
LX_KEY(CtrlUp, 0x8D00)
LX_KEY(CtrlDn, 0x9100)

// Editing keys.
LX_KEY(KRet, 0x1C0D)
LX_KEY(CtrlRet, 0x1C0A)
LX_KEY(AltRet, 0x1CF0)
LX_KEY(ExtKRet, 0xE00D)  // Enter on the numeric pad; the reader delivers it as KRet.
LX_KEY(KESC, 0x011B)
LX_KEY(AltESC, 0x01F0)
LX_KEY(KTAB, 0x0F09)
LX_KEY(ShiftTAB, 0x0F00)
LX_KEY(CtrlTAB, 0x9400)
LX_KEY(AltTAB, 0xA500)
LX_KEY(BckSp, 0x0E08)
LX_KEY(CtrlBS, 0x0E7F)
LX_KEY(KSpace, 0x3920)
LX_KEY(CtrlMinus, 0x351F)
LX_KEY(CtrlQM, 0x0C1F)

// Insert/delete combinations: codes of their own, not BIOS codes, and without texts.
inline constexpr Word CtrlIns = 0x0400;
inline constexpr Word ShiftIns = 0x0500;
inline constexpr Word ShiftAltEnd = 0x0600;

// Letters: Alt_x / scx scan codes (Alt_ follows the US key positions, sc the German
// ones, which differ for Y and Z), cscx texts, Ctrl+letter and Alt+letter codes.
#define LX_LETTER(l, altScan, deScan)                                            \
  inline constexpr Word Alt_##l = (altScan);                                     \
  inline constexpr Word sc##l = (deScan);                                        \
  inline constexpr std::string_view csc##l{detail::kScanTextBytes<(deScan)>, 2}; \
  LX_KEY(Ctrl##l, static_cast<Word>(((deScan) << 8) | (#l[0] - 0x40)))           \
  LX_KEY(Alt##l, static_cast<Word>((altScan) << 8))

LX_LETTER(A, 0x1E, 0x1E)
LX_LETTER(B, 0x30, 0x30)
LX_LETTER(C, 0x2E, 0x2E)
LX_LETTER(D, 0x20, 0x20)
LX_LETTER(E, 0x12, 0x12)
LX_LETTER(F, 0x21, 0x21)
LX_LETTER(G, 0x22, 0x22)
LX_LETTER(H, 0x23, 0x23)
LX_LETTER(I, 0x17, 0x17)
LX_LETTER(J, 0x24, 0x24)
LX_LETTER(K, 0x25, 0x25)
LX_LETTER(L, 0x26, 0x26)
LX_LETTER(M, 0x32, 0x32)
LX_LETTER(N, 0x31, 0x31)
LX_LETTER(O, 0x18, 0x18)
LX_LETTER(P, 0x19, 0x19)
LX_LETTER(Q, 0x10, 0x10)
LX_LETTER(R, 0x13, 0x13)
LX_LETTER(S, 0x1F, 0x1F)
LX_LETTER(T, 0x14, 0x14)
LX_LETTER(U, 0x16, 0x16)
LX_LETTER(V, 0x2F, 0x2F)
LX_LETTER(W, 0x11, 0x11)
LX_LETTER(X, 0x2D, 0x2D)
LX_LETTER(Y, 0x15, 0x2C)
LX_LETTER(Z, 0x2C, 0x15)

// Shift + letter (only these seven exist).
LX_KEY(ShiftA, 0x1E41)
LX_KEY(ShiftB, 0x3042)
LX_KEY(ShiftC, 0x2E43)
LX_KEY(ShiftD, 0x2044)
LX_KEY(ShiftK, 0x254B)
LX_KEY(ShiftV, 0x2F56)
LX_KEY(ShiftY, 0x1559)

// Alt + digit.
LX_KEY(Alt1, 0x7800)
LX_KEY(Alt2, 0x7900)
LX_KEY(Alt3, 0x7A00)
LX_KEY(Alt4, 0x7B00)
LX_KEY(Alt5, 0x7C00)
LX_KEY(Alt0, 0x8100)
LX_KEY(AltQM, 0x8200)

#undef LX_LETTER
#undef LX_KEY

// Scan codes (high byte alone).
inline constexpr Word Alt_1 = 0x78, Alt_2 = 0x79, Alt_3 = 0x7A, Alt_4 = 0x7B, Alt_5 = 0x7C,
                      Alt_6 = 0x7D, Alt_7 = 0x7E, Alt_8 = 0x7F, Alt_9 = 0x80, Alt_0 = 0x81,
                      Alt_QM = 0x82;
inline constexpr Word F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
                      F8 = 0x42, F9 = 0x43, F10 = 0x44;
inline constexpr Word SF1 = 0x54, SF2 = 0x55, SF3 = 0x56, SF4 = 0x57, SF5 = 0x58, SF6 = 0x59,
                      SF7 = 0x5A, SF8 = 0x5B, SF9 = 0x5C, SF10 = 0x5D;
inline constexpr Word CF1 = 0x5E, CF2 = 0x5F, CF3 = 0x60, CF4 = 0x61, CF5 = 0x62, CF6 = 0x63,
                      CF7 = 0x64, CF8 = 0x65, CF9 = 0x66, CF10 = 0x67;
inline constexpr Word AF1 = 0x68, AF2 = 0x69, AF3 = 0x6A, AF4 = 0x6B, AF5 = 0x6C, AF6 = 0x6D,
                      AF7 = 0x6E, AF8 = 0x6F, AF9 = 0x70, AF10 = 0x71;
inline constexpr Word Home = 0x47, CurUp = 0x48, PgUp = 0x49, CurLeft = 0x4B, CurRight = 0x4D,
                      EndKey = 0x4F, CurDn = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
inline constexpr Word CCurLeft = 0x73, CCurRight = 0x74, CEnd = 0x75, CPgDn = 0x76, CHome = 0x77,
                      CPgUp = 0x84, CIns = 0xA5, CDel = 0xA6;
inline constexpr Word STab = 0x0F, CEinfg = 4, SEinfg = 5;

// Character codes.
inline constexpr Word Null = 0, BackSpace = 8, TAB = 9, CEnter = 10, Enter = 13, ESC = 27,
                      CBackSpace = 0x7F;

constexpr Byte scanOf(Word key) {
  return static_cast<Byte>(key >> 8);
}
constexpr Byte charOf(Word key) {
  return static_cast<Byte>(key & 0xFF);
}

// The menu text of any key code, as the cK constants carry it.
inline Str<3> KeyText(Word key) {
  const char bytes[3] = {'\x03', static_cast<char>(scanOf(key)), static_cast<char>(charOf(key))};
  return Str<3>(std::string_view(bytes, 3));
}

// Keyboard shift state, first and second BIOS byte.
inline constexpr Byte sb1_ShiftRechts = 0x01, sb1_ShiftLinks = 0x02, sb1_CtrlTaste = 0x04,
                      sb1_AltTaste = 0x08, sb1_Scrollock = 0x10, sb1_NumLock = 0x20,
                      sb1_CapsLock = 0x40, sb1_InsertTaste = 0x80;
inline constexpr Byte sb2_CtrlTaste = 0x01, sb2_AltTaste = 0x02, sb2_Request = 0x04,
                      sb2_PausenModus = 0x08, sb2_Break = 0x10, sb2_Num = 0x20, sb2_Caps = 0x40,
                      sb2_Insert = 0x80;

// Event kinds (bit flags of EventRec::kind()).
inline constexpr Word evNothing = 0, evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004,
                      evMouseAuto = 0x0008, evMouse = 0x000F, evKeyDown = 0x0010,
                      evKeyboard = 0x0010, evCommand = 0x0100, evBroadcast = 0x0200,
                      evMessage = 0xFF00;

// The 8-byte event record: Kind at offset 0, then either the mouse state (ButtonState,
// DoubleClick, PosX, PosY), or the key code, or the command number and a 32-bit Info.
// Info is a 32-bit datum, not a host pointer; a pointer travels as a handle of the
// EventInfo table below (setInfoPtr / infoPtr).
class EventRec {
 public:
  static constexpr size_t kSize = 8;

  static EventRec keyDown(Word key) {
    EventRec e;
    e.setKind(evKeyDown);
    e.setKey(key);
    return e;
  }
  static EventRec message(Word kind, Word command, uint32_t info = 0) {
    EventRec e;
    e.setKind(kind);
    e.setCommand(command);
    e.setInfo(info);
    return e;
  }
  static EventRec mouse(Word kind, Byte buttons, bool doubleClick, int16_t x, int16_t y) {
    EventRec e;
    e.setKind(kind);
    e.setButtonState(buttons);
    e.setDoubleClick(doubleClick ? 1 : 0);
    e.setPosX(x);
    e.setPosY(y);
    return e;
  }

  Word kind() const { return get<Word>(0); }
  void setKind(Word v) { put(0, v); }
  void clear() { setKind(evNothing); }
  // evKeyDown
  Word key() const { return get<Word>(2); }
  void setKey(Word v) { put(2, v); }
  // evCommand / evBroadcast
  Word command() const { return get<Word>(2); }
  void setCommand(Word v) { put(2, v); }
  uint32_t info() const { return get<uint32_t>(4); }
  void setInfo(uint32_t v) { put(4, v); }
  inline void* infoPtr() const;
  inline void setInfoPtr(void* p);
  // Mouse events
  Byte buttonState() const { return bytes_[2]; }
  void setButtonState(Byte v) { bytes_[2] = v; }
  Byte doubleClick() const { return bytes_[3]; }
  void setDoubleClick(Byte v) { bytes_[3] = v; }
  int16_t posX() const { return get<int16_t>(4); }
  void setPosX(int16_t v) { put(4, v); }
  int16_t posY() const { return get<int16_t>(6); }
  void setPosY(int16_t v) { put(6, v); }

  const std::array<Byte, kSize>& bytes() const { return bytes_; }

 private:
  template <typename T>
  T get(size_t at) const {
    T v;
    std::memcpy(&v, bytes_.data() + at, sizeof v);
    return v;
  }
  template <typename T>
  void put(size_t at, T v) {
    std::memcpy(bytes_.data() + at, &v, sizeof v);
  }
  std::array<Byte, kSize> bytes_{};
};
static_assert(sizeof(EventRec) == 8);

// Turns host pointers into 32-bit Info handles and back. 0 is nil. A handle names one of
// kSlots recent registrations; once its slot is reused the handle reads as nil, never as
// another pointer. Single-threaded like the programs.
class EventInfo {
 public:
  static constexpr uint32_t kSlots = 256;

  static uint32_t handleOf(void* p) {
    if (p == nullptr) return 0;
    State& s = state();
    for (uint32_t i = 0; i < kSlots; ++i)
      if (s.ptr[i] == p && s.seq[i] != 0) return s.seq[i] * kSlots + i;
    uint32_t slot = s.next++ % kSlots;
    if (++s.counter > 0xFFFFFFu) s.counter = 1;
    s.seq[slot] = s.counter;
    s.ptr[slot] = p;
    return s.seq[slot] * kSlots + slot;
  }
  static void* pointerOf(uint32_t handle) {
    if (handle == 0) return nullptr;
    State& s = state();
    uint32_t slot = handle % kSlots;
    return s.seq[slot] == handle / kSlots ? s.ptr[slot] : nullptr;
  }

 private:
  struct State {
    std::array<void*, kSlots> ptr{};
    std::array<uint32_t, kSlots> seq{};  // 24-bit sequence of the slot's registration
    uint32_t next = 0;
    uint32_t counter = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
};

void* EventRec::infoPtr() const {
  return EventInfo::pointerOf(info());
}
void EventRec::setInfoPtr(void* p) {
  setInfo(EventInfo::handleOf(p));
}

// Packed DOS time and date masks.
inline constexpr Word SekundenBits = 0x001F, MinutenBits = 0x07E0, StundenBits = 0xF800;
inline constexpr Word TagesBits = 0x001F, MonatsBits = 0x01E0, JahresBits = 0xFE00;

// Date format flags of DateToStr.
inline constexpr Word dt_DayOfWeek = 1, dt_Year = 2, dt_LongDay = 4;

// Enumerations, one byte each, values from 0 in the order given.
enum class StatusType : uint8_t { Ok, Escape, Neu, none, Sonst };
enum class SetMarkeType : uint8_t { MFalse, MTrue, MSwap, MNoChange };
enum class TWochenTag : uint8_t { wtMo, wtDi, wtMi, wtDo, wtFr, wtSa, wtSo };
enum class CompareType : uint8_t { Less, Equal, Greater };
enum class FileArtType : uint8_t { Oeffnen, RW, Schliessen };
enum class GrafikKartenType : uint8_t { GMono, GCGA, GEGA, GVGA };
enum class TMemArea : uint8_t { aOpti, aDisk, aEMS, aXMS };
enum class TVarArt : uint8_t {
  vByte,
  vBoolean,
  vChar,
  vWord,
  vInteger,
  vLongInt,
  vPointer,
  vReal,
  vString,
  vSendTo,
  vGUList,
  vUList,
  vUnknown,
  v0Array,
  v1Array
};

// NetWare date and time; Year counts from 1900.
struct NovDateType {
  Byte Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, WeekDay = 0, Filler = 0;
};

// DOS date/time stamp: L as a whole, the low word the packed time (Zeit/Time), the high
// word the packed date (Datum/Date).
struct TDaTi {
  uint32_t L = 0;

  constexpr Word zeit() const { return static_cast<Word>(L & 0xFFFF); }
  constexpr Word datum() const { return static_cast<Word>(L >> 16); }
  constexpr Word time() const { return zeit(); }
  constexpr Word date() const { return datum(); }
  constexpr void setZeit(Word t) { L = (L & 0xFFFF0000u) | t; }
  constexpr void setDatum(Word d) { L = (L & 0x0000FFFFu) | (static_cast<uint32_t>(d) << 16); }
  constexpr void setTime(Word t) { setZeit(t); }
  constexpr void setDate(Word d) { setDatum(d); }
};
using DaTiType = TDaTi;

// One cell of the text screen, one row, the 80 x 25 screen.
struct ScreenCharTyp {
  Byte Zeichen = ' ';
  Byte Farbe = 0;
};
using ScreenZeile = std::array<ScreenCharTyp, 80>;
using TScreen = std::array<ScreenZeile, 25>;

// Screen attribute set: StrLen (5 in the toolkit's own sets) followed by the five
// attributes; S() reads the same six bytes as a string of attributes.
using TExtColStr = Str<5>;
struct TExtColors {
  Byte StrLen = 5;
  Byte WinHead = 0;
  Byte Window = 0;
  Byte AuswFarbe = 0;
  Byte Hell = 0;
  Byte HellWin = 0;

  TExtColStr S() const {
    const char bytes[5] = {static_cast<char>(WinHead), static_cast<char>(Window),
                           static_cast<char>(AuswFarbe), static_cast<char>(Hell),
                           static_cast<char>(HellWin)};
    return TExtColStr(std::string_view(bytes, StrLen < 5 ? StrLen : 5));
  }
  void setS(const TExtColStr& s) {
    StrLen = static_cast<Byte>(s.size());
    WinHead = static_cast<Byte>(s[0]);
    Window = static_cast<Byte>(s[1]);
    AuswFarbe = static_cast<Byte>(s[2]);
    Hell = static_cast<Byte>(s[3]);
    HellWin = static_cast<Byte>(s[4]);
  }
};
using PExtColors = TExtColors*;

// A value whose kind a separate TVarArt tells; members overlay each other. mReal is the
// 6-byte real as stored.
union TMultiRec {
  Byte mByte;
  bool mBoolean;
  char mChar;
  Word mWord;
  Integer mInteger;
  LongInt mLongInt;
  void* mPointer;
  std::array<Byte, 6> mReal;
  String mString;
  void* mSendTo;
  void* mGUList;
  void* mUList;
  std::array<Byte, 256> m0Array{};
  std::array<Byte, 256> m1Array;
};

// Bit constants for flag words.
inline constexpr uint32_t Bit00 = 1u << 0, Bit01 = 1u << 1, Bit02 = 1u << 2, Bit03 = 1u << 3,
                          Bit04 = 1u << 4, Bit05 = 1u << 5, Bit06 = 1u << 6, Bit07 = 1u << 7,
                          Bit08 = 1u << 8, Bit09 = 1u << 9, Bit10 = 1u << 10, Bit11 = 1u << 11,
                          Bit12 = 1u << 12, Bit13 = 1u << 13, Bit14 = 1u << 14, Bit15 = 1u << 15,
                          Bit16 = 1u << 16, Bit17 = 1u << 17, Bit18 = 1u << 18, Bit19 = 1u << 19,
                          Bit20 = 1u << 20, Bit21 = 1u << 21, Bit22 = 1u << 22, Bit23 = 1u << 23,
                          Bit24 = 1u << 24, Bit25 = 1u << 25;

// Layout and value checks.
static_assert(sizeof(NovDateType) == 8 && sizeof(TDaTi) == 4 && sizeof(ScreenCharTyp) == 2);
static_assert(sizeof(TScreen) == 4000 && sizeof(ScreenZeile) == 160);
static_assert(sizeof(TExtColors) == 6 && sizeof(TExtColStr) == 6);
static_assert(sizeof(TMultiRec) == 256);
static_assert(sizeof(StatusType) == 1 && sizeof(TVarArt) == 1);
static_assert(static_cast<int>(TVarArt::v1Array) == 14 && static_cast<int>(StatusType::Sonst) == 4);
static_assert(static_cast<int>(TWochenTag::wtSo) == 6 && static_cast<int>(TMemArea::aXMS) == 3);
static_assert(KF10 == 0x4400 && KF12 == 0x8600 && ShiftF10 == 0x5D00 && CtrlF10 == 0x6700);
static_assert(AltF10 == 0x7100 && AltF12 == 0x8C00);
static_assert(CtrlA == 0x1E01 && CtrlY == 0x2C19 && CtrlZ == 0x151A);
static_assert(AltA == 0x1E00 && AltY == 0x1500 && AltZ == 0x2C00);
static_assert(scY == 0x2C && scZ == 0x15 && Alt_Y == 0x15 && Alt_Z == 0x2C);
static_assert(cKF10 == std::string_view("\x03\x44\x00", 3));
static_assert(cCtrlY == std::string_view("\x03\x2C\x19", 3));
static_assert(cscA == std::string_view("\x03\x1E", 2) && cscZ == std::string_view("\x03\x15", 2));
static_assert(Bit25 == 0x2000000u);

}  // namespace lx
