// SPDX-License-Identifier: MIT
#include "printer/received_bytes.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

namespace printer {

// Asks the kernel for the socket's TCP statistics and returns their received-bytes counter, or 0
// when the call fails or the kernel filled in too little to cover that field.
std::int64_t ReceivedBytes(int fd) {
  tcp_info info{};
  socklen_t length = sizeof info;
  constexpr std::size_t kNeeded = offsetof(tcp_info, tcpi_bytes_received) + sizeof(__u64);
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || length < kNeeded)
    return 0;
  return static_cast<std::int64_t>(info.tcpi_bytes_received);
}

}  // namespace printer
