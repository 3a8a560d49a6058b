// Request 60: one block of the server console for a console operator.
#include <ctime>

#include "server/faxapi/call.h"
#include "server/faxapi/console_screen.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {

void FaxApi::consoleRequest(Call& call) {
  const api::FaxPacket& rq = call.request;
  // Status byte: 1 ends the console, 4 shows the cursor.
  if (!(rightsOf(call.caller) & api::kRightConsole)) {
    // The denial also sets the status byte, so the operator's console ends.
    call.fail(kStatusDenied);
    call.reply.setU8(api::field::kPosition, 1);
    return;
  }
  uint32_t block = rq.position();
  // Must precede the offset computation: for a block past the end, cells.size() - from would wrap.
  if (block >= api::kConsoleBlocks) return call.fail(kStatusBadRequest);
  // A key word with a zero high byte keeps the previous key: 0x011B stores 0x1B, 0x001B stores
  // nothing.
  if (rq.key() >> 8) lastConsoleKey_ = rq.key() & 0xFF;
  ConsoleStatus status;
  status.serverName = config_.serverName;
  status.now = std::time(nullptr);
  status.jobs = journals_.count(api::kJobList);
  status.sent = journals_.count(api::kSendJournal);
  status.received = journals_.count(api::kReceiveJournal);
  status.sessions = openSessions_;
  status.lastKey = lastConsoleKey_;
  ConsoleCells cells = renderConsole(status);
  size_t from = block * api::kConsoleBlockSize;
  // 25 lines do not divide by three: block 8 starts at byte 3840 and has just 160 bytes left.
  size_t count = std::min(api::kConsoleBlockSize, cells.size() - from);
  call.setData(cells.data() + from, count);
  call.reply.setU8(api::field::kPosition, 0);
  call.reply.setU8(api::field::kPosition + 1, 0);
  call.reply.setU8(api::field::kPosition + 2, 0);
}

}  // namespace lx::faxapi
