// Starts a real lxserver (from the build's bin folder, through the live server helpers of
// the API tests) on 127.0.0.1 with a fresh data directory and a free port, and gives the
// test shells that talk to it over UDP.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipx/driver.h"
#include "platform/netware/shell.h"
#include "tests/api/live_server.h"

namespace lx::testing {

struct Station {
  std::unique_ptr<ipx::Driver> driver;
  std::unique_ptr<netware::Shell> shell;
  uint8_t id = 0;  // connection id of the test server
};

using api::test::runLxserver;

class ServerTest : public ::testing::Test {
 protected:
  static constexpr const char* kSupervisorPassword = "Sup3r-Secret";
  static constexpr const char* kDemoPassword = "demo pass";

  void SetUp() override;
  void TearDown() override;

  // Starts `lxserver run` (on `port`, 0 = a free one) and waits for its address. False
  // when it did not start.
  bool startServer(uint16_t port = 0);
  // Stops the server with `signal` (SIGTERM expects an orderly exit with code 0).
  void stopServer(int signal = 15);
  // A new station (own UDP endpoint) attached to the server; logged in when `user` is set.
  Station station(const std::string& user = "", const std::string& password = "",
                  const std::string& stateDir = "");
  std::string writeSecret(const std::string& name, const std::string& text);

  std::filesystem::path temp_;
  std::filesystem::path data_;
  std::filesystem::path log_;
  ipx::Address server_;  // shell socket 0451h
  api::test::LxserverProcess process_;
};

// E3h and E1h calls with the length and size words.
std::vector<uint8_t> request(std::initializer_list<uint8_t> bytes);
std::vector<uint8_t> withText(std::vector<uint8_t> r, const std::string& text);
void fixLength(std::vector<uint8_t>& r);

}  // namespace lx::testing
