// The program's signal handlers: what they catch, that they never restart
// a system call, that they go back to what was there before, and that a
// write past the file size limit fails instead of ending the process.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "terminal/terminal_backend.h"

namespace vt {
namespace {

extern "C" void MarkerHandler(int) {}

struct sigaction ActionOf(int sig) {
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  return sa;
}

std::vector<int> Handled() {
  std::vector<int> all = StopSignals();
  for (int s : FaultSignals()) all.push_back(s);
  all.push_back(SIGWINCH);
  all.push_back(SIGXFSZ);
  return all;
}

TEST(SignalHandlers, CatchEveryEndingSignalWithoutRestartAndGiveThemBack) {
  // A handler of someone else's before, and the default for the others.
  struct sigaction marker {};
  marker.sa_handler = MarkerHandler;
  marker.sa_flags = SA_RESTART;
  sigemptyset(&marker.sa_mask);
  struct sigaction oldUsr1 {};
  sigaction(SIGUSR1, &marker, &oldUsr1);
  const struct sigaction quitBefore = ActionOf(SIGQUIT);
  {
    SignalHandlers handlers;
    for (int sig : Handled()) {
      SCOPED_TRACE(sig);
      const struct sigaction now = ActionOf(sig);
      EXPECT_NE(reinterpret_cast<void*>(now.sa_handler), reinterpret_cast<void*>(SIG_DFL));
      EXPECT_NE(reinterpret_cast<void*>(now.sa_handler),
                reinterpret_cast<void*>(MarkerHandler));
      EXPECT_EQ(now.sa_flags & SA_RESTART, 0);
    }
  }
  EXPECT_EQ(reinterpret_cast<void*>(ActionOf(SIGUSR1).sa_handler),
            reinterpret_cast<void*>(MarkerHandler));
  EXPECT_NE(ActionOf(SIGUSR1).sa_flags & SA_RESTART, 0);
  EXPECT_EQ(reinterpret_cast<void*>(ActionOf(SIGQUIT).sa_handler),
            reinterpret_cast<void*>(quitBefore.sa_handler));
  sigaction(SIGUSR1, &oldUsr1, nullptr);
}

TEST(SignalHandlers, TheStopSignalsAreEveryOneThatEndsTheProcess) {
  const std::vector<int> stop = StopSignals();
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                  SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    EXPECT_NE(std::find(stop.begin(), stop.end(), sig), stop.end()) << sig;
  }
  // Signals whose default does not end the process are left alone.
  for (int sig : {SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG}) {
    EXPECT_EQ(std::find(stop.begin(), stop.end(), sig), stop.end()) << sig;
  }
}

// Runs `body` in a child process and gives its exit status (-1 when a
// signal ended it, or when it had not ended after ten seconds).
template <class Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(SignalHandlers, AWritePastTheFileSizeLimitFailsWithEfbig) {
  vgtest::TempDir dir;
  const std::string file = dir.path("big");
  const int status = InChild([&file] {
    SignalHandlers handlers;
    struct rlimit limit {1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) return 11;
    const std::string page(4096, 'x');
    if (write(fd, page.data(), page.size()) != 1024) return 12;  // up to the limit
    if (write(fd, page.data(), page.size()) >= 0) return 13;
    return errno == EFBIG ? 0 : 14;
  });
  EXPECT_EQ(status, 0);
}

TEST(SignalHandlers, ASignalEndsABlockingOpen) {
  // Opening a FIFO for writing waits for a reader; a signal must end that
  // wait instead of the open starting again.
  vgtest::TempDir dir;
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int status = InChild([&fifo] {
    SignalHandlers handlers;
    struct itimerval soon {};
    soon.it_value.tv_usec = 20000;
    setitimer(ITIMER_REAL, &soon, nullptr);  // SIGALRM in 20 ms
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) return 20;
    return errno == EINTR ? 0 : 21;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vt
