// The demo office of `lxserver init --demo`: the users ADLER (who may distribute), BERG
// and CLAUSEN with extensions 20 to 22, the group VERKAUF (extension 30), phone books,
// cover page, broadcast list and attachments, a distribution rule, fast lines, and two
// days of faxes run through the engine on a virtual clock: sent, redialled, failed,
// refused, delivered to colleagues, received from outside, waiting and scheduled.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <fstream>
#include <map>

#include "platform/ipx/address.h"
#include "server/core/accounts.h"
#include "server/core/bindery.h"
#include "server/core/data_dir.h"
#include "server/core/schema.h"
#include "server/faxapi/bindery_directory.h"
#include "server/faxapi/phone_book_store.h"
#include "server/faxapi/schema.h"
#include "server/jobs/job_commands.h"
#include "server/jobs/job_engine.h"
#include "shared/cp437.h"

namespace lx::jobs {

using namespace lx::literals;
namespace fs = std::filesystem;

namespace {

std::string password() {
  // The set has 31 characters and leaves out i, l, o, 0 and 1, which are easily misread. The
  // sizeof counts the terminating zero, hence the - 1; a byte of 33 gives index 33 % 31 = 2, the
  // letter c.
  static const char kLetters[] = "abcdefghjkmnpqrstuvwxyz23456789";
  std::array<uint8_t, 12> bytes{};
  netware::randomBytes(bytes);
  std::string out;
  for (uint8_t b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
  return out;
}

// Writes a file only its owner may read, never through a link planted in its place.
bool writePrivate(const fs::path& file, std::string_view text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open() applies only to a newly created file, so fchmod() narrows an existing
  // one before the text goes in. A short write counts as failure.
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close() stands first so that it runs even when ok is already false; its own error also makes
  // the result false.
  return ::close(fd) == 0 && ok;
}

// Creates missing parent directories and replaces an existing file. Binary mode keeps the CR LF
// pairs and the non-ASCII bytes exactly as given.
void write(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

api::PhoneBookEntry entry(std::string_view name, std::string_view number) {
  api::PhoneBookEntry e;
  e.setName(name);
  e.setNumber(number);
  return e;
}

// Builds the office once, through run(). The helpers share ids_, which users() fills and the later
// steps read by name, and now_, the clock that the engine reads through its hook and runUntil()
// moves. The report is held by reference and must outlive the object.
class Demo {
 public:
  Demo(const fs::path& dir, const netware::KdfCost& cost, std::string& report)
      : dir_(dir), cost_(cost), report_(report) {}
  std::string run();

 private:
  std::string users();
  void resources();
  void phoneBooks();
  std::string job(uint32_t owner, const std::string& text);
  void runUntil(int64_t end);

  fs::path dir_;
  netware::KdfCost cost_;
  std::string& report_;
  // Members are destroyed in reverse order, so the engine goes before the directory, bindery and
  // store it was built on. Keep this order when adding members.
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Bindery> bindery_;
  std::unique_ptr<faxapi::BinderyDirectory> directory_;
  std::unique_ptr<JobEngine> engine_;
  std::map<std::string, uint32_t> ids_;
  int64_t now_ = 0;
  int files_ = 0;
};

// Returns an empty string on success, otherwise the error text. It has to run before phoneBooks()
// and the jobs, because they take their owners from ids_.
std::string Demo::users() {
  server::Accounts accounts(*store_, *bindery_);
  const std::pair<const char*, uint16_t> kUsers[] = {
      {"ADLER", api::kRightDistribute}, {"BERG", 0}, {"CLAUSEN", 0}};
  std::string secrets, names;
  for (auto [name, rights] : kUsers) {
    std::string secret = password(), error;
    if (!accounts.addUser(name, secret, rights, error, cost_)) return error;
    ids_[name] = accounts.user(name)->id;
    secrets += std::string(name) + " " + secret + "\n";
    names += std::string(names.empty() ? "" : ", ") + name;
  }
  fs::path file = dir_ / kDemoPasswordsFile;
  // The passwords go only into this file; the report names the users and the file's path. It is
  // written once all the accounts exist.
  if (!writePrivate(file, secrets)) return "cannot write " + file.string();
  report_ += "demo users " + names + ": their passwords are in " + file.string() +
             " (readable by its owner only)\n";
  server::Transaction tx(*store_);
  uint32_t group = bindery_->create(server::kTypeGroup, "VERKAUF", 0x00, 0x31);
  ids_["VERKAUF"] = group;
  // The member list is one 128-byte block with room for 32 object ids of four bytes each, high
  // byte first. ADLER takes bytes 0 to 3, BERG bytes 4 to 7, and the rest stays zero; CLAUSEN is
  // not a member.
  std::vector<uint8_t> members(128, 0);
  ipx::writeBe32(&members[0], ids_["ADLER"]);
  ipx::writeBe32(&members[4], ids_["BERG"]);
  bindery_->writeProperty(group, "GROUP_MEMBERS", 0x02, 0x31, members);
  setExtension(*store_, "20", ids_["ADLER"]);
  setExtension(*store_, "21", ids_["BERG"]);
  setExtension(*store_, "22", ids_["CLAUSEN"]);
  setExtension(*store_, "30", group);
  // The patterns shape how the sample calls end: 089 330000 and 0511 0000 match *0000, and 0221
  // 9999 matches *9999. Changing a pattern or a sample number alters what the journals show.
  const std::pair<const char*, const char*> kSettings[] = {
      {"dial_seconds", "2"},  {"page_seconds", "4"}, {"redial_interval", "60"},
      {"redial_count", "2"},  {"busy", "*0000"},     {"no_answer", "*9999"},
      {"line_error", "*6666"}};
  for (auto [name, value] : kSettings) storeJobSetting(*store_, name, value);
  api::DistributionRecord rule;
  // run() later receives a fax with exactly this CSID, spaces included, to show the rule at work;
  // the two strings must stay equal.
  rule.setCsid("+49 89 555 1");
  rule.setStationName("Lieferant Huber");
  rule.setRecipient(group);
  // Committed before ServiceStore comes into play, because storeRule() and addFilter() each open a
  // transaction of their own.
  tx.commit();
  faxapi::ServiceStore service(*store_);
  service.storeRule(rule, ids_["ADLER"]);
  service.addFilter(0, std::string(kPdfFilter));
  service.addFilter(1, std::string(kPcxFilter));
  return "";
}

void Demo::resources() {
  fs::path sys = server::sysVolumePath(dir_);
  // Adjacent literals are joined before the suffix applies, so the _cp after the last piece covers
  // the whole text, frame characters included.
  write(sys / "LUMAREX/RESOURCE/COVER/FIRMA.CVP",
        std::string("@@; Deckblatt der Firma\r\n"
                    "╔═════════════════════════════╗\r\n"
                    "║  T E L E F A X              ║\r\n"
                    "╚═════════════════════════════╝\r\n\r\n"
                    "An:      @NAME@\r\nNummer:  @NUMMER@\r\nVon:     @ABSENDER@\r\n"
                    "Datum:   @DATUM@\r\nSeiten:  @SEITEN@\r\nBetreff: @REF@\r\n"_cp));
  // The three number and name pairs are the same as in the shared phone book that phoneBooks()
  // creates. One of the jobs in run() names this list.
  write(sys / "LUMAREX/RESOURCE/DATA/KUNDEN.RND",
        std::string("@@; Kunden Nord\r\n040 123456|Adler GmbH\r\n0421 98765|Bremer Kontor\r\n"
                    "; gesperrt: 0511 4444\r\n0451 77777|Lübecker Marzipan\r\n"_cp));
  write(sys / "LUMAREX/RESOURCE/APPEND/PREISE.TXT", "Preisliste 2027\r\nArtikel 1  12,50\r\n");
  write(sys / "LUMAREX/RESOURCE/APPEND/AGB.TXT",
        std::string("Allgemeine Geschäftsbedingungen\r\n"_cp));
}

// A personal book is addressed by its user's object id, a shared one by the id that
// createSharedBook() returns.
void Demo::phoneBooks() {
  faxapi::PhoneBookStore books(*store_);
  books.add(ids_["ADLER"], entry("Spedition Meier", "040 1234567"));
  books.add(ids_["ADLER"], entry("Berg (intern)", "0711 4711-21"));
  books.add(ids_["ADLER"], entry(std::string("Müller & Söhne"_cp), "089 330000"));
  books.add(ids_["BERG"], entry("Verkauf (intern)", "0711 4711-30"));
  books.add(ids_["BERG"], entry("Hotel Post", "0221 9999"));
  uint32_t shared = books.createSharedBook("Kunden");
  books.add(shared, entry("Adler GmbH", "040 123456"));
  books.add(shared, entry("Bremer Kontor", "0421 98765"));
  books.add(shared, entry(std::string("Lübecker Marzipan"_cp), "0451 77777"));
}

// Reserves the name, writes the file into the spool directory and only then hands it to the
// engine. The row is inserted directly because ServiceStore::reserve() would stamp it with the
// real time instead of now_. The first file is D0000001.JOB, which keeps to the 8.3 form.
std::string Demo::job(uint32_t owner, const std::string& text) {
  char name[16];
  std::snprintf(name, sizeof name, "D%07X.JOB", ++files_);
  auto st =
      store_->prepare("INSERT INTO fax_reservations (name, owner, reserved) VALUES (?1, ?2, ?3)");
  st.bind(1, std::string(name)).bind(2, owner).bind(3, now_);
  st.run();
  write(engine_->spoolDir() / name, text);
  engine_->takeJobFile(name);
  return name;
}

// Jumps the clock from one due time to the next instead of waiting. The end must not lie before
// now_, or the clock would run backwards.
void Demo::runUntil(int64_t end) {
  engine_->tick();
  for (int64_t due = engine_->nextDue(); due != 0 && due <= end && now_ < end;
       due = engine_->nextDue()) {
    // Moves on by at least one second, so a due time that is not in the future cannot hold the
    // loop: with now_ and due both 100, the clock goes to 101. The loop condition keeps it from
    // passing end.
    now_ = std::max(now_ + 1, due);
    engine_->tick();
  }
  now_ = end;
  engine_->tick();
}

// The order matters: the schemas come before the objects that use them, users before everything
// that needs their ids, resources before the jobs that name them. The store must already hold
// server_name.
std::string Demo::run() {
  store_ = server::Store::open(server::storePath(dir_), false);
  server::createCoreSchema(*store_);
  faxapi::createSchema(*store_);
  createJobSchema(*store_);
  bindery_ = std::make_unique<server::Bindery>(*store_);
  directory_ = std::make_unique<faxapi::BinderyDirectory>(*bindery_);
  auto serverName = server::readSetting(*store_, "server_name");
  if (!serverName) return "the store lacks its settings";
  std::string error = users();
  if (!error.empty()) return error;
  resources();
  phoneBooks();
  int64_t real = static_cast<int64_t>(std::time(nullptr));
  // Starts the virtual clock 172800 seconds, two days, before the real time, so the journal
  // entries carry past times.
  now_ = real - 2 * 86400;
  engine_ = std::make_unique<JobEngine>(*store_, *directory_,
                                        EngineConfig{*serverName, server::sysVolumePath(dir_)},
                                        EngineHooks{[this] { return now_; }, {}, {}});
  error = engine_->start();
  if (!error.empty()) return error;
  uint32_t adler = ids_["ADLER"], berg = ids_["BERG"], clausen = ids_["CLAUSEN"];
  std::string letter(
      "Sehr geehrte Damen und Herren,\r\n\r\nanbei erhalten Sie unser Angebot für die "
      "Lieferung im März.\r\n\r\n"
      "┌──────────┬────────┐\r\n"
      "│ Artikel  │ Preis  │\r\n"
      "├──────────┼────────┤\r\n"
      "│ Rohre    │  12,50 │\r\n"
      "└──────────┴────────┘\r\n\r\n"
      "Mit freundlichen Grüßen\r\n"_cp);
  job(adler, std::string("@@NUMMER 040 1234567@@\r\n@@REF Angebot März@@\r\n@@MELDUNG 2@@\r\n"
                         "@@ANLAGE PREISE.TXT@@\r\n@@CVP FIRMA.CVP@@\r\n"_cp) +
                 letter);
  job(adler,
      "@@NUMMER 0711 4711-21@@\r\n@@REF Preise intern@@\r\n@@MELDUNG 2@@\r\n"
      "@@ANLAGE PREISE.TXT@@\r\n@@ANLAGE AGB.TXT@@\r\nHallo Berg,\r\nhier die neuen Preise.\r\n");
  job(berg, std::string("@@NUMMER 089 330000@@\r\n@@REF Reklamation@@\r\n@@WIEDERHOLUNG 0@@\r\n"
                        "@@MELDUNG 1@@\r\nSehr geehrter Herr Müller,\r\nleider ...\r\n"_cp));
  job(berg,
      "@@NUMMER 0221 9999@@\r\n@@REF Zimmerreservierung@@\r\n@@MELDUNG 1@@\r\nBitte ein "
      "Zimmer.\r\n");
  job(adler, "@@RND KUNDEN.RND@@\r\n@@REF Rundschreiben@@\r\n@@MELDUNG 2@@\r\n" + letter);
  job(clausen,
      "@@NUMMER 0711 4711-30@@\r\n@@REF Urlaubsantrag@@\r\nAn den Verkauf:\r\nUrlaub vom 3. bis "
      "7.\r\n");
  // 31 February is no calendar date; this is the sample of a refused job.
  job(clausen, "@@NUMMER 040 55555@@\r\n@@TERMIN 31.02.27 10:00@@\r\nText\r\n");
  runUntil(now_ + 3600);
  IncomingFax incoming;
  // No owner is set here, so receive() looks for a rule and finds the one for VERKAUF. The second
  // fax has a CSID without a rule and goes to owner 0.
  incoming.csid = "+49 89 555 1";
  incoming.number = "089 5551";
  incoming.line = 2;
  incoming.pages = engine_->renderText({"Lieferschein 4711", "", "3 Paletten Rohre"});
  if (engine_->receive(incoming, error) == 0) return error;
  incoming.csid = "+49 30 98765";
  incoming.number = "030 98765";
  incoming.line = 1;
  incoming.pages = engine_->renderText({"Anfrage", "", "Bitte senden Sie uns Ihren Katalog."});
  // Uses a file that resources() has written; the fax carries it under the name WUNSCH.TXT.
  fs::path catalogue = server::sysVolumePath(dir_) / "LUMAREX/RESOURCE/APPEND/AGB.TXT";
  incoming.attachments = {{"WUNSCH.TXT", catalogue, "Wunschliste"}};
  if (engine_->receive(incoming, error) == 0) return error;
  runUntil(real - 90);
  // Left waiting: a redial pending now, and a job for tomorrow morning.
  job(berg, "@@NUMMER 0511 0000@@\r\n@@REF Termin@@\r\n@@MELDUNG 2@@\r\nRueckruf erbeten.\r\n");
  // Runs only 30 virtual seconds past the previous stop: the number ends in 0000 and is busy, and
  // its redial is meant to be still open when the clock stops.
  runUntil(real - 60);
  std::time_t tomorrow = static_cast<std::time_t>(real + 86400);
  std::tm t{};
  localtime_r(&tomorrow, &t);
  char when[40];
  // tm_mon counts from 0 and tm_year from 1900, so 2027 is stored as 127 and 127 % 100 gives 27.
  std::snprintf(when, sizeof when, "@@TERMIN %02d.%02d.%02d 08:00@@\r\n", t.tm_mday, t.tm_mon + 1,
                t.tm_year % 100);
  job(adler, std::string("@@NUMMER 040 123456@@\r\n@@REF Erinnerung@@\r\n") + when + "Text\r\n");
  report_ += "demo office: users ADLER, BERG, CLAUSEN, group VERKAUF; faxes in all journals\n";
  return "";
}

}  // namespace

// A store error becomes the returned text like any other failure. The report may then already hold
// the lines about the users, since users() adds them early.
std::string fillDemo(const fs::path& dataDir, const netware::KdfCost& cost, std::string& report) {
  try {
    return Demo(dataDir, cost, report).run();
  } catch (const server::StoreError& e) {
    return e.what();
  }
}

}  // namespace lx::jobs
