// The fax API's packets and records are the shared fixed-size byte records.
#pragma once

#include "shared/byte_record.h"

namespace lx::api {

using lx::ByteRecord;

}  // namespace lx::api
