// The rules by which every real-time front-end hands input to the program:
// each case is a little program of device input and idle points, and the
// trace of what the PC saw, one "|" an idle point.
#include "platform/host/core/input_queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios/mouse.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace platform::core {
namespace {

// Plays `program` on a fresh PC and queue. Commands:
//   key XX [YY]      a key transition (hex byte), YY its release if a make
//   stroke XX ...    one key's transitions, "!" when refused
//   waiting          the number of inputs waiting, as wN
//   char XX          the layout's character for the key just put in ("!" when refused)
//   down B / up B    a button change
//   move X Y         the pointer
//   give [clock] [tT] an idle point (of a clock poll; with T ticks raised)
//   hold / free      the front-end cannot / can show input
//   cli / sti        interrupts off / on
//   lost             the device lost the keyboard and pointer
//   read             the next BIOS keystroke, as c + hex ("c-" for none)
// The trace: scan bytes as hex, b0+ / b0- for buttons, mX,Y for the driver's
// position, "|" after each idle point.
std::string play(const std::string& program, InputQueue::Rules rules = {}) {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  Regs r;
  r.ax = 0;
  pc.interrupt(0x33, r);  // the driver reset, so that it follows the host
  InputQueue queue(rules);
  std::string trace;
  FarPtr bios = pc.vector(0x09);
  pc.setVector(0x09, pc.registerHandler([&](Pc& p, Regs& regs) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", p.in8(0x60));
    trace += b;
    p.callFar(bios, regs);
  }));
  uint16_t buttons = pc.mouse().buttons();
  int x = pc.mouse().glassX(), y = pc.mouse().glassY();
  auto observe = [&] {
    for (int b = 0; b < 2; ++b) {
      bool was = buttons >> b & 1, now = pc.mouse().buttons() >> b & 1;
      if (was != now) trace += "b" + std::to_string(b) + (now ? "+ " : "- ");
    }
    buttons = pc.mouse().buttons();
    if (pc.mouse().glassX() != x || pc.mouse().glassY() != y) {
      x = pc.mouse().glassX();
      y = pc.mouse().glassY();
      trace += "m" + std::to_string(x) + "," + std::to_string(y) + " ";
    }
  };
  std::istringstream in(program);
  std::string line;
  while (std::getline(in, line, ';')) {
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd)) continue;
    if (cmd == "key") {
      std::string a, b;
      words >> a >> b;
      ScanBytes release;
      if (!b.empty()) release.push_back(uint8_t(std::stoi(b, nullptr, 16)));
      queue.key({uint8_t(std::stoi(a, nullptr, 16))}, release);
    } else if (cmd == "stroke") {
      std::vector<ScanBytes> t;
      for (std::string b; words >> b;) t.push_back({uint8_t(std::stoi(b, nullptr, 16))});
      if (!queue.stroke(t)) trace += "! ";
    } else if (cmd == "waiting") {
      trace += "w" + std::to_string(queue.size()) + " ";
    } else if (cmd == "char") {
      std::string c;
      words >> c;
      if (!queue.typed(uint8_t(std::stoi(c, nullptr, 16)))) trace += "! ";
    } else if (cmd == "down" || cmd == "up") {
      int b = 0;
      words >> b;
      queue.button(b, cmd == "down");
    } else if (cmd == "move") {
      int mx = 0, my = 0;
      words >> mx >> my;
      queue.motion(pc, mx, my);
    } else if (cmd == "give") {
      Poll poll = Poll::Keyboard;
      uint64_t ticks = 0;
      for (std::string w; words >> w;) {
        if (w == "clock") poll = Poll::Clock;
        if (w[0] == 't') ticks = std::stoull(w.substr(1));
      }
      queue.deliver(pc, poll, ticks);
    } else if (cmd == "hold" || cmd == "free") {
      queue.hold(cmd == "hold");
    } else if (cmd == "cli") {
      pc.cli();
    } else if (cmd == "sti") {
      pc.sti();
    } else if (cmd == "lost") {
      queue.releaseAll(pc);
    } else if (cmd == "read") {
      Regs k;
      k.ax = 0x0100;
      pc.interrupt(0x16, k);
      if (k.zero) {
        trace += "c- ";
      } else {
        k.ax = 0x0000;
        pc.interrupt(0x16, k);
        char b[8];
        std::snprintf(b, sizeof b, "c%04X ", k.ax);
        trace += b;
      }
    } else {
      ADD_FAILURE() << "unknown command " << cmd;
    }
    observe();
    if (cmd == "give") trace += "|";
  }
  return trace;
}

struct Case {
  const char* what;
  const char* program;
  const char* trace;
};

void check(const Case* cases, size_t n, InputQueue::Rules rules) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(play(cases[i].program, rules), cases[i].trace) << cases[i].what;
  }
}

TEST(InputQueue, OneTransitionAnIdlePointAndOnlyAtTheProgramsInputPolls) {
  const Case cases[] = {
      {"a quick keystroke: down, then up", "key 1E 9E; key 9E; give; give; give", "1E |9E ||"},
      {"a wait on the clock gets nothing", "key 1E; give clock; give", "|1E |"},
      {"nor does code with interrupts off", "key 1E; cli; give; sti; give", "|1E |"},
      {"nor while the front-end cannot show it", "key 1E; hold; give; give; free; give", "||1E |"},
      {"a quick click: down, then up", "down 0; up 0; give; give", "b0+ |b0- |"},
      {"a button already so is no change", "up 1; key 1E; give; give", "1E ||"},
  };
  check(cases, std::size(cases), {});
}

TEST(InputQueue, MotionGoesStraightToTheDriverUnlessInputWaitsBeforeIt) {
  const Case cases[] = {
      {"nothing waits: at once", "move 10 20; give", "m10,20 |"},
      {"behind a press: with it, not before it", "down 0; move 30 40; key 1E; give; give",
       "b0+ m30,40 |1E |"},
      {"a move at the front is that idle point's hand-over", "key 1E; move 5 6; key 9E; give; give",
       "1E m5,6 |9E |"},
      {"only the last of several moves matters, in its place",
       "key 1E; move 1 1; move 2 2; waiting; down 1; give; give", "w2 1E m2,2 |b1+ |"},
  };
  check(cases, std::size(cases), {});
}

TEST(InputQueue, AQuickClickLastsATickWhereTheFrontEndAsksIt) {
  const Case cases[] = {
      {"the release waits for a tick", "down 0; up 0; give t4; give t4; give t5", "b0+ ||b0- |"},
      {"and what comes behind it waits too",
       "down 0; up 0; key 1E; give t0; give t0; give t1; give t1", "b0+ ||b0- |1E |"},
      {"a press held over a tick is released at once", "down 0; give t0; up 0; give t3",
       "b0+ |b0- |"},
  };
  check(cases, std::size(cases), {.pressLastsATick = true});
  // Without the rule, a quick click is down for one idle point.
  EXPECT_EQ(play("down 0; up 0; give t4; give t4"), "b0+ |b0- |");
}

TEST(InputQueue, TheLayoutsCharacterGoesWithItsPressOnly) {
  const Case cases[] = {
      {"a press takes the character typed with it", "key 15 95; char 7A; give; read", "15 |c157A "},
      {"once", "key 15 95; char 7A; char 79; give; read", "! 15 |c157A "},
      {"a release takes none", "key 95; char 7A; give", "! 95 |"},
      {"nor a press with input behind it", "key 15 95; move 3 3; char 7A; give; read",
       "! 15 m3,3 |c1579 "},
  };
  check(cases, std::size(cases), {});
}

TEST(InputQueue, ALostFocusDropsWhatWaitsAndReleasesWhatIsDown) {
  const Case cases[] = {
      {"keys and buttons the program holds are let go",
       "key 2A AA; down 0; give; give; key 1E 9E; lost; give", "2A |b0+ |AA b0- |"},
      {"a key released is owed nothing", "key 2A AA; key AA; give; give; lost; give", "2A |AA ||"},
      {"a repeated press owes one release", "key 2A AA; key 2A AA; give; give; lost",
       "2A |2A |AA "},
      {"what never reached the program is not released", "key 2A AA; down 1; lost; give", "|"},
  };
  check(cases, std::size(cases), {});
}

TEST(InputQueue, TheTypeAheadDropsWholeKeysAndPressesBeyondIt) {
  const Case cases[] = {
      {"a stroke beyond it is dropped whole",
       "stroke 2A 1E 9E AA; stroke 1E 9E; stroke 30 B0; waiting", "! w6 "},
      {"its releases and moves still come",
       "stroke 1E; stroke 30; key 9E; key B0; move 4 4; waiting", "w5 "},
      {"a press beyond it, and so its release", "stroke 1E; down 0; down 1; up 1; waiting", "w2 "},
      {"taken keys make room", "stroke 1E; stroke 30; give; stroke 2E; give; give", "1E |30 |2E |"},
      {"no stroke, no key", "stroke; waiting", "! w0 "},
  };
  check(cases, std::size(cases), {.typeAhead = 2});
}

}  // namespace
}  // namespace platform::core
