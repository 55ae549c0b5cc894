// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// How a FakePrintServer answers each request.
enum class ServerBehaviour : std::int16_t {
  Trickle,        // a plausible reply, one byte a second, never finished
  EndlessBody,    // a valid reply header, then IPP values as fast as they are taken
  EndlessHeader,  // a status line, then header lines as fast as they are taken
  Silent,         // reads the request and never answers
  Reset,          // reads the request and resets the connection
};

const char* NameOf(ServerBehaviour behaviour);

// A misbehaving print server on 127.0.0.1 (an ephemeral port), for printing
// tests. Every connection is served on a thread of its own; at most
// kMaxConnections are served and each for at most kConnectionLifetime, so the
// server ends by itself whatever the client does. The destructor closes every
// connection and joins the threads.
class FakePrintServer {
 public:
  static constexpr std::int32_t kMaxConnections = 64;
  static constexpr std::chrono::seconds kConnectionLifetime{60};

  explicit FakePrintServer(ServerBehaviour behaviour);
  ~FakePrintServer();
  FakePrintServer(const FakePrintServer&) = delete;
  FakePrintServer& operator=(const FakePrintServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // "127.0.0.1:port", as CUPS_SERVER takes it.
  std::string Address() const;
  void SetBehaviour(ServerBehaviour behaviour) { behaviour_ = behaviour; }
  std::int32_t Connections() const { return connections_; }

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool Stopped() const { return stop_; }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<ServerBehaviour> behaviour_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int32_t> connections_{0};
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace testsupport
