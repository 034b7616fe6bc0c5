// Starts a program on the X display and waits, without polling, until the window titled Name
// is first drawn into (an X Damage report on it); then prints the milliseconds since the start,
// the program's resident memory in KiB, the number of shared libraries it has loaded and the
// processor time its threads have used in milliseconds, ends the program and exits 0. Exits 1 with
// a message when the program ends first or the time runs out. The program's standard output goes to
// /dev/null; its standard error is passed on. Usage: first_paint NAME TIMEOUT_MS PROGRAM
// [ARGUMENTS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string WindowName(xcb_connection_t* c, xcb_window_t w) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return {};
  const std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return name;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

// Distinct mapped files whose name has ".so" in it.
size_t SharedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const size_t base = path.find_last_of('/');
    if (path.find(".so", base) != std::string::npos) libraries.insert(path);
  }
  return libraries.size();
}

// The processor time of the program's threads so far (the scheduler's nanoseconds on a CPU,
// finer than the clock ticks of /proc/<pid>/stat).
double ProcessorMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0;
  if (DIR* dir = ::opendir(tasks.c_str())) {
    while (const dirent* task = ::readdir(dir)) {
      if (task->d_name[0] == '.') continue;
      std::ifstream stat(tasks + "/" + task->d_name + "/schedstat");
      double onCpu = 0;
      if (stat >> onCpu) ns += onCpu;
    }
    ::closedir(dir);
  }
  return ns / 1e6;
}

int Fail(const char* what, pid_t child) {
  std::fprintf(stderr, "first_paint: %s\n", what);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_paint NAME TIMEOUT_MS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const std::string name = argv[1];
  const auto timeout = std::chrono::milliseconds(std::atol(argv[2]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return Fail("no X display", 0);
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  if (!damage || !damage->present) return Fail("the X server has no Damage extension", 0);
  std::free(xcb_damage_query_version_reply(
      c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Every new top-level window is reported before anything can be drawn into it.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t watch = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t* e = xcb_request_check(c, watch)) {
    std::free(e);
    return Fail("cannot watch the root window", 0);
  }

  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) return Fail("cannot start the program", 0);
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execvp(argv[3], argv + 3);
    std::perror("first_paint: exec");
    ::_exit(127);
  }
  // The program's end wakes the wait as the X events do.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (ended < 0) return Fail("pidfd_open failed", child);

  bool childEnded = false;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        xcb_damage_create(c, xcb_generate_id(c), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
      } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
        const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        const Clock::time_point now = Clock::now();
        if (WindowName(c, drawn->drawable) == name) {
          const long ms =
              std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
          std::printf("%ld %ld %zu %.1f\n", ms, ResidentKiB(child), SharedLibraries(child),
                      ProcessorMs(child));
          std::fflush(stdout);
          std::free(event);
          ::kill(child, SIGTERM);
          ::waitpid(child, nullptr, 0);
          xcb_disconnect(c);
          return 0;
        }
        // Another window: report its next drawing again.
        xcb_damage_subtract(c, drawn->damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
      }
      std::free(event);
    }
    if (childEnded) {
      // The events that came before the end were all handled above.
      ::waitpid(child, nullptr, 0);
      std::fprintf(stderr, "first_paint: the program ended before its window was drawn\n");
      return 1;
    }
    if (xcb_connection_has_error(c)) return Fail("lost the X display", child);
    const auto left = timeout - (Clock::now() - start);
    if (left <= Clock::duration::zero())
      return Fail(("no window \"" + name + "\" was drawn in time").c_str(), child);
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {ended, POLLIN, 0}};
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
    if (::poll(fds, 2, ms) < 0 && errno != EINTR) return Fail("poll failed", child);
    if (fds[1].revents & POLLIN) {
      // A round trip brings in whatever the server sent before the end.
      std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      childEnded = true;
    }
  }
}
