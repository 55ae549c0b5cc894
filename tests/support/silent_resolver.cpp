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

namespace testsupport {
namespace {

constexpr std::uint16_t kDnsPort = 53;
constexpr int kPollMs = 50;

}  // namespace

SilentResolver::SilentResolver() {
  active_ = Listen() && PointLookupsHere();
  if (active_)
    server_ = std::thread([this] { Serve(); });
}

SilentResolver::~SilentResolver() {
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
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kDnsPort);
  inet_pton(AF_INET, kAddress, &address.sin_addr);
  if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    problem_ = std::string("cannot listen on ") + kAddress + ":53: " + std::strerror(errno);
    return false;
  }
  return true;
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
  std::ofstream(conf) << "nameserver " << kAddress << "\noptions timeout:30 attempts:5\n";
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
    if (poll(&entry, 1, kPollMs) > 0 && recv(socket_, query.data(), query.size(), 0) > 0)
      ++queries_;
  }
}

}  // namespace testsupport
