// The machine's DOS lets due timer ticks and input in at every service call, so that a
// program that computes without waiting still sees them.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <memory>

#include "platform/dos/dos.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"

namespace lx::testing {
namespace {

// A clock that moves only when the test moves it (a computing program never waits).
class ManualClock final : public pc::Clock {
 public:
  pc::Micros now() const override { return now_; }
  // Looks at the fds without waiting.
  void block(std::span<pc::WaitFd> fds, pc::Micros) override {
    for (pc::WaitFd& f : fds) {
      pollfd p{f.fd, POLLIN, 0};
      f.readable = ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }
  }
  uint32_t startTicks() const override { return 0; }
  bool isVirtual() const override { return true; }
  pc::Micros now_{0};
};

class ServiceInterrupts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    pc::machine().reset(std::move(clock));
    // A timer hook that itself calls DOS, as a resident program's may.
    pc::machine().ints.set(0x1C, pc::makeVector([this](pc::Regs&) {
                             ++hookTicks_;
                             dos::machineDos().getTime();
                           }));
  }
  void TearDown() override { pc::machine().reset(std::make_unique<pc::RealClock>()); }

  uint32_t biosTicks() { return pc::machine().bios.u32(pc::bda::kTickCount); }

  ManualClock* clock_ = nullptr;
  int hookTicks_ = 0;
};

TEST_F(ServiceInterrupts, DueTicksRunAtTheNextServiceOnce) {
  dos::Dos& dos = dos::machineDos();
  dos.deviceInfo(1);
  EXPECT_EQ(hookTicks_, 0);
  clock_->now_ = pc::tickTime(3);
  EXPECT_EQ(hookTicks_, 0);  // nothing runs between services
  dos.deviceInfo(1);
  EXPECT_EQ(hookTicks_, 3);
  EXPECT_EQ(biosTicks(), 3u);
  dos.getDate();
  EXPECT_EQ(hookTicks_, 3);  // a tick runs once
  clock_->now_ = pc::tickTime(4);
  dos.fullPath("X");
  EXPECT_EQ(hookTicks_, 4);
}

TEST_F(ServiceInterrupts, ReadableInputIsHandledAtTheNextService) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int handled = 0;
  int watch = pc::machine().host.addFd(fds[0], [&] {
    char c;
    if (::read(fds[0], &c, 1) == 1) ++handled;
  });
  ASSERT_EQ(::write(fds[1], "k", 1), 1);
  EXPECT_EQ(handled, 0);
  dos::machineDos().seek(1, 0, dos::kSeekStart);
  EXPECT_EQ(handled, 1);
  pc::machine().host.removeFd(watch);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(ServiceInterrupts, ADosOfItsOwnRunsNoInterrupts) {
  dos::Dos own;
  clock_->now_ = pc::tickTime(2);
  own.deviceInfo(1);
  EXPECT_EQ(hookTicks_, 0);
}

}  // namespace
}  // namespace lx::testing
