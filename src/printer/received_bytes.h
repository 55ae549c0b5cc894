// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace printer {

// Bytes the kernel has received so far on TCP connection `fd`; 0 where it
// keeps no such count (a local socket, whose peer is the system's own
// scheduler). Apart from the libcups code because libcups' headers bring
// glibc's older TCP definitions, which lack the count.
std::int64_t ReceivedBytes(int fd);

}  // namespace printer
