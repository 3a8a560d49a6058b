// A host file named on the command line, as the stamp scan reads it.
#pragma once

#include <string>

#include "platform/dos/host_file.h"
#include "stamp/scan.h"

namespace lx::stamp {

class HostScanSource : public ScanSource {
 public:
  bool open(const std::string& hostPath) { return file_.open(hostPath); }

  unsigned read(uint8_t* buf, unsigned n) override { return file_.read(buf, n); }
  uint64_t position() override { return file_.position(); }
  void seek(uint64_t pos) override { file_.seek(pos); }
  uint64_t size() override { return file_.size(); }

 private:
  dos::HostFile file_;
};

}  // namespace lx::stamp
