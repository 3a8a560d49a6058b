/*
 * Offers the phone books in a modal list and binds the choice to a 32-bit id in the caller's
 * memory. ReadBookList collects the books, BookPosition finds the cursor's place and
 * ChoosePhoneBook runs the list. The field keeps only the address of the id and a copy of the
 * book's name, so each change of the id through OpenList is followed by Resolve, which fetches the
 * name again. List positions count from 1, vector indexes from 0.
 */
#include "frontend/sending/phone_book_select.h"

#include <cstring>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "shared/cp437.h"
#include "shared/strings.h"
#include "toolkit/commands.h"
#include "toolkit/entry_list.h"

namespace lx::sending {

using namespace lx::literals;

namespace {

constexpr std::string_view kPersonalBook = "(Persönlich)"_cp;
constexpr std::string_view kListTitle = "NUMMERNBUCH";
constexpr char kMissingBook = '\x02';
constexpr size_t kInitialBooks = 20;
constexpr int kMaxListRows = 12;

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Keeps a reference to the books and a pointer to the chosen position, so both must outlive the
// list, as the locals of ChoosePhoneBook do.
class BookList : public TEntryList {
 public:
  BookList(const std::vector<BookItem>& books, int* chosen)
      : TEntryList(kBookListWidth, Rows(books), 0, chosen), books_(books) {
    SetTitle(kListTitle);
  }
  int EntryCount() override { return static_cast<int>(books_.size()); }
  void EntryText(int i, String& s) override { s = books_[static_cast<size_t>(i - 1)].name; }

 private:
  static int Rows(const std::vector<BookItem>& books) {
    int n = static_cast<int>(books.size());
    // One to twelve entry rows plus two: 0 books give 3, 5 give 7 and 30 give 14.
    return (n < 1 ? 1 : n > kMaxListRows ? kMaxListRows : n) + 2;
  }
  const std::vector<BookItem>& books_;
};

}  // namespace

std::vector<BookItem> ReadBookList() {
  std::vector<BookItem> books;
  books.reserve(kInitialBooks);
  // Comes first so that position 1, which BookPosition answers for an unknown id, is the user's
  // own book.
  books.push_back({std::string(kPersonalBook), api::GetUserId()});
  api::ScanRecord scan;
  // The record is request and reply at once: the object id in it says where the enumeration
  // stands, and kNoObject starts it.
  scan.clear();
  scan.setObjectId(api::kNoObject);
  // A server that repeats a book or never ends the enumeration stops the list at the
  // entry list's limit instead of hanging the front end.
  while (books.size() < static_cast<size_t>(kMaxEntries)) {
    uint32_t previous = scan.objectId();
    api::NextPhoneBook(scan);
    // An id that did not change means no progress, so it ends the list like the end flag does.
    if (scan.endFlag() != 0 || scan.objectId() == previous) break;
    books.push_back({Cut(scan.name(), kBookNameMax), scan.objectId()});
  }
  return books;
}

int BookPosition(const std::vector<BookItem>& books, uint32_t id) {
  for (size_t i = 0; i < books.size(); ++i)
    if (books[i].id == id) return static_cast<int>(i + 1);
  return 1;
}

bool ChoosePhoneBook(uint32_t& id) {
  std::vector<BookItem> books = ReadBookList();
  int chosen = BookPosition(books, id);
  BookList list(books, &chosen);
  list.Open();
  if (list.RunModal() == cmCancel) return false;
  // Checked before `chosen` is used as an index, since position 0 would reach in front of the
  // vector.
  if (chosen < 1 || chosen > static_cast<int>(books.size())) return false;
  id = books[static_cast<size_t>(chosen - 1)].id;
  return true;
}

std::string PhoneBookName(uint32_t id) {
  std::string name = api::GetPhoneBookName(id);
  return name == std::string(1, kMissingBook) ? std::string() : name;
}

// The width is at least 1. Resolve already runs here, so an unknown id is 0 before
// NewPhoneBookField attaches the field to the form.
TPhoneBookField::TPhoneBookField(void* id, int width)
    : TVisual(TRect{0, 0, std::max(width, 1), 1}), id_(id) {
  OptionBits |= voSelectable;
  Resolve();
}

// Copied bytewise because the address may have any alignment; SetId does the same.
uint32_t TPhoneBookField::Id() const {
  uint32_t v;
  std::memcpy(&v, id_, sizeof v);
  return v;
}

void TPhoneBookField::SetId(uint32_t id) {
  std::memcpy(id_, &id, sizeof id);
}

void TPhoneBookField::Resolve() {
  // Only a session can name a book; without one the id stays as it is, unnamed.
  if (!api::connection().ipx) {
    name_.clear();
    return;
  }
  name_ = PhoneBookName(Id());
  // An empty name stands for an unknown book, and the bound value itself is then set to 0.
  if (name_.empty()) SetId(0);
  MarkRepaint();
}

void TPhoneBookField::OpenList() {
  // The list works on a copy, so the bound id stays as it was after a cancel.
  uint32_t id = Id();
  if (!ChoosePhoneBook(id)) return;
  SetId(id);
  Resolve();
}

void TPhoneBookField::OnKey(EventRec& ev) {
  if (ev.key() != KRet) return;
  // Marked before OpenList, which returns only when the modal list has closed.
  MarkHandled(ev);
  OpenList();
}

void TPhoneBookField::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  MarkHandled(ev);
  OpenList();
}

void TPhoneBookField::OnCommand(EventRec& ev) {
  if (ev.command() == cmAttachField) {
    // The event carries the field's record; the flag is set only if there is one.
    if (auto* rec = static_cast<TFieldRec*>(ev.infoPtr())) rec->RecFlags |= rf_ChoiceMark;
    MarkHandled(ev);
    return;
  }
  TVisual::OnCommand(ev);
}

void TPhoneBookField::Paint() {
  Byte attr = HasState(vsFocused) ? SelectAttr : NormalAttr;
  // With equal colours for both states the focus could not be seen, so the normal colour is
  // inverted: 07h becomes 70h. The mask 77h leaves out the two intensity bits.
  if (attr == NormalAttr && HasState(vsFocused)) attr = static_cast<Byte>(~NormalAttr & 0x77);
  WriteText(0, 0, attr, Pad(name_, static_cast<size_t>(Width)));
}

TFieldRec* NewPhoneBookField(void* id, int width) {
  TFormWin* form = CurrentForm();
  if (!form) return nullptr;
  // The variable type stands in the top four bits and the width in the low eight; a width of 20
  // gives 14h there.
  Word format = static_cast<Word>((static_cast<Word>(TVarArt::vLongInt) << 12) | (width & 0xFF));
  // Form and field get the same address, so both work on one value of four bytes.
  return form->Attach(new TPhoneBookField(id, width), format, id, sizeof(uint32_t));
}

}  // namespace lx::sending
