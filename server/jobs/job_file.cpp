/*
 * Turns the bytes of a job file into a JobFile or into the first error with a German message for
 * the user. Parser::parse() walks the lines: header lines framed in @@ go through header(), which
 * checks keyword and order, to value(), which checks and stores the value; the first other line
 * starts the body. Rules that need the whole file, such as having a recipient and either text or
 * an image, are checked at the end. Nothing here touches the disk: names are checked for their
 * form only, by plainFileName(), which the engine calls again with the real directory.
 */
#include "server/jobs/job_file.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "shared/cp437.h"

namespace lx::jobs {
namespace {

using namespace lx::literals;

// Header keywords in the order they must appear; a rank may repeat only where noted.
enum Rank : int { kRecipients, kRef, kRedial, kSchedule, kNotify, kAttach, kCover, kImage };

struct Keyword {
  std::string_view text;  // with its trailing blank where it takes a value
  Rank rank;
};

// The trailing blank keeps "NUMMER " from matching a NUMMERNLISTE line. A keyword without one,
// OPTIMIERT, takes no value and must fill the whole header line.
constexpr std::array kKeywords = {
    Keyword{"NUMMERNLISTE ", kRecipients},
    Keyword{"NUMMER ", kRecipients},
    Keyword{"RND ", kRecipients},
    Keyword{"REF ", kRef},
    Keyword{"WIEDERHOLUNG ", kRedial},
    Keyword{"OPTIMIERT", kSchedule},
    Keyword{"TERMIN ", kSchedule},
    Keyword{"MELDUNG ", kNotify},
    Keyword{"ANLAGE ", kAttach},
    Keyword{"CVP ", kCover},
    Keyword{"IMAGE ", kImage},
};

std::string trimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string lineText(size_t line) {
  return std::to_string(line);
}

// Bytes a text file of this kind never holds (tab and form feed are kept).
bool isBinary(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\f') || c == 0x7F;
}

// Used for one file: run() moves the job and the result out. It holds only a view of the bytes, so
// these must outlive it; the job itself gets copies.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : rest_(bytes) {}
  JobParse run();

 private:
  bool parse();
  bool nextLine(std::string_view& line);
  bool fail(JobError error, std::string message) {
    // The first error stays, since it names the spot where the file went wrong.
    if (result_.error == JobError::None) {
      result_.error = error;
      result_.message = std::move(message);
    }
    return false;
  }
  bool header(std::string_view content);
  bool value(const Keyword& keyword, std::string_view value);
  bool sendTime(std::string_view value);
  bool recipientCount();

  std::string_view rest_;
  size_t lineNumber_ = 0;
  JobFile job_;
  JobParse result_;
  int lastRank_ = -1;
  std::string_view lastKeyword_;
};

// Hands out the line without its line feed and one carriage return before it, so DOS and Unix
// files read alike. A carriage return elsewhere in the line remains and is later refused as
// binary. The last line needs no line feed.
bool Parser::nextLine(std::string_view& line) {
  if (rest_.empty()) return false;
  size_t end = rest_.find('\n');
  line = rest_.substr(0, end);
  rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++lineNumber_;
  return true;
}

bool Parser::recipientCount() {
  if (job_.recipients.size() <= kRecipientsMax) return true;
  return fail(JobError::TooManyRecipients, std::string("Zu viele Empfänger (höchstens "_cp) +
                                               std::to_string(kRecipientsMax) + ")");
}

// Reads a local time of the form DD.MM.YY HH:MM, exactly 14 characters, such as "24.12.95 08:30".
bool Parser::sendTime(std::string_view v) {
  auto two = [&](size_t at, int& out) {
    if (!std::isdigit(static_cast<unsigned char>(v[at])) ||
        !std::isdigit(static_cast<unsigned char>(v[at + 1])))
      return false;
    out = (v[at] - '0') * 10 + (v[at + 1] - '0');
    return true;
  };
  SendTime t;
  int year = 0;
  // The length comes first in the chain: two() indexes the text without checking bounds.
  bool ok = v.size() == 14 && v[2] == '.' && v[5] == '.' && v[8] == ' ' && v[11] == ':' &&
            two(0, t.day) && two(3, t.month) && two(6, year) && two(9, t.hour) && two(12, t.minute);
  // Two-digit years from 80 on belong to the 1900s, the rest to the 2000s: 95 gives 1995 and 05
  // gives 2005.
  t.year = year >= 80 ? 1900 + year : 2000 + year;
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month is checked before it serves as an index. February stands in the table with 29 days
  // and loses one outside leap years, so 29.02.00 is valid and 29.02.01 is not.
  ok = ok && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
       t.day <= kDays[static_cast<size_t>(t.month - 1)] - (t.month == 2 && !leap) && t.hour < 24 &&
       t.minute < 60;
  if (!ok) return fail(JobError::BadTime, "Falscher Sendetermin: " + std::string(v));
  job_.sendTime = t;
  return true;
}

// Stores the value of a keyword that header() has already found to be in its right place. Since
// NUMMER cannot repeat, only NUMMERNLISTE has to check the number of recipients.
bool Parser::value(const Keyword& k, std::string_view v) {
  if (k.text == "NUMMERNLISTE ") {
    // The number fills a field of fixed width, padded with blanks, followed by \" |\" and the
    // name. The length check also protects both substr() calls; the name itself may be empty.
    if (v.size() < kListNumberWidth + 2 || v.substr(kListNumberWidth, 2) != " |")
      return fail(JobError::BadNumber,
                  "Zeile " + lineText(lineNumber_) + ": Nummernliste ohne Trennzeichen \"|\"");
    std::string number = trimRight(v.substr(0, kListNumberWidth));
    if (number.empty() || !isDialNumber(number))
      return fail(JobError::BadNumber, "Falsche Nummer: " + number);
    job_.recipients.push_back({number, std::string(v.substr(kListNumberWidth + 2))});
    return recipientCount();
  }
  if (k.text == "NUMMER ") {
    std::string number = trimRight(v);
    if (number.empty()) return fail(JobError::NoRecipient, "Keine Nummer angegeben");
    if (!isDialNumber(number)) return fail(JobError::BadNumber, "Falsche Nummer: " + number);
    job_.recipients.push_back({number, ""});
    return true;
  }
  if (k.text == "RND ") {
    if (plainFileName(v, "", "RND").empty())
      return fail(JobError::BadName, "Falscher Name der Rundsendeliste: " + std::string(v));
    job_.broadcastList = std::string(v);
    return true;
  }
  if (k.text == "REF ") {
    job_.reference = std::string(v);
    return true;
  }
  if (k.text == "WIEDERHOLUNG ") {
    // Only switching redialling off can be stated, by 0; leaving the line out keeps the default.
    if (v != "0")
      return fail(JobError::UnknownKeyword, "Unbekannte Angabe: WIEDERHOLUNG " + std::string(v));
    job_.redial = false;
    return true;
  }
  if (k.text == "OPTIMIERT") {
    job_.costOptimised = true;
    return true;
  }
  if (k.text == "TERMIN ") return sendTime(v);
  if (k.text == "MELDUNG ") {
    if (v != "1" && v != "2")
      return fail(JobError::BadNotification, "Falsche Meldungsart: " + std::string(v));
    job_.notification = static_cast<uint8_t>(v[0] - '0');
    return true;
  }
  if (k.text == "ANLAGE ") {
    if (plainFileName(v, "", "").empty())
      return fail(JobError::BadName, "Falscher Name der Anlage: " + std::string(v));
    job_.attachments.emplace_back(v);
    return true;
  }
  if (k.text == "CVP ") {
    if (plainFileName(v, "", "CVP").empty())
      return fail(JobError::BadName, "Falscher Name des Deckblatts: " + std::string(v));
    job_.coverPage = std::string(v);
    return true;
  }
  // IMAGE
  if (v.empty()) return fail(JobError::BadName, "IMAGE ohne Dateinamen");
  job_.image = std::string(v);
  return true;
}

// Keywords must come in the order of their ranks, which also rules out combinations: keywords of
// the same rank exclude each other.
bool Parser::header(std::string_view content) {
  for (const Keyword& k : kKeywords) {
    bool bare = k.text.back() != ' ';
    if (bare ? content != k.text : !content.starts_with(k.text)) continue;
    bool repeats = k.text == "NUMMERNLISTE " || k.text == "ANLAGE ";
    // REF (1) followed by NUMMER (0) is refused as going backwards, and TERMIN followed by
    // OPTIMIERT because both have rank 3. ANLAGE after ANLAGE passes; NUMMER after NUMMERNLISTE
    // does not, as the keyword differs.
    if (k.rank < lastRank_ || (k.rank == lastRank_ && !(repeats && k.text == lastKeyword_)))
      return fail(JobError::BadOrder, "Zeile " + lineText(lineNumber_) +
                                          ": Kennung an falscher Stelle: " + trimRight(k.text));
    lastRank_ = k.rank;
    lastKeyword_ = k.text;
    return value(k, bare ? std::string_view{} : content.substr(k.text.size()));
  }
  std::string shown(content.substr(0, std::min<size_t>(content.size(), 20)));
  return fail(JobError::UnknownKeyword, std::string("Unbekannte Kennung \xAF"_cp) + shown + "\xAE");
}

bool Parser::parse() {
  if (rest_.size() > kJobFileMax)
    return fail(JobError::TooLarge, std::string("Auftragsdatei zu groß"_cp));
  if (rest_.empty()) return fail(JobError::Empty, "Leere Auftragsdatei");
  std::string_view line;
  bool inHeader = true;
  while (nextLine(line)) {
    // Must come before the search for binary data, which would refuse the mark itself. Clearing
    // rest_ makes this the last line.
    if (size_t eof = line.find('\x1A'); eof != std::string_view::npos) {
      line = line.substr(0, eof);  // a DOS end-of-file mark ends the text
      rest_ = {};
    }
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return isBinary(static_cast<unsigned char>(c)); }))
      return fail(JobError::BinaryData,
                  "Zeile " + lineText(lineNumber_) + std::string(": binäre Daten"_cp));
    if (inHeader && line.starts_with("@@")) {
      // The minimum of 4 stops a line of only \"@@\" or \"@@@\", which would pass as its own end
      // and make the length below wrap around.
      if (line.size() < 4 || !line.ends_with("@@"))
        return fail(JobError::BadFraming,
                    "Zeile " + lineText(lineNumber_) + ": Kopfzeile ohne \"@@\"");
      std::string_view content = line.substr(2, line.size() - 4);
      if (content.size() > kHeaderContentMax)
        return fail(JobError::LineTooLong,
                    "Zeile " + lineText(lineNumber_) + ": Kopfzeile zu lang");
      if (!header(content)) return false;
      continue;
    }
    // At least one header line is required, so even a blank first line is an error.
    if (lineNumber_ == 1) return fail(JobError::NoHeader, "Auftragsdatei ohne Kopfzeilen \"@@\"");
    // From here on a line that begins with @@ is ordinary text.
    inHeader = false;
    if (line.size() > kBodyLineMax)
      return fail(JobError::LineTooLong, "Zeile " + lineText(lineNumber_) + ": Zeile zu lang");
    job_.body.emplace_back(line);
  }
  while (!job_.body.empty() && trimRight(job_.body.back()).empty()) job_.body.pop_back();
  // Blank lines at the end are gone by now, so an image job followed by empty lines is still
  // accepted, while a text of blank lines alone counts as no text.
  if (job_.recipients.empty() && job_.broadcastList.empty())
    return fail(JobError::NoRecipient, std::string("Kein Empfänger angegeben"_cp));
  if (!job_.image.empty() && !job_.body.empty())
    return fail(JobError::BadOrder, "Text nach der IMAGE-Zeile");
  if (job_.image.empty() && job_.body.empty())
    return fail(JobError::NoBody, "Kein Text und kein Bild");
  return true;
}

JobParse Parser::run() {
  // The job is handed over only on success; otherwise the result holds just error and message.
  if (parse()) result_.job = std::move(job_);
  return std::move(result_);
}

// Dots are not in the set, so a second dot in a file name fails here as part of the extension.
bool isDosPart(std::string_view part, size_t max) {
  return !part.empty() && part.size() <= max && std::all_of(part.begin(), part.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '$' || c == '~' || c == '!' ||
           c == '#' || c == '&';
  });
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

JobParse parseJobFile(std::string_view bytes) {
  return Parser(bytes).run();
}

// At least one digit is needed besides the permitted separators: "+49 (30) 123-45" passes, "+-"
// does not.
bool isDialNumber(std::string_view number) {
  return number.size() <= kNumberMax &&
         std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         std::all_of(number.begin(), number.end(), [](char c) {
           return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '/' ||
                  c == '(' || c == ')' || c == '.';
         });
}

// Returns the last part of a DOS path in capitals, or "" if the form is wrong. The directory is
// only checked, never returned, so callers join the result to a directory of their own. With `dir`
// LUMAREX\RESOURCE\COVER and `ext` CVP, sys:lumarex\resource\cover\std.cvp gives STD.CVP.
std::string plainFileName(std::string_view name, std::string_view dir, std::string_view ext) {
  size_t cut = name.find_last_of("\\/:");
  std::string_view base = cut == std::string_view::npos ? name : name.substr(cut + 1);
  std::string prefix =
      upper(cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut));
  if (prefix.find("..") != std::string::npos || name.find('/') != std::string_view::npos) return "";
  // A name without a path is accepted for any directory; a path given must end in `dir`, whatever
  // the case, so a volume name may stand before it.
  if (!prefix.empty() && !dir.empty() && !prefix.ends_with(upper(dir))) return "";
  size_t dot = base.find('.');
  std::string_view stem = base.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1);
  // The 8.3 form: a stem of 1 to 8 characters and, if there is a dot, an extension of 1 to 3.
  if (!isDosPart(stem, 8) || (dot != std::string_view::npos && !isDosPart(extension, 3))) return "";
  if (!ext.empty() && upper(extension) != upper(ext)) return "";
  return upper(base);
}

}  // namespace lx::jobs
