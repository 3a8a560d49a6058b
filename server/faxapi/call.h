// One request in progress inside the fax API: the caller, the request and the reply.
#pragma once

#include <algorithm>
#include <cstring>

#include "server/faxapi/fax_api.h"

namespace lx::faxapi {

struct FaxApi::Call {
  const Caller& caller;
  const api::FaxPacket& request;
  api::FaxPacket& reply;

  void fail(uint16_t status) {
    reply.setStatus(status);
    reply.setLength(0);
  }
  void setData(const uint8_t* bytes, size_t count) {
    count = std::min(count, api::kDataMax);
    std::memcpy(reply.payload(), bytes, count);
    reply.setLength(static_cast<uint16_t>(count));
  }
  template <size_t N>
  void setData(const api::ByteRecord<N>& record) {
    setData(record.data(), N);
  }
  // The request's data area read as a record.
  template <typename Record>
  Record requestRecord() const {
    Record record;
    record.copyFrom(request.payload(), Record::kSize);
    return record;
  }
};

}  // namespace lx::faxapi
