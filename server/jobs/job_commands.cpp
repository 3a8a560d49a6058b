/*
 * Enters a fax from files on disk into a server's journal. receiveFax() opens the data directory
 * through Office, turns a PBM or text file into pages, settles owner and attachments and passes
 * everything to JobEngine::receive(). Office::open() must succeed before the other accessors are
 * used, as they dereference what it creates. Errors travel as text, and an empty string means
 * success.
 */
#include "server/jobs/job_commands.h"

#include <ctime>
#include <fstream>

#include "platform/ipx/address.h"
#include "server/core/accounts.h"
#include "server/core/bindery.h"
#include "server/core/data_dir.h"
#include "server/core/schema.h"
#include "server/faxapi/bindery_directory.h"
#include "server/faxapi/phone_book_store.h"
#include "server/faxapi/schema.h"
#include "server/jobs/job_engine.h"
#include "server/jobs/pbm_pages.h"
#include "shared/cp437.h"

namespace lx::jobs {

using namespace lx::literals;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& file, size_t max) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  // Asks for one byte more than allowed, which tells a file of exactly max bytes from a longer
  // one: with max 4, reading 5 bytes means too long.
  bytes.resize(max + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > max) return std::nullopt;
  return bytes;
}

// Accepts LF and CR LF line ends. Empty lines inside the text are kept, but a final line end adds
// none: "a", CR LF, "b", LF gives two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// The server's store and bindery with an engine on them; messages go to the outbox that
// the running server delivers.
class Office {
 public:
  explicit Office(const fs::path& dir) : dir_(dir) {}
  std::string open(std::function<int64_t()> now) {
    if (!fs::exists(server::storePath(dir_))) return "no server in " + dir_.string();
    try {
      store_ = server::Store::open(server::storePath(dir_), false);
      server::createCoreSchema(*store_);
      faxapi::createSchema(*store_);
      bindery_ = std::make_unique<server::Bindery>(*store_);
      directory_ = std::make_unique<faxapi::BinderyDirectory>(*bindery_);
      auto name = server::readSetting(*store_, "server_name");
      if (!name) return "the store lacks its settings";
      // The hook captures plain pointers to store and bindery. They stay valid for the engine
      // because it is declared last in the class and so destroyed first.
      server::Store* store = store_.get();
      server::Bindery* bindery = bindery_.get();
      EngineHooks hooks{
          std::move(now),
          [store, bindery](uint32_t user, const std::string& text) {
            auto object = bindery->byId(user);
            // The outbox addresses people by user name, so an owner that is no user, such as a
            // group named by a distribution rule, gets no row.
            if (!object || object->type != server::kTypeUser) return;
            auto st = store->prepare("INSERT INTO outbox (user_name, text) VALUES (?1, ?2)");
            st.bind(1, object->name).bind(2, text);
            st.run();
          },
          {}};
      engine_ = std::make_unique<JobEngine>(
          *store_, *directory_, EngineConfig{*name, server::sysVolumePath(dir_)}, hooks);
      return engine_->start();
    } catch (const server::StoreError& e) {
      return e.what();
    }
  }
  server::Store& store() { return *store_; }
  server::Bindery& bindery() { return *bindery_; }
  JobEngine& engine() { return *engine_; }

 private:
  fs::path dir_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Bindery> bindery_;
  std::unique_ptr<faxapi::BinderyDirectory> directory_;
  std::unique_ptr<JobEngine> engine_;
};

}  // namespace

// entry is assigned only when receive() returns; after an earlier error it still holds the
// caller's value.
std::string receiveFax(const fs::path& dataDir, const ReceiveRequest& request, uint32_t& entry) {
  Office office(dataDir);
  std::string error = office.open([] { return static_cast<int64_t>(std::time(nullptr)); });
  if (!error.empty()) return error;
  IncomingFax fax;
  fax.csid = request.csid.substr(0, 30);
  fax.number = request.number;
  // Checked before the cast to one byte, which would turn 256 into 0.
  if (request.line < 1 || request.line > 255) return "line must be 1 to 255";
  fax.line = static_cast<uint8_t>(request.line);
  // The PBM file wins if both inputs are given. It may have up to 64 MiB, the text file 1 MiB.
  if (!request.pbm.empty()) {
    auto bytes = readFile(request.pbm, 64u << 20);
    if (!bytes) return "cannot read " + request.pbm.string();
    auto pages = pbmPages(*bytes, error);
    if (!pages) return request.pbm.string() + ": " + error;
    fax.pages = std::move(*pages);
  } else {
    auto text = readFile(request.text, 1u << 20);
    if (!text) return "cannot read " + request.text.string() + " (at most 1 MiB)";
    fax.pages = office.engine().renderText(lines(*text));
    if (fax.pages.empty()) return request.text.string() + " holds no text";
  }
  // Without an extension the owner stays unset, and receive() then applies the distribution rules.
  // An unknown extension is an error and does not fall back to them.
  if (!request.extension.empty()) {
    fax.owner = extensionOwner(office.store(), request.extension);
    if (!fax.owner) return "no extension " + request.extension;
  }
  for (const fs::path& file : request.attachments) {
    // The checked name serves as both file name and description, while the copy is made from the
    // original path.
    std::string name = plainFileName(file.filename().string(), "", "");
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(file, ec))
      return "attachment " + file.string() + " is no file with a DOS name";
    fax.attachments.push_back({name, file, name});
  }
  try {
    entry = office.engine().receive(fax, error);
  } catch (const server::StoreError& e) {
    return e.what();
  }
  // Entry number 0 means that receive() refused the fax and left the reason in error.
  return entry == 0 ? error : "";
}

}  // namespace lx::jobs
