// SPDX-License-Identifier: MIT
#include "printer/process_printer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <utility>

namespace printer {
namespace {

constexpr int kChildResultFd = 3;
// The child's reports, one line each, every one written whole at once (far
// below PIPE_BUF), so none is ever read interleaved: "+ID DESTINATION" a job
// created, "-ID DESTINATION" a job closed, then the outcome "1" or "0".
constexpr char kCreated = '+';
constexpr char kClosed = '-';
constexpr char kPrinted = '1';
constexpr char kFailed = '0';
// Far above the 127 bytes of a CUPS queue name.
constexpr std::size_t kMaxDestination = 1024;
// How often a pending document looks at its deadline when nothing wakes it.
constexpr std::chrono::milliseconds kPendingPollInterval{100};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Every signal back to its default and none blocked: the handlers of the
// parent (the terminal's among them) mean nothing in the child.
void ResetSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP)
      sigaction(signal, &byDefault, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Standard streams on /dev/null, the result pipe on kChildResultFd, nothing
// else open.
bool IsolateDescriptors(int resultFd) {
  const int null = open("/dev/null", O_RDWR);
  if (null < 0)
    return false;
  for (int stream = 0; stream <= 2; ++stream)
    dup2(null, stream);
  if (dup2(resultFd, kChildResultFd) < 0)
    return false;
  close_range(kChildResultFd + 1, ~0U, 0);
  return true;
}

void Report(const std::string& line) {
  const std::string whole = line + '\n';
  while (write(kChildResultFd, whole.data(), whole.size()) < 0 && errno == EINTR) {
  }
}

// A destination that a report can carry: one word of printable ASCII, as
// CUPS names its queues. A job on any other is left unreported.
bool Reportable(const std::string& destination) {
  return !destination.empty() && destination.size() <= kMaxDestination &&
         std::all_of(destination.begin(), destination.end(),
                     [](char c) { return c > ' ' && c < 0x7f; });
}

void ReportJob(CupsPrinter::JobEvent event, const JobRef& job) {
  if (Reportable(job.destination))
    Report((event == CupsPrinter::JobEvent::Created ? kCreated : kClosed) + std::to_string(job.id) +
           ' ' + job.destination);
}

// The job a report line names; none (id 0) when the line is not one.
JobRef ParseJob(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (line.size() < 2 || space == std::string_view::npos)
    return {};
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(line.data() + 1, line.data() + space, id);
  if (error != std::errc() || end != line.data() + space || id <= 0)
    return {};
  return {std::string(line.substr(space + 1)), id};
}

// The child: dies with the parent, leaves the terminal's session (so it can
// never open the terminal nor get its signals), prints and reports. It ends
// by _exit, running nothing of the parent's (curses' ending among them).
[[noreturn]] void RunChild(std::string_view document, const ChildSettings& settings,
                           Clock::time_point deadline, JobRef leftJob, int resultFd, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent)
    _exit(1);
  ResetSignals();
  if (!IsolateDescriptors(resultFd))
    _exit(1);
  setsid();
  const auto left = std::chrono::milliseconds(MillisecondsUntil(deadline));
  bool printed = false;
  {
    CupsPrinter cups(settings.timeout, settings.libraryFile, left);
    cups.CancelFirst(std::move(leftJob));
    cups.TellJobs(&ReportJob);
    printed = cups.Write(document) && cups.EndDocument();
  }
  Report(std::string(1, printed ? kPrinted : kFailed));
  _exit(0);
}

// Loads libcups into this process once, before its first child, without
// calling it: each child then finds it loaded (a fork copies it) instead of
// loading it anew, which would cost each print about as much as the job.
// Not at start-up: a program that never prints never loads it.
void PreloadLibrary(const std::string& file) {
  static void* const handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  static_cast<void>(handle);  // kept for the life of the process
}

// The ended document of a ProcessPrinter, as the child prints it. Once it
// has ended it tells the printer which job the child left, if any.
class ChildDocument final : public PendingDocument {
 public:
  ChildDocument(std::unique_ptr<PrintProcess> process, std::shared_ptr<JobRef> leftJob)
      : process_(std::move(process)), leftJob_(std::move(leftJob)) {}
  ~ChildDocument() override { Cancel(); }
  ChildDocument(const ChildDocument&) = delete;
  ChildDocument& operator=(const ChildDocument&) = delete;

  std::optional<bool> Outcome() override {
    const std::optional<bool> outcome = process_->Poll();
    if (outcome)
      *leftJob_ = process_->LeftJob();
    return outcome;
  }
  int ReadyFd() const override { return process_->ResultFd(); }
  int PollIntervalMs() const override { return static_cast<int>(kPendingPollInterval.count()); }
  void Cancel() override {
    process_->Kill();
    *leftJob_ = process_->LeftJob();
  }

 private:
  std::unique_ptr<PrintProcess> process_;
  std::shared_ptr<JobRef> leftJob_;
};

}  // namespace

// Signals are held off around fork, so that none runs a handler of the
// parent in the child before the child has reset them.
std::unique_ptr<PrintProcess> PrintProcess::Start(std::string_view document,
                                                  const ChildSettings& settings,
                                                  Clock::time_point deadline, JobRef leftJob) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return nullptr;
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunChild(document, settings, deadline, std::move(leftJob), fds[1], parent);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return nullptr;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PrintProcess>(new PrintProcess(pid, fds[0], deadline, std::move(leftJob)));
}

PrintProcess::~PrintProcess() {
  Kill();
}

std::optional<bool> PrintProcess::Poll() {
  if (outcome_)
    return outcome_;
  if (const auto result = ReadReports()) {
    Reap(*result);
  } else if (Clock::now() >= deadline_) {
    Kill();
  }
  return outcome_;
}

bool PrintProcess::Wait() {
  while (!Poll()) {
    pollfd entry{resultFd_, POLLIN, 0};
    poll(&entry, 1, MillisecondsUntil(deadline_));
  }
  return *outcome_;
}

void PrintProcess::Kill() {
  if (!outcome_)
    Reap(std::nullopt);
}

// Takes every report the pipe holds. A child that ended without giving its
// outcome (killed, say) failed.
std::optional<bool> PrintProcess::ReadReports() {
  char buffer[512];
  for (;;) {
    const ssize_t got = read(resultFd_, buffer, sizeof buffer);
    if (got > 0) {
      received_.append(buffer, static_cast<std::size_t>(got));
      if (const auto outcome = TakeLines())
        return outcome;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return got < 0 && errno == EAGAIN ? std::nullopt : std::optional<bool>(false);
    }
  }
}

// Follows the complete report lines received: the job left is the last one
// created, until it is closed.
std::optional<bool> PrintProcess::TakeLines() {
  std::size_t end = 0;
  while ((end = received_.find('\n')) != std::string::npos) {
    const std::string line = received_.substr(0, end);
    received_.erase(0, end + 1);
    if (line == std::string(1, kPrinted) || line == std::string(1, kFailed))
      return line[0] == kPrinted;
    const JobRef job = ParseJob(line);
    if (job.id != 0 && line[0] == kCreated)
      leftJob_ = job;
    else if (job.id != 0 && line[0] == kClosed && job == leftJob_)
      leftJob_ = {};
  }
  return std::nullopt;
}

// The child has `reported` its outcome or must end now: either way it is
// killed (which cannot harm one that is exiting) and reaped, and what it
// reported before its end is read before the pipe is closed. An outcome
// among those reports stands: the child printed or failed before its end.
void PrintProcess::Reap(std::optional<bool> reported) {
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  const std::optional<bool> last = ReadReports();
  close(resultFd_);
  pid_ = -1;
  resultFd_ = -1;
  outcome_ = reported ? *reported : last.value_or(false);
}

ProcessPrinter::ProcessPrinter(ChildSettings settings, std::chrono::milliseconds deadline)
    : settings_(std::move(settings)), deadline_(deadline) {}

void ProcessPrinter::StartBatch(std::chrono::milliseconds budget) {
  batchBudget_ = budget;
  stopped_ = false;
}

bool ProcessPrinter::Write(std::string_view text) {
  if (Refuses()) {
    Record(false);
    return false;
  }
  document_.append(text);
  return true;
}

bool ProcessPrinter::EndDocument() {
  if (document_.empty())
    return true;  // nothing was written, so there is no job and no empty page
  if (Refuses()) {
    Record(false);
    return false;
  }
  const Clock::time_point start = Clock::now();
  const auto process = StartChild(start);
  const bool printed = process != nullptr && process->Wait();
  if (process)
    *leftJob_ = process->LeftJob();
  if (batchBudget_)
    *batchBudget_ -= Clock::now() - start;
  Record(printed);
  return printed;
}

std::unique_ptr<PendingDocument> ProcessPrinter::EndDocumentLater() {
  if (document_.empty())
    return std::make_unique<EndedDocument>(true);
  auto process = StartChild(Clock::now());
  document_.clear();
  if (!process)
    return std::make_unique<EndedDocument>(false);
  return std::make_unique<ChildDocument>(std::move(process), leftJob_);
}

std::unique_ptr<PrintProcess> ProcessPrinter::StartChild(Clock::time_point start) {
  PreloadLibrary(settings_.libraryFile);
  return PrintProcess::Start(document_, settings_, DocumentDeadline(start), *leftJob_);
}

Clock::time_point ProcessPrinter::DocumentDeadline(Clock::time_point start) const {
  const Clock::time_point own = start + deadline_;
  return batchBudget_ ? std::min(own, start + *batchBudget_) : own;
}

bool ProcessPrinter::Refuses() const {
  return stopped_ || (batchBudget_ && batchBudget_->count() <= 0);
}

// The document is done with either way; in a batch, a failure stops it.
void ProcessPrinter::Record(bool printed) {
  document_.clear();
  if (!printed && batchBudget_)
    stopped_ = true;
}

}  // namespace printer
