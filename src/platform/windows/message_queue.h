// The posted-message queue that Windows programs share. Everything that Windows delivers
// later rather than at once (DDE messages between the setup and Program Manager) is a
// posted task here; PumpMessages runs them in order, as GetMessage / DispatchMessage
// would, together with the keys that wait for the active window (dialog.h).
#pragma once

#include <functional>

namespace lx::win {

void PostTask(std::function<void()> task);
// Runs the posted tasks, including those they post, until the queue is empty.
void RunPostedTasks();
// Drops every task (a new run of the Windows machine in tests).
void ClearPostedTasks();

}  // namespace lx::win
