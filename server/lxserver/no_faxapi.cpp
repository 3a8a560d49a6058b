// Builds without the fax API module serve the file server alone.
#include "server/core/context.h"

namespace lx::server {

void installFaxApi(ServerContext& context) {
  context.log("the fax API is not part of this build");
}

}  // namespace lx::server
