// SPDX-License-Identifier: MIT
#include "printer/cups_printer.h"

#include "printer/received_bytes.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kJobTitle = "Quantora";
// How often the watchdog looks at the deadline, the give-up callback and the
// bytes received.
constexpr std::chrono::milliseconds kWatchInterval{20};

// libcups would otherwise ask for a password on the terminal, which blocks
// without bound and garbles the screen; refusing makes the request fail.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*userData*/) {
  return nullptr;
}

}  // namespace

// The libcups functions the printer calls, resolved from the loaded library.
struct CupsPrinter::Library {
  decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
  decltype(&::cupsCreateJob) createJob = nullptr;
  decltype(&::cupsEncryption) encryption = nullptr;
  decltype(&::cupsFinishDocument) finishDocument = nullptr;
  decltype(&::cupsFreeDests) freeDests = nullptr;
  decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&::cupsGetOption) getOption = nullptr;
  decltype(&::cupsServer) server = nullptr;
  decltype(&::cupsSetPasswordCB2) setPasswordCB2 = nullptr;
  decltype(&::cupsStartDocument) startDocument = nullptr;
  decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpGetFd) httpGetFd = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::ippPort) ippPort = nullptr;

  // Null when the file cannot be loaded or lacks one of the functions. The
  // library is never unloaded: libcups keeps per-thread state whose
  // destructors are its own code.
  static std::unique_ptr<const Library> Load(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      return nullptr;
    }
    auto library = std::make_unique<Library>();
    if (!library->ResolveAll(handle)) {
      dlclose(handle);  // nothing of it has been called yet
      return nullptr;
    }
    return library;
  }

 private:
  bool ResolveAll(void* handle) {
    return Resolve(handle, "cupsCancelJob2", cancelJob2) &&
           Resolve(handle, "cupsCreateJob", createJob) &&
           Resolve(handle, "cupsEncryption", encryption) &&
           Resolve(handle, "cupsFinishDocument", finishDocument) &&
           Resolve(handle, "cupsFreeDests", freeDests) &&
           Resolve(handle, "cupsGetNamedDest", getNamedDest) &&
           Resolve(handle, "cupsGetOption", getOption) && Resolve(handle, "cupsServer", server) &&
           Resolve(handle, "cupsSetPasswordCB2", setPasswordCB2) &&
           Resolve(handle, "cupsStartDocument", startDocument) &&
           Resolve(handle, "cupsWriteRequestData", writeRequestData) &&
           Resolve(handle, "httpClose", httpClose) &&
           Resolve(handle, "httpConnect2", httpConnect2) &&
           Resolve(handle, "httpGetFd", httpGetFd) &&
           Resolve(handle, "httpSetTimeout", httpSetTimeout) && Resolve(handle, "ippPort", ippPort);
  }

  template <typename Function>
  static bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
  }
};

// Cuts a document's connection from a thread of its own once the document's
// deadline has passed, the give-up callback says so or the connection has
// received more than kMaxReplyBytes: the libcups call blocked on it or busy
// reading from it then fails at once, and so does every later one. Invariant:
// `fd_` is the socket of the connection in use or -1; it is shut down only
// while `mutex_` is held, and forgotten (Watch(-1)) before it is closed.
class CupsPrinter::Watchdog {
 public:
  Watchdog(Clock::time_point deadline, std::function<bool()> giveUp)
      : deadline_(deadline), giveUp_(std::move(giveUp)) {
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
  }
  ~Watchdog() {
    thread_.request_stop();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Watch(int fd) {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    if (fired_)
      Cut();
  }
  bool Fired() const { return fired_; }
  Clock::time_point Deadline() const { return deadline_; }
  // For httpConnect2, which gives up connecting once it reads non-zero here.
  int* ConnectCancel() { return &connectCancel_; }

 private:
  void Run(const std::stop_token& stop) {
    std::mutex waitMutex;
    std::condition_variable_any wake;
    std::unique_lock waitLock(waitMutex);
    while (!fired_ && !stop.stop_requested()) {
      wake.wait_for(waitLock, stop, kWatchInterval, [] { return false; });
      if (!stop.stop_requested() && Due())
        Fire();
    }
  }

  bool Due() {
    if (Clock::now() >= deadline_ || (giveUp_ && giveUp_()))
      return true;
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && ReceivedBytes(fd_) > kMaxReplyBytes;
  }

  void Fire() {
    std::lock_guard lock(mutex_);
    fired_ = true;
    connectCancel_ = 1;
    Cut();
  }

  void Cut() {
    if (fd_ >= 0)
      shutdown(fd_, SHUT_RDWR);
  }

  const Clock::time_point deadline_;
  const std::function<bool()> giveUp_;
  std::mutex mutex_;
  int fd_ = -1;
  int connectCancel_ = 0;
  std::atomic<bool> fired_{false};
  std::jthread thread_;
};

// One print job on its own connection. Invariant: `http_` is null or an open
// connection whose every wait is bounded by the timeout and watched by
// `watchdog_`; `jobId_` is non-zero from a successful cupsCreateJob until the
// job is finished or cancelled, and the listener hears of both.
class CupsPrinter::Job {
 public:
  Job(const Library& cups, std::chrono::milliseconds timeout, Clock::time_point deadline,
      std::function<bool()> giveUp, const JobListener& listener)
      : cups_(cups),
        timeout_(timeout),
        watchdog_(deadline, std::move(giveUp)),
        listener_(listener) {}
  ~Job() { Disconnect(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Connects, cancels `uncancelled`, finds the default destination, checks
  // that it accepts jobs, creates the job and starts its only document.
  bool Open(JobRef& uncancelled) {
    if (!Connect()) {
      return false;
    }
    if (uncancelled.id != 0 && !CancelLeftJob(uncancelled)) {
      return false;
    }
    if (!FindDefaultDestination()) {
      return false;
    }
    jobId_ = cups_.createJob(http_, destination_.c_str(), kJobTitle, 0, nullptr);
    if (jobId_ <= 0) {
      jobId_ = 0;
      return false;
    }
    Tell(JobEvent::Created);
    return cups_.startDocument(http_, destination_.c_str(), jobId_, kJobTitle, CUPS_FORMAT_TEXT,
                               1) == HTTP_STATUS_CONTINUE;
  }

  bool Send(std::string_view bytes) {
    return bytes.empty() ||
           cups_.writeRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool Finish() {
    const ipp_status_t status = cups_.finishDocument(http_, destination_.c_str());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      return false;
    }
    Tell(JobEvent::Closed);
    jobId_ = 0;
    return true;
  }

  // The connection in use is mid-request, so the cancel goes over a fresh one.
  // Not tried when the server stopped answering or misbehaved, which would
  // only cost more time. Returns the job still to be cancelled, if any.
  JobRef Cancel() {
    Disconnect();
    if (jobId_ == 0) {
      return {};
    }
    if (timedOut_ || watchdog_.Fired() || !Connect() ||
        cups_.cancelJob2(http_, destination_.c_str(), jobId_, 0) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      return {destination_, jobId_};
    }
    Tell(JobEvent::Closed);
    return {};
  }

 private:
  // Forgotten once the server has answered, even with a refusal (the job
  // already ended, or is unknown there), so that it is not asked again with
  // every print. Kept when there was no answer (libcups reports that as a
  // server error) or it failed on the server's side; after a wait cut short
  // the connection is of no further use, so the print fails.
  bool CancelLeftJob(JobRef& uncancelled) {
    const ipp_status_t status =
        cups_.cancelJob2(http_, uncancelled.destination.c_str(), uncancelled.id, 0);
    if (timedOut_ || watchdog_.Fired()) {
      return false;
    }
    if (status >= IPP_STATUS_ERROR_INTERNAL) {
      return true;
    }
    if (listener_) {
      listener_(JobEvent::Closed, uncancelled);
    }
    uncancelled = {};
    return true;
  }

  void Tell(JobEvent event) const {
    if (listener_) {
      listener_(event, {destination_, jobId_});
    }
  }

  static int GiveUp(http_t* /*http*/, void* job) {
    static_cast<Job*>(job)->timedOut_ = true;
    return 0;
  }

  // libcups sets SIGPIPE to be ignored when it first connects, so a server
  // that closes its end makes a write fail instead of ending the program.
  bool Connect() {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(watchdog_.Deadline() - Clock::now());
    if (watchdog_.Fired() || left.count() <= 0) {
      return false;
    }
    cups_.setPasswordCB2(&NoPassword, nullptr);
    const int milliseconds = static_cast<int>(std::min(timeout_, left).count());
    http_ = cups_.httpConnect2(cups_.server(), cups_.ippPort(), nullptr, AF_UNSPEC,
                               cups_.encryption(), 1, milliseconds, watchdog_.ConnectCancel());
    if (http_ == nullptr) {
      return false;
    }
    watchdog_.Watch(cups_.httpGetFd(http_));
    cups_.httpSetTimeout(http_, std::chrono::duration<double>(timeout_).count(), &Job::GiveUp,
                         this);
    return true;
  }

  void Disconnect() {
    if (http_ != nullptr) {
      watchdog_.Watch(-1);
      cups_.httpClose(http_);
      http_ = nullptr;
    }
  }

  // A missing default leaves no destination while cupsLastError may still
  // read as success, so only the returned destination is trusted.
  bool FindDefaultDestination() {
    cups_dest_t* dest = cups_.getNamedDest(http_, nullptr, nullptr);
    if (dest == nullptr) {
      return false;
    }
    destination_ = dest->name;
    const char* accepting =
        cups_.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::string_view(accepting) == "true";
    cups_.freeDests(1, dest);
    return accepts;
  }

  const Library& cups_;
  std::chrono::milliseconds timeout_;
  Watchdog watchdog_;
  http_t* http_ = nullptr;
  std::string destination_;
  std::int32_t jobId_ = 0;
  bool timedOut_ = false;
  const JobListener& listener_;
};

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout, std::chrono::milliseconds deadline)
    : CupsPrinter(timeout, kLibraryFile, deadline) {}

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout, std::string libraryFile,
                         std::chrono::milliseconds deadline)
    : timeout_(timeout), deadline_(deadline), libraryFile_(std::move(libraryFile)) {}

CupsPrinter::~CupsPrinter() {
  if (job_) {
    Abandon();
  }
}

bool CupsPrinter::Write(std::string_view text) {
  if (!job_) {
    if (!library_) {
      library_ = Library::Load(libraryFile_);
      if (!library_) {
        return false;
      }
    }
    job_ = std::make_unique<Job>(*library_, timeout_, Clock::now() + deadline_, giveUp_, listener_);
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
