// Requests about files on volume SYS: the job file path and its reservation, the
// directories of broadcast lists and cover pages, the attachment names and the display
// form of a file name. No name a client sends is used to reach a file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "server/core/volume_path.h"
#include "server/faxapi/call.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {
namespace {

constexpr std::string_view kJobDirectory = "LUMAREX\\OUT\\API\\";
constexpr std::string_view kBroadcastDirectory = "LUMAREX\\RESOURCE\\DATA\\";
constexpr std::string_view kCoverDirectory = "LUMAREX\\RESOURCE\\COVER\\";
constexpr std::string_view kAttachmentDirectory = "LUMAREX\\RESOURCE\\APPEND\\";

bool isDosName(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto valid = [](const std::string& part, size_t max) {
    return part.size() <= max && std::all_of(part.begin(), part.end(), [](unsigned char c) {
             return std::isupper(c) || std::isdigit(c) || c == '_' || c == '-';
           });
  };
  return !base.empty() && valid(base, 8) && valid(ext, 3);
}

// The names of the files in `dir` that DOS can open, sorted.
std::vector<std::string> dosFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = item.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (item.is_regular_file(ec) && isDosName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The display form of a name in at most `width` characters: the end of a long name
// stays visible behind "...".
std::string shortened(const std::string& name, size_t width) {
  if (name.size() <= width) return name;
  if (width <= 3) return name.substr(name.size() - width);
  return "..." + name.substr(name.size() - (width - 3));
}

// Creates the next job file, never through an entry someone else placed there first:
// a name that exists already (a planted link included) is skipped.
bool createJobFile(const std::filesystem::path& dir, uint32_t& number, std::string& name,
                   ServiceStore& service) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    number = service.nextJobFileNumber();
    char text[16];
    std::snprintf(text, sizeof text, "J%07X.JOB", static_cast<unsigned>(number & 0xFFFFFFF));
    std::string path = (dir / text).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      name = text;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

void FaxApi::fileRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  switch (rq.function()) {
    case 23: {
      api::ByteRecord<api::kPathBufferSize> path;
      path.setPstr(0, 255, volumePath(kJobDirectory));
      return call.setData(path);
    }
    case 21: {
      if (service_.reservationsOf(call.caller.userId) >= kMaxReservationsPerUser)
        return call.fail(kStatusLimit);
      std::filesystem::path dir = server::volumeHostPath(config_.sysVolume, kJobDirectory);
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      uint32_t number = 0;
      std::string name;
      if (!createJobFile(dir, number, name, service_)) return call.fail(kStatusFailed);
      service_.reserve(name, call.caller.userId);
      api::ByteRecord<api::kPathBufferSize> path;
      path.setPstr(0, 255, volumePath(std::string(kJobDirectory) + name));
      call.reply.setNext(number);
      return call.setData(path);
    }
    case 24: {
      uint16_t which = rq.subFunction();
      if (which != 11 && which != 12) return call.fail(kStatusBadRequest);
      std::string_view relative = which == 11 ? kBroadcastDirectory : kCoverDirectory;
      std::error_code ec;
      std::filesystem::create_directories(server::volumeHostPath(config_.sysVolume, relative), ec);
      api::ByteRecord<api::kPathBufferSize> path;
      path.setZstr(0, path.kSize, volumePath(relative));
      return call.setData(path);
    }
    case 55: {
      auto names = dosFiles(server::volumeHostPath(config_.sysVolume, kAttachmentDirectory));
      std::string text;
      uint32_t next = rq.position();
      for (; next < names.size(); ++next) {
        if (text.size() + names[next].size() + 1 > api::kDataMax - 1) break;
        text += names[next] + "\n";
      }
      api::ByteRecord<api::kDataMax> area;
      area.setZstr(0, area.kSize, text);
      call.reply.setNext(next);
      return call.setData(area.data(), text.size() + 1);
    }
    default: {  // 100
      auto area = call.requestRecord<api::ByteRecord<api::kDisplayNameSize>>();
      size_t width = std::clamp<size_t>(rq.subFunction(), 1, api::kDisplayNameSize - 1);
      api::ByteRecord<api::kDisplayNameSize> shown;
      shown.setPstr(0, width, shortened(area.pstr(0, api::kDisplayNameSize - 1), width));
      return call.setData(shown);
    }
  }
}

}  // namespace lx::faxapi
