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
#include <csignal>
#include <utility>

namespace printer {
namespace {

constexpr int kChildResultFd = 3;
constexpr char kPrinted = '1';
constexpr char kFailed = '0';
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

// The child: dies with the parent, leaves the terminal's session (so it can
// never open the terminal nor get its signals), prints and reports. It ends
// by _exit, running nothing of the parent's (curses' ending among them).
[[noreturn]] void RunChild(std::string_view document, const ChildSettings& settings,
                           Clock::time_point deadline, int resultFd, pid_t parent) {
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
    printed = cups.Write(document) && cups.EndDocument();
  }
  const char result = printed ? kPrinted : kFailed;
  while (write(kChildResultFd, &result, 1) < 0 && errno == EINTR) {
  }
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

// The ended document of a ProcessPrinter, as the child prints it.
class ChildDocument final : public PendingDocument {
 public:
  explicit ChildDocument(std::unique_ptr<PrintProcess> process) : process_(std::move(process)) {}

  std::optional<bool> Outcome() override { return process_->Poll(); }
  int ReadyFd() const override { return process_->ResultFd(); }
  int PollIntervalMs() const override { return static_cast<int>(kPendingPollInterval.count()); }
  void Cancel() override { process_->Kill(); }

 private:
  std::unique_ptr<PrintProcess> process_;  // ended and reaped with this
};

}  // namespace

// Signals are held off around fork, so that none runs a handler of the
// parent in the child before the child has reset them.
std::unique_ptr<PrintProcess> PrintProcess::Start(std::string_view document,
                                                  const ChildSettings& settings,
                                                  Clock::time_point deadline) {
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
    RunChild(document, settings, deadline, fds[1], parent);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return nullptr;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PrintProcess>(new PrintProcess(pid, fds[0], deadline));
}

PrintProcess::~PrintProcess() {
  Kill();
}

std::optional<bool> PrintProcess::Poll() {
  if (outcome_)
    return outcome_;
  if (const auto result = ReadResult()) {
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
    Reap(false);
}

// A child that ended without a word (killed, say) failed.
std::optional<bool> PrintProcess::ReadResult() {
  char result = kFailed;
  const ssize_t got = read(resultFd_, &result, 1);
  if (got == 1)
    return result == kPrinted;
  if (got < 0 && (errno == EAGAIN || errno == EINTR))
    return std::nullopt;
  return false;
}

// The child has reported or must end now: either way it is killed (which
// cannot harm one that is exiting) and reaped, and the pipe is closed.
void PrintProcess::Reap(bool printed) {
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  close(resultFd_);
  pid_ = -1;
  resultFd_ = -1;
  outcome_ = printed;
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
  PreloadLibrary(settings_.libraryFile);
  const auto process = PrintProcess::Start(document_, settings_, DocumentDeadline(start));
  const bool printed = process != nullptr && process->Wait();
  if (batchBudget_)
    *batchBudget_ -= Clock::now() - start;
  Record(printed);
  return printed;
}

std::unique_ptr<PendingDocument> ProcessPrinter::EndDocumentLater() {
  if (document_.empty())
    return std::make_unique<EndedDocument>(true);
  const Clock::time_point start = Clock::now();
  PreloadLibrary(settings_.libraryFile);
  auto process = PrintProcess::Start(document_, settings_, DocumentDeadline(start));
  document_.clear();
  if (!process)
    return std::make_unique<EndedDocument>(false);
  return std::make_unique<ChildDocument>(std::move(process));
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
