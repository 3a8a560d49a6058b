/*
 * Keeps posted tasks in one static queue and runs them first in, first out.
 */
#include "platform/windows/message_queue.h"

#include <deque>
#include <utility>

namespace lx::win {

namespace {

std::deque<std::function<void()>>& queue() {
  static std::deque<std::function<void()>> q;
  return q;
}

}  // namespace

void PostTask(std::function<void()> task) {
  queue().push_back(std::move(task));
}

void RunPostedTasks() {
  while (!queue().empty()) {
    // Taken out before it runs, because the task may itself post or clear tasks.
    std::function<void()> task = std::move(queue().front());
    queue().pop_front();
    task();
  }
}

void ClearPostedTasks() {
  queue().clear();
}

}  // namespace lx::win
