// SPDX-License-Identifier: MIT
// Stands in for libcups when loaded in its place: every function is libcups'
// own (this library depends on it), except that starting a job's document
// never returns while QUANTORA_STALL_DOCUMENT is set, as with a server that
// created the job and then stopped answering.
#include <cups/cups.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

extern "C" http_status_t cupsStartDocument(http_t* http, const char* name, int jobId,
                                           const char* docname, const char* format,
                                           int lastDocument) {
  while (std::getenv("QUANTORA_STALL_DOCUMENT") != nullptr)
    pause();
  const auto real =
      reinterpret_cast<decltype(&cupsStartDocument)>(dlsym(RTLD_NEXT, "cupsStartDocument"));
  return real == nullptr ? HTTP_STATUS_ERROR
                         : real(http, name, jobId, docname, format, lastDocument);
}
