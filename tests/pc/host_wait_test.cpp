/*
 * Checks how the host wait loop ends a wait: on input from a file descriptor, on a timer tick or
 * on a deadline. A pipe stands for the outside input. One test runs on the real clock to show that
 * waiting costs almost no processor time; the others use the virtual clock, where the exact moment
 * of each return can be compared.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pc_fixture.h"

namespace lx::pc {
namespace {

// Owns both ends of a pipe and closes them on destruction. The constructor uses EXPECT because the
// ASSERT macros return from the function and cannot stand in a constructor. take() blocks on an
// empty pipe, so it belongs in a handler that runs once the descriptor is readable.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fd_), 0); }
  ~Pipe() {
    close(fd_[0]);
    close(fd_[1]);
  }
  int readEnd() const { return fd_[0]; }
  void put(char c) { EXPECT_EQ(write(fd_[1], &c, 1), 1); }
  char take() {
    char c = 0;
    EXPECT_EQ(read(fd_[0], &c, 1), 1);
    return c;
  }

 private:
  int fd_[2]{-1, -1};
};

// User and system time of the whole process, so the work of the writer thread counts too.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

using HostWaitTest = PcTest;

TEST_F(HostWaitTest, RealClockBlocksUntilThePipeIsReadableWithoutSpinning) {
  m().reset(std::make_unique<RealClock>());
  Pipe p;
  char got = 0;
  m().host.addFd(p.readEnd(), [&] { got = p.take(); });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    p.put('k');
  });
  double cpu = cpuSeconds();
  // Bounds the loop so that a missed wakeup fails the test instead of hanging it.
  Micros deadline = m().clock().now() + std::chrono::seconds(5);
  WakeReason last = WakeReason::Deadline;
  while (got == 0 && m().clock().now() < deadline) last = m().host.wait(deadline);
  // The thread uses the pipe by reference, so it must end before the pipe is destroyed.
  writer.join();
  EXPECT_EQ(got, 'k');
  EXPECT_EQ(last, WakeReason::Input);
  // Woken only by the pipe and by the timer ticks of those 150 ms, never by polling.
  EXPECT_LE(m().host.wakeups(), m().host.ticksRun() + 3);
  // A loop that polled would burn close to the full 150 ms.
  EXPECT_LT(cpuSeconds() - cpu, 0.05);
  // The machine outlives this test, so it is not left on the real clock.
  m().reset(std::make_unique<VirtualClock>());
}

TEST_F(HostWaitTest, VirtualClockServesAReadableFdWithoutMovingTime) {
  Pipe p;
  int handled = 0;
  int id = m().host.addFd(p.readEnd(), [&] {
    p.take();
    ++handled;
  });
  p.put('x');
  EXPECT_EQ(m().host.wait(), WakeReason::Input);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(m().clock().now(), Micros(0));
  m().host.removeFd(id);
  // This byte stays unread in the pipe. With the descriptor removed it no longer ends the wait,
  // which runs on to the next tick.
  p.put('y');
  EXPECT_EQ(m().host.wait(), WakeReason::Tick);
  EXPECT_EQ(handled, 1);
}

// The first tick falls at 54926 microseconds, after the deadline at 1000. The second wait ends at
// that same moment: an early return does not shift the ticks.
TEST_F(HostWaitTest, WaitReturnsForTheDeadlineBeforeTheNextTick) {
  EXPECT_EQ(m().host.wait(Micros(1000)), WakeReason::Deadline);
  EXPECT_EQ(m().clock().now(), Micros(1000));
  EXPECT_EQ(m().host.wait(), WakeReason::Tick);
  EXPECT_EQ(m().clock().now(), tickTime(1));
}

TEST_F(HostWaitTest, PresentationIsAskedToShowTheScreenBeforeBlocking) {
  struct Counting : Presentation {
    int presents = 0;
    void present(const Machine&) override { ++presents; }
  } counting;
  m().setPresentation(&counting);
  m().host.wait();
  m().host.wait();
  EXPECT_EQ(counting.presents, 2);
  // The counter lives on this stack frame, so the machine must let go of it before the test
  // returns.
  m().setPresentation(nullptr);
}

TEST_F(HostWaitTest, RunDueLetsOverdueTicksInWithoutBlocking) {
  auto clock = std::make_unique<VirtualClock>();
  // Ownership moves to the machine in the next line; this pointer stays usable until the machine
  // gets another clock.
  VirtualClock* vc = clock.get();
  m().reset(std::move(clock));
  std::vector<WaitFd> none;
  // Moves the clock past three ticks without running their interrupts, which leaves them overdue
  // for runDue.
  vc->block(none, tickTime(3));  // time passes while the program computes
  m().host.runDue();
  EXPECT_EQ(m().host.ticksRun(), 3u);
  EXPECT_EQ(m().clock().now(), tickTime(3));
}

}  // namespace
}  // namespace lx::pc
