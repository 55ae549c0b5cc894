// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// A name server on the loopback (on the first free address from
// 127.0.0.153 on, as tests run in parallel; 127.0.0.53 is taken by many
// systems) that reads every query and never answers, and
// points this process and the processes it starts from now on at it: it
// enters a mount namespace of its own and binds a resolv.conf naming only
// this server, with a long timeout, over /etc/resolv.conf. That needs root
// (or CAP_SYS_ADMIN); Active() tells whether it worked. A name looked up
// after that waits for good unless the caller gives up.
class SilentResolver {
 public:
  // A name that no hosts file holds.
  static constexpr const char* kUnansweredName = "printer.quantora.test";

  SilentResolver();
  ~SilentResolver();
  SilentResolver(const SilentResolver&) = delete;
  SilentResolver& operator=(const SilentResolver&) = delete;

  bool Active() const { return active_; }
  const std::string& Problem() const { return problem_; }
  std::int32_t Queries() const { return queries_; }
  const std::string& Address() const { return address_; }

 private:
  bool Listen();
  bool PointLookupsHere();
  void Serve();

  int socket_ = -1;
  std::string address_;
  bool active_ = false;
  std::string problem_;
  std::filesystem::path directory_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int32_t> queries_{0};
  std::thread server_;
};

}  // namespace testsupport
