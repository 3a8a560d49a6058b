// The phone book selection list "NUMMERNBUCH": "(Persönlich)" with the user's own book
// (request 80), then the shared books in the server's order (request 50), and a form
// field bound to a 32-bit book id that shows the book's name (request 82).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace lx::sending {

inline constexpr size_t kBookNameMax = 47;
inline constexpr int kBookListWidth = 40;

struct BookItem {
  std::string name;  // at most 47 characters
  uint32_t id = 0;
};

// The personal book first, then every shared book the server enumerates.
std::vector<BookItem> ReadBookList();
// The 1-based position of the first item with `id`; 1 when none has it.
int BookPosition(const std::vector<BookItem>& books, uint32_t id);
// Runs the list with the cursor on `id`; Enter stores the chosen item's id in `id` and
// answers true, Esc leaves it and answers false.
bool ChoosePhoneBook(uint32_t& id);
// The name of book `id` (request 82); "" when the server answers the single 02h of a
// missing book.
std::string PhoneBookName(uint32_t id);

// The chooser field: shows the bound book's name; Enter or a click opens the list. A book
// the server does not know shows nothing and the id becomes 0 (before the form takes its
// copy, so this alone does not count as a change).
class TPhoneBookField : public TVisual {
 public:
  TPhoneBookField(void* id, int width);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void OnCommand(EventRec& ev) override;
  void Paint() override;

  uint32_t Id() const;
  const std::string& Name() const { return name_; }
  void OpenList();

 private:
  void SetId(uint32_t id);
  void Resolve();
  void* id_;
  std::string name_;
};

// A chooser field `width` columns wide bound to the 32-bit value at `id` (any alignment),
// attached to the current form with the choice mark; nil without a current form.
TFieldRec* NewPhoneBookField(void* id, int width);

}  // namespace lx::sending
