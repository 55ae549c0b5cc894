#include "printer/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <string>
#include <utility>

namespace printer {
namespace {

constexpr const char* kJobTitle = "Quantora";

// libcups would otherwise ask for a password on the terminal, which blocks
// without bound and garbles the screen; refusing makes the request fail.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*userData*/) {
  return nullptr;
}

}  // namespace

// One print job on its own connection. Invariant: `http_` is null or an open
// connection whose every wait is bounded by the timeout; `jobId_` is non-zero
// from a successful cupsCreateJob until the job is finished or cancelled.
class CupsPrinter::Job {
 public:
  explicit Job(std::chrono::milliseconds timeout) : timeout_(timeout) {}
  ~Job() { Disconnect(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Connects, cancels `uncancelled` (best effort, then forgotten), finds the
  // default destination, checks that it accepts jobs, creates the job and
  // starts its only document.
  bool Open(JobRef& uncancelled) {
    if (!Connect()) {
      return false;
    }
    if (uncancelled.id != 0) {
      cupsCancelJob2(http_, uncancelled.destination.c_str(), uncancelled.id, 0);
      uncancelled = {};
    }
    if (!FindDefaultDestination()) {
      return false;
    }
    jobId_ = cupsCreateJob(http_, destination_.c_str(), kJobTitle, 0, nullptr);
    if (jobId_ <= 0) {
      jobId_ = 0;
      return false;
    }
    return cupsStartDocument(http_, destination_.c_str(), jobId_, kJobTitle, CUPS_FORMAT_TEXT, 1) ==
           HTTP_STATUS_CONTINUE;
  }

  bool Send(std::string_view bytes) {
    return bytes.empty() ||
           cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool Finish() {
    const ipp_status_t status = cupsFinishDocument(http_, destination_.c_str());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      return false;
    }
    jobId_ = 0;
    return true;
  }

  // The connection in use is mid-request, so the cancel goes over a fresh one.
  // Not tried when the server stopped answering, which would only cost another
  // timeout. Returns the job still to be cancelled, if any.
  JobRef Cancel() {
    Disconnect();
    if (jobId_ == 0) {
      return {};
    }
    if (timedOut_ || !Connect() ||
        cupsCancelJob2(http_, destination_.c_str(), jobId_, 0) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      return {destination_, jobId_};
    }
    return {};
  }

 private:
  static int GiveUp(http_t* /*http*/, void* job) {
    static_cast<Job*>(job)->timedOut_ = true;
    return 0;
  }

  // libcups sets SIGPIPE to be ignored when it first connects, so a server
  // that closes its end makes a write fail instead of ending the program.
  bool Connect() {
    cupsSetPasswordCB2(&NoPassword, nullptr);
    const int milliseconds = static_cast<int>(timeout_.count());
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         milliseconds, nullptr);
    if (http_ == nullptr) {
      return false;
    }
    httpSetTimeout(http_, std::chrono::duration<double>(timeout_).count(), &Job::GiveUp, this);
    return true;
  }

  void Disconnect() {
    if (http_ != nullptr) {
      httpClose(http_);
      http_ = nullptr;
    }
  }

  // A missing default leaves no destination while cupsLastError may still
  // read as success, so only the returned destination is trusted.
  bool FindDefaultDestination() {
    cups_dest_t* dest = cupsGetNamedDest(http_, nullptr, nullptr);
    if (dest == nullptr) {
      return false;
    }
    destination_ = dest->name;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::string_view(accepting) == "true";
    cupsFreeDests(1, dest);
    return accepts;
  }

  std::chrono::milliseconds timeout_;
  http_t* http_ = nullptr;
  std::string destination_;
  std::int32_t jobId_ = 0;
  bool timedOut_ = false;
};

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout) : timeout_(timeout) {}

CupsPrinter::~CupsPrinter() {
  if (job_) {
    Abandon();
  }
}

bool CupsPrinter::Write(std::string_view text) {
  if (!job_) {
    job_ = std::make_unique<Job>(timeout_);
    if (!job_->Open(uncancelled_)) {
      Abandon();
      return false;
    }
  }
  if (!job_->Send(text)) {
    Abandon();
    return false;
  }
  return true;
}

bool CupsPrinter::EndDocument() {
  if (!job_) {
    return true;  // nothing was written, so there is no job and no empty page
  }
  if (!job_->Finish()) {
    Abandon();
    return false;
  }
  job_.reset();
  return true;
}

void CupsPrinter::Abandon() {
  JobRef left = job_->Cancel();
  if (left.id != 0) {
    uncancelled_ = std::move(left);
  }
  job_.reset();
}

}  // namespace printer
