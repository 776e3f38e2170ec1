// The terminal front-end with the real menu program on a pseudo-terminal
// that answers as a sixel terminal (or as one without pixels): the bytes a
// frame costs (the whole menu, a pointer move, a button pressed), the time
// to draw and encode the whole menu, key to first byte of the changed
// frame, and the wake-ups a second at rest on the main screen, the
// documentation and the task screen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "terminal/fake_terminal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Frame {
  long long ns;
  size_t bytes;
  long long encodeNs;
};

class MenuInPty {
 public:
  MenuInPty(int cols, int rows, bool sixel, const char* graphics = nullptr)
      : terminal_(cols, rows, answers(sixel, graphics)) {
    char dir[] = "/tmp/morvel-bench-XXXXXX";
    dir_ = mkdtemp(dir);
    log_ = dir_ + "/frames.log";
    home_ = programDirectory(dir_);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int tty = terminal_.slave();
      ioctl(tty, TIOCSCTTY, 0);
      dup2(tty, 0);
      dup2(tty, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      setenv("MORVEL_HOST", "terminal", 1);
      setenv("MORVEL_FRAME_LOG", log_.c_str(), 1);
      setenv("MORVEL_PC_IMAGE", (dir_ + "/pc.img").c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("MORVEL_SCRIPT");
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("TMUX");
      if (graphics && std::string(graphics) == "tmux-kitty") {
        // tmux with kitty outside: the choice is the front-end's own.
        setenv("TERM", "tmux-256color", 1);
        setenv("TMUX", "/tmp/tmux-bench,1,0", 1);
      } else if (graphics) {
        setenv("MORVEL_GRAPHICS", graphics, 1);
      }
      setenv("MORVEL_HOME", home_.c_str(), 1);
      std::string exe = home_ + "/MV0192.EXE";
      execl(exe.c_str(), exe.c_str(), "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    terminal_.drain(800ms);
  }
  ~MenuInPty() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf " + dir_).c_str());
  }

  // Sends bytes and returns the frames written in answer, once quiet.
  std::vector<Frame> send(const std::string& bytes) {
    size_t before = frames().size();
    terminal_.type(bytes);
    terminal_.drain(400ms);
    std::vector<Frame> all = frames();
    return std::vector<Frame>(all.begin() + long(std::min(before, all.size())), all.end());
  }
  // Time from typing `bytes` to the first byte the front-end writes back.
  double firstByteMs(const std::string& bytes) {
    terminal_.drain(50ms);
    Clock::time_point t0 = Clock::now();
    terminal_.type(bytes);
    while (Clock::now() - t0 < 1s) {
      if (!terminal_.take().empty()) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      }
      std::this_thread::sleep_for(50us);
    }
    return 1000;
  }
  double wakeUpsPerSecond(std::chrono::milliseconds over) {
    terminal_.drain(300ms);
    long a = switches();
    std::this_thread::sleep_for(over);
    long b = switches();
    return double(b - a) / std::chrono::duration<double>(over).count();
  }

 private:
  // A copy of the staged program directory whose MORVEL.DAT names all 84
  // entries, so that the figures are those of a full menu.
  static std::string programDirectory(const std::string& dir) {
    std::string home = dir + "/home";
    std::string dist = MORVEL_DIST_DIR;
    std::ofstream(dir + "/quit.txt") << "key alt+x\nkey enter\n";
    std::ofstream entries(dir + "/entries.txt");
    for (const char* menu : {"one", "two"}) {
      for (const char* half : {"upper", "lower"}) {
        for (char key = 'a'; key <= 'u'; ++key) {
          entries << menu << ' ' << half << ' ' << key << " | Program " << menu << ' ' << half
                  << ' ' << key << " | C:\\USR\\BIN\\TRUE | --version\n";
        }
      }
    }
    entries.close();
    std::string setUp = "cp -r '" + dist + "' '" + home + "' && cd '" + dir +
                        "' && MORVEL_HOST=headless MORVEL_SCRIPT=quit.txt home/morvel --home home" +
                        " </dev/null >/dev/null 2>&1; home/morvel --home home entries import" +
                        " entries.txt >/dev/null 2>&1";
    if (std::system(setUp.c_str()) != 0)
      std::fprintf(stderr, "terminal_bench: no full data file\n");
    return home;
  }
  static platform::test::FakeTerminal::Answers answers(bool sixel, const char* graphics) {
    platform::test::FakeTerminal::Answers a;
    a.sixel = sixel;
    // The terminal that speaks the protocol, so that it is chosen.
    if (graphics && std::string(graphics) == "kitty") {
      a.version = "kitty(0.32.2)";
      a.kittyGraphics = true;
    } else if (graphics && std::string(graphics) == "iterm2") {
      a.version = "iTerm2 3.5.0";
    } else if (graphics && std::string(graphics) == "tmux-kitty") {
      a.sixel = false;
      a.version = "tmux 3.3a";
      a.secondary = "84;0;0";
      a.tmux = a.passthrough = a.outerKitty = true;
      a.outerVersion = "kitty(0.35.2)";
    }
    return a;
  }
  std::vector<Frame> frames() const {
    std::vector<Frame> out;
    std::ifstream in(log_);
    std::string what;
    Frame f{};
    while (in >> what >> f.ns >> f.bytes >> f.encodeNs) {
      if (what == "frame") out.push_back(f);
    }
    return out;
  }
  long switches() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    long n = 0;
    while (std::getline(in, line)) {
      if (line.find("ctxt_switches") != std::string::npos) {
        n += std::atol(line.substr(line.find(':') + 1).c_str());
      }
    }
    return n;
  }

  platform::test::FakeTerminal terminal_;
  std::string dir_, log_, home_;
  pid_t pid_ = -1;
};

size_t total(const std::vector<Frame>& f) {
  size_t n = 0;
  for (const Frame& x : f) n += x.bytes;
  return n;
}

// One run of the menu: every figure as a counter. `graphics`: a pixel
// protocol forced beside sixel (kitty, iterm2), drawn at the same size.
void menuFigures(benchmark::State& state, bool sixel, const char* graphics = nullptr) {
  for (auto _ : state) {
    // Sixel: 170 x 62 cells of 8 x 16 pixels, the picture at twice its size.
    MenuInPty menu(sixel ? 170 : 120, sixel ? 62 : 40, sixel, graphics);
    // Tab redraws the whole menu (the other one); its biggest frame counts.
    std::vector<Frame> full = menu.send("\t");
    Frame biggest{};
    for (const Frame& f : full) {
      if (f.bytes > biggest.bytes) biggest = f;
    }
    menu.send("\t");
    // The pointer into the first entry button, then a move of a few pixels.
    std::string at = sixel ? "\033[<35;40;8M" : "\033[<35;20;4M";
    menu.send(at);
    std::vector<Frame> move = menu.send(sixel ? "\033[<35;41;8M" : "\033[<35;21;4M");
    std::vector<Frame> press = menu.send(sixel ? "\033[<0;41;8M" : "\033[<0;21;4M");
    menu.send(sixel ? "\033[<32;80;60M\033[<0;80;60m"
                    : "\033[<32;60;38M\033[<0;60;38m");  // off the button, up
    menu.send("\033\033");
    std::vector<double> lat;
    for (int i = 0; i < 8; ++i) {
      lat.push_back(menu.firstByteMs("\t"));
      std::this_thread::sleep_for(100ms);
    }
    std::sort(lat.begin(), lat.end());
    double rest = menu.wakeUpsPerSecond(3000ms);
    // The documentation (F8) and the task screen (Alt-T), each left with Esc.
    menu.send("\033[19~");
    double restDocumentation = menu.wakeUpsPerSecond(3000ms);
    menu.send("\033");
    menu.send("\033t");
    double restTasks = menu.wakeUpsPerSecond(3000ms);
    menu.send("\033");
    state.counters["full_menu_bytes"] = double(biggest.bytes);
    state.counters["full_menu_encode_ms"] = double(biggest.encodeNs) / 1e6;
    state.counters["pointer_move_bytes"] = double(total(move));
    state.counters["button_press_bytes"] = double(total(press));
    state.counters["key_to_first_byte_ms"] = lat[lat.size() / 2];
    state.counters["wakeups_per_s_at_rest"] = rest;
    state.counters["wakeups_per_s_documentation"] = restDocumentation;
    state.counters["wakeups_per_s_tasks"] = restTasks;
  }
}

// The whole menu at four times its size (322 x 124 cells of 8 x 16).
void fullFrameAtFour(benchmark::State& state, const char* graphics) {
  for (auto _ : state) {
    MenuInPty menu(322, 124, true, graphics);
    Frame biggest{};
    for (const Frame& f : menu.send("\t")) {
      if (f.bytes > biggest.bytes) biggest = f;
    }
    menu.send("\t");
    state.counters["full_menu_bytes"] = double(biggest.bytes);
    state.counters["full_menu_encode_ms"] = double(biggest.encodeNs) / 1e6;
  }
}
void BM_TerminalMenuAtFourSixel(benchmark::State& state) {
  fullFrameAtFour(state, nullptr);
}
void BM_TerminalMenuAtFourKitty(benchmark::State& state) {
  fullFrameAtFour(state, "kitty");
}
void BM_TerminalMenuAtFourIterm2(benchmark::State& state) {
  fullFrameAtFour(state, "iterm2");
}
void BM_TerminalMenuAtFourKittyInTmux(benchmark::State& state) {
  fullFrameAtFour(state, "tmux-kitty");
}

// The whole menu in text and symbols in a terminal of `cols` x `rows`
// without pixels: the grid at one, two or three cells a grid cell.
void symbolsAt(benchmark::State& state, int cols, int rows) {
  for (auto _ : state) {
    MenuInPty menu(cols, rows, false);
    Frame biggest{};
    for (const Frame& f : menu.send("\t")) {
      if (f.bytes > biggest.bytes) biggest = f;
    }
    menu.send("\t");
    // The pointer into the first entry button, then a move of a cell;
    // the grid stands in the middle, above the note's row.
    int k = std::clamp(std::min(cols / 80, (rows - 1) / 25), 1, 4);
    int col = (cols - 80 * k) / 2 + 20 * k, row = (rows - (rows > 25 ? 1 : 0) - 25 * k) / 2 + 2 * k;
    auto at = [&](int c) {
      return "\033[<35;" + std::to_string(c) + ";" + std::to_string(row) + "M";
    };
    menu.send(at(col));
    std::vector<Frame> move = menu.send(at(col + 1));
    long long moveNs = 0;
    for (const Frame& f : move) moveNs += f.encodeNs;
    state.counters["full_menu_bytes"] = double(biggest.bytes);
    state.counters["full_menu_encode_ms"] = double(biggest.encodeNs) / 1e6;
    state.counters["pointer_move_bytes"] = double(total(move));
    state.counters["pointer_move_encode_ms"] = double(moveNs) / 1e6;
  }
}
void BM_TerminalMenuSixel(benchmark::State& state) {
  menuFigures(state, true);
}
void BM_TerminalMenuSymbols(benchmark::State& state) {
  menuFigures(state, false);
}
void BM_TerminalMenuKitty(benchmark::State& state) {
  menuFigures(state, true, "kitty");
}
void BM_TerminalMenuIterm2(benchmark::State& state) {
  menuFigures(state, true, "iterm2");
}
void BM_TerminalMenuKittyInTmux(benchmark::State& state) {
  menuFigures(state, true, "tmux-kitty");
}
BENCHMARK(BM_TerminalMenuSixel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuSymbols)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuKitty)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuIterm2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuKittyInTmux)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuAtFourSixel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuAtFourKitty)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuAtFourIterm2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalMenuAtFourKittyInTmux)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 80x25, 80, 25)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 160x50, 160, 50)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 160x51, 160, 51)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 240x75, 240, 75)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 240x76, 240, 76)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(symbolsAt, 320x101, 320, 101)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
