/*
 * Turns the words of a command line into catalogue requests and prints the replies. Each command
 * checks its words first and reports a mistake through usageError, on the error output and with
 * exit code 1, while results go through print to the standard output. Names and numbers are held
 * in CP437: arguments are converted on the way in and print converts on the way out. Adding and
 * deleting are judged by the book's entry count before and after, an entry read by whether its
 * owner was filled in.
 */
#include "frontend/lxfax/commands.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "frontend/api/catalogue.h"
#include "frontend/lxfax/list_lines.h"
#include "shared/cp437.h"

namespace lx::lxfax {
namespace {

using namespace api;
using namespace lx::literals;

void print(const std::string& cp437) {
  std::printf("%s\n", cp437ToUtf8(cp437).c_str());
}

int usageError(const std::string& text) {
  std::fprintf(stderr, "lxfax: %s\n", text.c_str());
  return 1;
}

// Takes the whole word or nothing: "12x" fails because stoull stops before the end, an empty word
// because stoull throws. "-1" wraps to a huge value and fails the 32-bit limit.
std::optional<uint32_t> parseNumber(const std::string& text, int base = 10) {
  try {
    size_t used = 0;
    unsigned long long value = std::stoull(text, &used, base);
    if (used != text.size() || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<uint16_t> kindOf(const std::string& word) {
  if (word == "jobs") return kJobList;
  if (word == "sent") return kSendJournal;
  if (word == "received") return kReceiveJournal;
  return std::nullopt;
}

// "--name value" options after the positional words.
std::optional<std::string> option(const Words& words, const std::string& name) {
  // The first occurrence counts. The bound i + 1 leaves out a name in the last place, so "list
  // --book" without a value is treated as if the option were not given.
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == name) return words[i + 1];
  return std::nullopt;
}

std::string bookLine(uint16_t index, const PhoneBookEntry& e) {
  char text[96];
  // snprintf cuts the line to the buffer; the widths are minimums, so a long name moves the number
  // to the right.
  std::snprintf(text, sizeof text, "%4u  %-30s %-20s", index, e.name().c_str(), e.number().c_str());
  return text;
}

}  // namespace

int whoami(const Session& session) {
  print(session.userName + " " + UserIdText(session.userId));
  return 0;
}

int rights() {
  // The whole word is printed as a number, followed by names for just the two bits tested here.
  uint16_t word = GetUserRights();
  std::string text = std::to_string(word);
  if (word & kRightDistribute) text += " Verteilen";
  if (word & kRightConsole) text += " Konsole";
  print(text);
  return 0;
}

int phonebook(const Session& session, const Words& words) {
  if (words.empty()) return usageError("phonebook needs list, show, add or delete");
  // The personal book has the user's own id; --book replaces it with another, read as hexadecimal.
  uint32_t book = session.userId;
  if (auto b = option(words, "--book")) {
    auto id = parseNumber(*b, 16);
    if (!id) return usageError("--book takes a hexadecimal book id");
    book = *id;
  }
  const std::string& what = words[0];
  if (what == "list") {
    uint16_t count = CountPhoneBookEntries(book);
    for (uint16_t i = 0; i < count; ++i) {
      PhoneBookEntry e;
      ReadPhoneBookEntry(book, i, e);
      print(bookLine(i, e));
    }
    return 0;
  }
  if (what == "show" && words.size() >= 2) {
    auto index = parseNumber(words[1]);
    // The check on the full 32-bit number comes before the cast to 16 bits, where 65536 would turn
    // into entry 0.
    if (!index || *index >= CountPhoneBookEntries(book)) return usageError("no such entry");
    PhoneBookEntry e;
    ReadPhoneBookEntry(book, static_cast<uint16_t>(*index), e);
    print("Name:   " + e.name());
    print("Nummer: " + e.number());
    return 0;
  }
  if (what == "add" && words.size() >= 3) {
    PhoneBookEntry e;
    e.setName(utf8ToCp437(words[1]));
    e.setNumber(utf8ToCp437(words[2]));
    // The count is taken before the request because success is read from it: with 7 entries
    // before, only 8 afterwards counts as added.
    uint16_t before = CountPhoneBookEntries(book);
    uint16_t index = AddPhoneBookEntry(book, e);
    if (CountPhoneBookEntries(book) != before + 1) return usageError("the entry was not added");
    print(bookLine(index, e));
    return 0;
  }
  if (what == "delete" && words.size() >= 2) {
    // Only the name is set in the key; an unchanged count afterwards means that no entry matched.
    PhoneBookEntry key;
    key.setName(utf8ToCp437(words[1]));
    uint16_t before = CountPhoneBookEntries(book);
    DeletePhoneBookEntry(book, key);
    if (CountPhoneBookEntries(book) == before) return usageError("no entry of that name");
    return 0;
  }
  return usageError("phonebook list | show INDEX | add NAME NUMBER | delete NAME [--book ID]");
}

int journal(const Words& words) {
  std::optional<uint16_t> kind = words.empty() ? std::nullopt : kindOf(words[0]);
  if (!kind) return usageError("journal needs jobs, sent or received");
  // Without options faulty and correct entries are both listed, and a maximum of 0 means no limit.
  uint32_t filter = kFilterFaulty | kFilterCorrect, maximum = 0;
  if (auto f = option(words, "--filter")) {
    auto v = parseNumber(*f);
    // The filter is passed on as 16 bits, so a larger number is refused here and not silently cut.
    if (!v || *v > 0xFFFF) return usageError("--filter takes the filter bits (1 2 4 8 16)");
    filter = *v;
  }
  if (auto m = option(words, "--max")) {
    auto v = parseNumber(*m);
    if (!v) return usageError("--max takes a number");
    maximum = *v;
  }
  std::vector<uint16_t> collected;
  // Starts at 0 and is handed to each ReadEntryNumbers call; nothing in this function moves it.
  uint32_t cursor = 0;
  std::array<uint16_t, kDataMax / 2> numbers{};
  for (bool more = true; more;) {
    EntryNumbersReply reply =
        ReadEntryNumbers(*kind, static_cast<uint16_t>(filter), cursor, numbers);
    // Read as signed, so a total of FFFFFFFFh is -1 and ends the loop just as 0 does.
    if (static_cast<int32_t>(reply.total) <= 0) break;
    more = reply.count != 0;
    // The second condition keeps the loop inside the buffer even if the reply's count is larger
    // than it.
    for (uint16_t i = 0; i < reply.count && i < numbers.size() && more; ++i) {
      // FFFFh marks a slot without an entry; it is passed over and does not count towards the
      // maximum.
      if (numbers[i] == 0xFFFF) continue;
      collected.push_back(numbers[i]);
      // `more` controls both loops, so reaching the maximum ends the current block and asks for no
      // further one.
      if (maximum && collected.size() >= maximum) more = false;
    }
  }
  // The lines are read only after all numbers are collected, so no line request falls between two
  // blocks of the enumeration.
  for (uint16_t number : collected) {
    JournalListRecord line;
    ReadListLine(*kind, number, line);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%5u  ", number);
    print(prefix + journalLineText(*kind, line));
  }
  return 0;
}

int entry(const Words& words) {
  if (words.size() < 3 || words[0] != "show")
    return usageError("entry show jobs|sent|received NUMBER");
  auto kind = kindOf(words[1]);
  auto number = parseNumber(words[2]);
  if (!kind || !number) return usageError("entry show jobs|sent|received NUMBER");
  JournalEntry e;
  // Set beforehand as a marker: if the owner is still kNoObject after the read, there is no such
  // entry.
  e.setOwner(kNoObject);
  ReadEntryRecord(*kind, *number, e);
  if (e.owner() == kNoObject) return usageError("no such entry");
  char text[160];
  auto line = [&](std::string_view label, const std::string& value) {
    print(std::string(label) + value);
  };
  line("Nummer:       ", e.number());
  line("CSID:         ", e.csid());
  line("Referenz:     ", e.reference());
  line("Seiten:       ", std::to_string(e.pages()));
  line("Besitzer:     ", GetPhoneBookName(e.owner()));
  line("Leitung:      ", std::to_string(e.line()));
  // Minutes and seconds: 125 gives "2:05".
  std::snprintf(text, sizeof text, "%u:%02u", e.duration() / 60, e.duration() % 60);
  line("Dauer:        ", text);
  // Two decimal places without floating point: 1205 gives "12.05".
  std::snprintf(text, sizeof text, "%u.%02u", e.charges() / 100, e.charges() % 100);
  line("Gebühren:     "_cp, text);
  line("Baudrate:     ", std::to_string(e.baudRate()));
  line("Versuche:     ", std::to_string(e.attempts()));
  // The error number appears twice, decimal and then as four hexadecimal digits.
  std::snprintf(text, sizeof text, "%u/%u (%04X)", e.errorClass(), e.errorNumber(),
                e.errorNumber());
  line("Fehlernummer: ", text);
  line("Dateiname:    ", DisplayFileName(55, e.faxFile().substr(0, 80)));
  return 0;
}

}  // namespace lx::lxfax
