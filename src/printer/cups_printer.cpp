#include "printer/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>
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
           Resolve(handle, "httpSetTimeout", httpSetTimeout) && Resolve(handle, "ippPort", ippPort);
  }

  template <typename Function>
  static bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
  }
};

// One print job on its own connection. Invariant: `http_` is null or an open
// connection whose every wait is bounded by the timeout; `jobId_` is non-zero
// from a successful cupsCreateJob until the job is finished or cancelled.
class CupsPrinter::Job {
 public:
  Job(const Library& cups, std::chrono::milliseconds timeout) : cups_(cups), timeout_(timeout) {}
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
      cups_.cancelJob2(http_, uncancelled.destination.c_str(), uncancelled.id, 0);
      uncancelled = {};
    }
    if (!FindDefaultDestination()) {
      return false;
    }
    jobId_ = cups_.createJob(http_, destination_.c_str(), kJobTitle, 0, nullptr);
    if (jobId_ <= 0) {
      jobId_ = 0;
      return false;
    }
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
        cups_.cancelJob2(http_, destination_.c_str(), jobId_, 0) > IPP_STATUS_OK_EVENTS_COMPLETE) {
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
    cups_.setPasswordCB2(&NoPassword, nullptr);
    const int milliseconds = static_cast<int>(timeout_.count());
    http_ = cups_.httpConnect2(cups_.server(), cups_.ippPort(), nullptr, AF_UNSPEC,
                               cups_.encryption(), 1, milliseconds, nullptr);
    if (http_ == nullptr) {
      return false;
    }
    cups_.httpSetTimeout(http_, std::chrono::duration<double>(timeout_).count(), &Job::GiveUp,
                         this);
    return true;
  }

  void Disconnect() {
    if (http_ != nullptr) {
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
  http_t* http_ = nullptr;
  std::string destination_;
  std::int32_t jobId_ = 0;
  bool timedOut_ = false;
};

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout) : CupsPrinter(timeout, kLibraryFile) {}

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout, std::string libraryFile)
    : timeout_(timeout), libraryFile_(std::move(libraryFile)) {}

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
    job_ = std::make_unique<Job>(*library_, timeout_);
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
