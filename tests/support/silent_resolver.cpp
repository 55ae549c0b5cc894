// SPDX-License-Identifier: MIT
#include "support/silent_resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {
namespace {

constexpr std::uint16_t kDnsPort = 53;
constexpr int kFirstLastByte = 153;
constexpr int kFinalLastByte = 252;
constexpr int kPollMs = 50;

}  // namespace

// Listening comes first because the address it binds goes into the resolver file. The thread
// starts only when both steps succeeded; after a failure there is nothing to join, but a socket or
// directory may still be left for the destructor.
SilentResolver::SilentResolver() {
  active_ = Listen() && PointLookupsHere();
  if (active_)
    server_ = std::thread([this] { Serve(); });
}

SilentResolver::~SilentResolver() {
  // The thread notices the flag within one poll timeout, 50 ms, and has to be joined before the
  // socket it polls is closed.
  stop_ = true;
  if (server_.joinable())
    server_.join();
  if (socket_ >= 0)
    close(socket_);
  std::error_code ignored;
  if (!directory_.empty())
    std::filesystem::remove_all(directory_, ignored);
}

bool SilentResolver::Listen() {
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  for (int last = kFirstLastByte; socket_ >= 0 && last <= kFinalLastByte; ++last) {
    const std::string address = "127.0.0." + std::to_string(last);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(kDnsPort);
    inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
    if (bind(socket_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0) {
      address_ = address;
      return true;
    }
  }
  problem_ = std::string("cannot listen on port 53 of the loopback: ") + std::strerror(errno);
  return false;
}

// The namespace's mounts are private, so the bind never reaches the system.
bool SilentResolver::PointLookupsHere() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quantora-dns-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    problem_ = "no temporary directory";
    return false;
  }
  directory_ = pattern;
  const std::filesystem::path conf = directory_ / "resolv.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // bound over /etc/resolv.conf.
  std::ofstream(conf) << "nameserver " << address_ << "\noptions timeout:30 attempts:5\n";
  // The first failing call ends the chain, so errno below belongs to it.
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    problem_ = std::string("cannot replace /etc/resolv.conf: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void SilentResolver::Serve() {
  std::array<char, 512> query{};
  while (!stop_) {
    pollfd entry{socket_, POLLIN, 0};
    // An empty datagram is taken off the socket but not counted; one longer than the buffer is cut
    // and counts once.
    if (poll(&entry, 1, kPollMs) > 0 && recv(socket_, query.data(), query.size(), 0) > 0)
      ++queries_;
  }
}

}  // namespace testsupport
