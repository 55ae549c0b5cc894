// SPDX-License-Identifier: MIT
#include "support/fake_print_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait of the server lasts before it looks at its stop flag.
constexpr int kSliceMs = 50;
// Reading stops at this size even without a blank line, and the request then counts as read.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// This head is 75 bytes long. At one byte a second, a connection that lives 60 seconds ends before
// the blank line is sent.
constexpr std::string_view kTrickledReply =
    "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 1000000\r\n\r\n";
constexpr std::string_view kEndlessBodyHead =
    "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 1000000000000\r\n\r\n";
constexpr std::string_view kStatusLine = "HTTP/1.1 200 OK\r\n";
constexpr std::string_view kHeaderLine =
    "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";

// An IPP reply: version 2.0, successful-ok, request 1, the operation group
// and attributes-charset "utf-8".
std::string IppReplyStart() {
  // The bytes are given as a list because a string literal would end at the first zero. The last
  // two, 0 and 18, are the length of "attributes-charset".
  std::string bytes = {2, 0, 0, 0, 0, 0, 0, 1, 0x01, 0x47, 0, 18};
  bytes += "attributes-charset";
  // The braces pick the initializer-list constructor: two bytes, 0 and 5, the length of "utf-8".
  bytes += std::string{0, 5} + "utf-8";
  return bytes;
}

// One more value of the same attribute: value tag, empty name, the value.
std::string IppExtraValues(std::size_t count) {
  // Ten bytes: the tag, a two-byte name length of 0, a two-byte value length of 5, and the value.
  const std::string one = std::string{0x47, 0, 0, 0, 5} + "utf-8";
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += one;
  return bytes;
}

// Owns the accepted socket and closes it on destruction, whichever way serving ends. It keeps only
// a reference to the stop flag, so the server must outlive it; the server's destructor ensures
// this by joining the workers.
class Connection {
 public:
  // The deadline is fixed here and shared by reading the request and answering it; progress does
  // not extend it.
  Connection(int fd, const std::atomic<bool>& stop)
      : fd_(fd), stop_(stop), end_(Clock::now() + FakePrintServer::kConnectionLifetime) {}
  ~Connection() { close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Over() const { return stop_ || Clock::now() >= end_; }

  // Waits for `events` in slices so that the stop flag is seen.
  bool WaitFor(short events) {
    while (!Over()) {
      pollfd entry{fd_, events, 0};
      const int ready = poll(&entry, 1, kSliceMs);
      // A hang-up reported together with the wanted event still counts as ready, so data that
      // arrived before the peer closed can be read.
      if (ready > 0)
        return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (entry.revents & events);
      // A timeout (0) or an interrupted poll goes round again, which checks the stop flag and the
      // deadline.
      if (ready < 0 && errno != EINTR)
        return false;
    }
    return false;
  }

  bool ReadRequestHead() {
    std::string head;
    // The whole head is searched each time, so a blank line split over two reads is found.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
      if (!WaitFor(POLLIN))
        return false;
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // Zero means that the peer closed before its head was complete.
      if (n <= 0)
        return false;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (!WaitFor(POLLOUT))
        return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
      // end the whole test process. A partial send is continued from the first unsent byte.
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Sends `bytes` one at a time, a second apart, then blanks the same way.
  void Trickle(std::string_view bytes) {
    for (std::size_t i = 0; !Over(); ++i) {
      const char byte = i < bytes.size() ? bytes[i] : ' ';
      if (!Send(std::string_view(&byte, 1)))
        return;
      const auto next = Clock::now() + std::chrono::seconds(1);
      // The second is slept in short slices, so a stop request does not have to wait it out.
      while (!Over() && Clock::now() < next)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
  }

  void Repeat(std::string_view start, const std::string& block) {
    if (!Send(start))
      return;
    // The loop has no count: it runs until Send fails because of the stop flag, the deadline or
    // the client.
    while (Send(block)) {
    }
  }

  void Idle() {
    while (!Over())
      std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }

  void Reset() {
    // Lingering switched on with a zero timeout makes close() drop the connection with a reset
    // instead of an orderly end. The reset itself happens when the destructor closes the socket.
    const linger abort{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }

 private:
  int fd_;
  const std::atomic<bool>& stop_;
  Clock::time_point end_;
};

}  // namespace

const char* NameOf(ServerBehaviour behaviour) {
  switch (behaviour) {
    case ServerBehaviour::Trickle:
      return "trickling one byte a second";
    case ServerBehaviour::EndlessBody:
      return "endless reply body";
    case ServerBehaviour::EndlessHeader:
      return "endless reply header";
    case ServerBehaviour::Silent:
      return "never answering";
    case ServerBehaviour::Reset:
      return "resetting the connection";
  }
  return "?";
}

// Port 0, left by the zeroed address, lets the system choose a free port, and getsockname reads it
// back. On failure listener_ is -1, Listening() is false and no thread is started.
FakePrintServer::FakePrintServer(ServerBehaviour behaviour) : behaviour_(behaviour) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0)
    return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, because the thread uses listener_ as soon as it runs.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters. The acceptor is joined first, as it is the one that adds to workers_; then
// the workers can be joined without new ones appearing. The listener is closed last, when no
// thread polls it any more.
FakePrintServer::~FakePrintServer() {
  stop_ = true;
  if (acceptor_.joinable())
    acceptor_.join();
  std::lock_guard lock(mutex_);
  for (std::thread& worker : workers_)
    worker.join();
  if (listener_ >= 0)
    close(listener_);
}

std::string FakePrintServer::Address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void FakePrintServer::AcceptLoop() {
  while (!stop_) {
    pollfd entry{listener_, POLLIN, 0};
    // The short timeout lets the loop see stop_ even when no client connects.
    if (poll(&entry, 1, kSliceMs) <= 0)
      continue;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    // connections_ is never decreased, so the limit covers the server's whole life: the 65th
    // connection is closed at once, even if the earlier ones have ended.
    if (connections_ >= kMaxConnections) {
      close(fd);
      continue;
    }
    ++connections_;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void FakePrintServer::Serve(int fd) {
  Connection connection(fd, stop_);
  if (!connection.ReadRequestHead())
    return;
  // The behaviour is read after the request head, so SetBehaviour also affects a connection that
  // is still sending its request.
  switch (behaviour_.load()) {
    case ServerBehaviour::Trickle:
      connection.Trickle(kTrickledReply);
      break;
    case ServerBehaviour::EndlessBody:
      // 400 values of ten bytes make blocks of 4000 bytes.
      connection.Repeat(std::string(kEndlessBodyHead) + IppReplyStart(), IppExtraValues(400));
      break;
    case ServerBehaviour::EndlessHeader:
      connection.Repeat(kStatusLine, std::string(kHeaderLine));
      break;
    case ServerBehaviour::Silent:
      connection.Idle();
      break;
    case ServerBehaviour::Reset:
      connection.Reset();
      break;
  }
}

}  // namespace testsupport
