// A file opened read-only on the DOS machine, as the stamp scan reads it.
#pragma once

#include <string_view>

#include "stamp/scan.h"

namespace lx::stamp {

class DosScanSource : public ScanSource {
 public:
  DosScanSource() = default;
  ~DosScanSource() override;
  DosScanSource(const DosScanSource&) = delete;
  DosScanSource& operator=(const DosScanSource&) = delete;

  // The DOS error code of opening `path` (0 = open).
  uint16_t open(std::string_view path);

  unsigned read(uint8_t* buf, unsigned n) override;
  uint64_t position() override;
  void seek(uint64_t pos) override;
  uint64_t size() override;

 private:
  int32_t handle_ = -1;
};

}  // namespace lx::stamp
