// The window front-end on SDL's offscreen video driver: no display needed.
#include "platform/host/sdl/sdl_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios/system_services.h"
#include "platform/bios/timer.h"
#include "platform/host/core/tick_clock.h"
#include "platform/host/core/viewport.h"

namespace platform {
namespace {

// The time of day every test's window starts at: noon, far from midnight,
// whatever the host's clock says.
constexpr uint32_t kNoonTicks = 786521;

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::timeOfDayTicks = [] { return kNoonTicks; };
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = std::filesystem::temp_directory_path() / ("sdl_host_test." + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    log_ = (dir_ / "frames.log").string();
    setenv("MORVEL_FRAME_LOG", log_.c_str(), 1);
    image_ = PcImage::anonymous(PcConfig{});
    pc_ = std::make_unique<Pc>(*image_);
    std::string error;
    host_ = makeSdlHost(*pc_, error);
    ASSERT_TRUE(host_) << error;
    pc_->setHost(host_.get());
    Regs r;
    r.ax = 0x0012;
    pc_->interrupt(0x10, r);
    r.ax = 0x0000;  // mouse driver reset
    pc_->interrupt(0x33, r);
    // A program with a hook on the timer, as the window's wait for a key
    // would otherwise sleep until input (the rest has its own test).
    savedTimerHook_ = pc_->vector(0x1C);
    pc_->setVector(0x1C, pc_->registerHandler([](Pc&, Regs&) {}));
    window_ = SDL_GetWindowFromID(1);
  }
  void TearDown() override {
    if (pc_) pc_->setHost(nullptr);
    host_.reset();
    pc_.reset();
    unsetenv("MORVEL_FRAME_LOG");
    std::filesystem::remove_all(dir_);
    core::timeOfDayTicks = core::ticksSinceMidnightNow;
  }

  FarPtr savedTimerHook_{};

  void push(Uint32 type, SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.windowID = 1;
    SDL_PushEvent(&e);
  }
  void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = 1;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
  }
  void pushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void idle(int n = 1) {
    for (int i = 0; i < n; ++i) pc_->idle(Poll::Keyboard);
  }
  // int 16h AH=01h/00h: the next keystroke, or 0 when none waits.
  uint16_t nextKey() {
    Regs r;
    r.ax = 0x0100;
    pc_->interrupt(0x16, r);
    if (r.zero) return 0;
    r.ax = 0x0000;
    pc_->interrupt(0x16, r);
    return r.ax;
  }
  // int 15h AX=E8C0h: the close requests since the last call.
  uint16_t closeRequests() {
    Regs r;
    r.ax = kCloseRequestsService;
    pc_->interrupt(0x15, r);
    return r.carry ? 0xFFFF : r.cx;
  }
  Regs mouseState() {
    Regs r;
    r.ax = 0x0003;
    pc_->interrupt(0x33, r);
    return r;
  }
  int framesLogged() {
    std::ifstream in(log_);
    std::string what, when;
    int n = 0;
    while (in >> what >> when) n += what == "frame";
    return n;
  }
  // Idles until the window has shown a frame, 5 s at most: on a busy
  // machine the window's own events (a resize's) can take the idles before
  // a frame falls due.
  void idleUntilShown() {
    const int before = framesLogged();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (framesLogged() == before && std::chrono::steady_clock::now() < until) idle();
  }
  uint8_t shiftFlags() { return pc_->peek8(0x40, 0x17); }

  std::filesystem::path dir_;
  std::string log_;
  std::unique_ptr<PcImage> image_;
  std::unique_ptr<Pc> pc_;
  std::unique_ptr<Host> host_;
  SDL_Window* window_ = nullptr;
};

TEST_F(SdlHostTest, KeysReachTheBiosByPositionAndFocusLossReleasesThem) {
  push(SDL_KEYDOWN, SDL_SCANCODE_A);
  push(SDL_KEYUP, SDL_SCANCODE_A);
  push(SDL_KEYDOWN, SDL_SCANCODE_UP);
  push(SDL_KEYUP, SDL_SCANCODE_UP);
  idle(6);
  EXPECT_EQ(nextKey(), 0x1E61);
  EXPECT_EQ(nextKey(), 0x4800);
  EXPECT_EQ(nextKey(), 0);

  // Shift goes down through its own scan code; leaving the window lets it go.
  push(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  idle(2);
  EXPECT_EQ(shiftFlags() & 0x03, 0x02);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  focus.window.windowID = 1;
  SDL_PushEvent(&focus);
  idle(2);
  EXPECT_EQ(shiftFlags() & 0x03, 0);
  // Its later release is not sent twice (a stray break would do no harm to
  // the flags, but nothing must be invented either).
  push(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  idle(2);
  EXPECT_EQ(nextKey(), 0);
}

TEST_F(SdlHostTest, KeysTypeTheCharactersOfTheHostLayout) {
  // A German layout: Z where the US Y is, and the umlaut beside L.
  push(SDL_KEYDOWN, SDL_SCANCODE_Y);
  pushText("z");
  push(SDL_KEYUP, SDL_SCANCODE_Y);
  push(SDL_KEYDOWN, SDL_SCANCODE_APOSTROPHE);
  pushText("\xC3\xA4");
  push(SDL_KEYUP, SDL_SCANCODE_APOSTROPHE);
  // The euro sign has no code: the US character.
  push(SDL_KEYDOWN, SDL_SCANCODE_E);
  pushText("\xE2\x82\xAC");
  push(SDL_KEYUP, SDL_SCANCODE_E);
  // Text without a key press (an input method's) is typed with Alt and the
  // keypad's digits; a character code page 437 lacks is not typed.
  pushText("q");
  pushText("\xE2\x82\xAC");
  // A key without text keeps its scan-code meaning.
  push(SDL_KEYDOWN, SDL_SCANCODE_F1);
  push(SDL_KEYUP, SDL_SCANCODE_F1);
  idle(20);
  EXPECT_EQ(nextKey(), 0x157A);
  EXPECT_EQ(nextKey(), 0x2884);
  EXPECT_EQ(nextKey(), 0x1265);
  EXPECT_EQ(nextKey(), 0x0071);
  EXPECT_EQ(nextKey(), 0x3B00);
  EXPECT_EQ(nextKey(), 0);
}

TEST_F(SdlHostTest, DeadKeysInputMethodsAltGrAndAltCommandsOnAnyLayout) {
  // Each idle a tick long at most, not until input.
  host_->keepTicking();
  struct Step {
    Uint32 type;
    SDL_Scancode key;
    Uint16 mod;
    const char* text;  // the text the display sends after the event
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"a dead key types nothing, the next key its composed character",
       {{SDL_KEYDOWN, SDL_SCANCODE_GRAVE, 0, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_GRAVE, 0, nullptr},
        {SDL_KEYDOWN, SDL_SCANCODE_E, 0, "\xC3\xAA"},
        {SDL_KEYUP, SDL_SCANCODE_E, 0, nullptr}},
       {0x1288}},
      {"Alt with a letter is its command, whatever text the display adds",
       {{SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT, nullptr},
        {SDL_KEYDOWN, SDL_SCANCODE_E, KMOD_LALT, "e"},
        {SDL_KEYUP, SDL_SCANCODE_E, KMOD_LALT, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_LALT, 0, nullptr}},
       {0x1200}},
      {"the right Alt of a US layout is Alt too",
       {{SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT, nullptr},
        {SDL_KEYDOWN, SDL_SCANCODE_E, KMOD_RALT, "e"},
        {SDL_KEYUP, SDL_SCANCODE_E, KMOD_RALT, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_RALT, 0, nullptr}},
       {0x1200}},
      {"AltGr types the layout's third character",
       {{SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_MODE, nullptr},
        {SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_MODE, "@"},
        {SDL_KEYUP, SDL_SCANCODE_Q, KMOD_MODE, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_RALT, 0, nullptr}},
       {0x1040}},
      {"an input method's text, one character or several",
       {{SDL_TEXTINPUT, SDL_SCANCODE_UNKNOWN, 0, "\xC3\xA9"},
        {SDL_TEXTINPUT, SDL_SCANCODE_UNKNOWN, 0, "ab"}},
       {0x0082, 0x0061, 0x0062}},
      {"Ctrl with a letter is its control key",
       {{SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL, nullptr},
        {SDL_KEYDOWN, SDL_SCANCODE_S, KMOD_LCTRL, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_S, KMOD_LCTRL, nullptr},
        {SDL_KEYUP, SDL_SCANCODE_LCTRL, 0, nullptr}},
       {0x1F13}},
  };
  // The display has shown that its keys type text.
  push(SDL_KEYDOWN, SDL_SCANCODE_X);
  pushText("x");
  push(SDL_KEYUP, SDL_SCANCODE_X);
  idle(4);
  EXPECT_EQ(nextKey(), 0x2D78);
  for (const auto& c : cases) {
    for (const Step& s : c.steps) {
      if (s.type == SDL_TEXTINPUT) {
        pushText(s.text);
        continue;
      }
      push(s.type, s.key, s.mod);
      if (s.text) pushText(s.text);
      idle();
    }
    idle(24);
    for (uint16_t k : c.keys) EXPECT_EQ(nextKey(), k) << c.what;
    EXPECT_EQ(nextKey(), 0) << c.what;
    EXPECT_EQ(shiftFlags() & 0x0F, 0) << c.what;
  }
}

// What the window shows, read back from its renderer, against the picture
// the display makes (the headless front-end's shot) scaled by area.
TEST_F(SdlHostTest, EveryModeKeepsEveryPixelAtEveryWindowSize) {
  // Each idle a tick long at most, not until input.
  host_->keepTicking();
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  ASSERT_TRUE(renderer);
  auto readBack = [&](int& w, int& h) {
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t> shown(size_t(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), w * 4),
              0)
        << SDL_GetError();
    return shown;
  };
  auto fill = [&](bool text) {
    Regs r;
    r.ax = text ? 0x0003 : 0x0012;
    pc_->interrupt(0x10, r);
    r.ax = 0x0100;  // no cursor, whose blink would change the picture
    r.cx = 0x2000;
    pc_->interrupt(0x10, r);
    static const char kText[] = "Morvel 1.0 C:\\USR\\BIN il1|";
    for (int i = 0; i < 80 * 25; ++i) {
      if (text) {
        pc_->poke8(0xB800, uint16_t(i * 2), uint8_t(kText[size_t(i) % (sizeof kText - 1)]));
        pc_->poke8(0xB800, uint16_t(i * 2 + 1), uint8_t(0x07 + (i / 80) % 8 * 16));
      }
    }
    if (!text) {
      for (int i = 0; i < 38400; i += 3) pc_->poke8(0xA000, uint16_t(i), uint8_t(0x5A ^ i));
    }
  };
  const struct {
    bool text;
    int w, h;
  } cases[] = {
      {true, 1280, 960}, {true, 1000, 700},  {true, 1440, 1080}, {true, 2160, 1620},
      {true, 640, 480},  {false, 1280, 960}, {false, 1000, 700}, {false, 500, 375},
  };
  // The window keeps the size that holds every text column...
  SDL_SetWindowSize(window_, 500, 375);
  int minW, minH;
  SDL_GetWindowSize(window_, &minW, &minH);
  EXPECT_GE(minW, 720);
  EXPECT_GE(minH, 540);
  // ...but a desktop may not ask it: smaller, the picture is averaged.
  SDL_SetWindowMinimumSize(window_, 1, 1);
  for (const auto& c : cases) {
    fill(c.text);
    SDL_SetWindowSize(window_, c.w, c.h);
    idle(4);
    // Then one character changes: only its rows are scaled again.
    pc_->poke8(0xB800, 2 * (80 * 12 + 40), 'X');
    pc_->poke8(0xA000, 80 * 200 + 40, 0x0F);
    idleUntilShown();
    int w, h;
    std::vector<uint32_t> shown = readBack(w, h);
    Picture picture;
    pc_->vga().render(picture);
    ASSERT_EQ(picture.width, c.text ? 720 : 640);
    core::Viewport v = core::fitPicture(picture.width, picture.height, w, h);
    std::vector<uint32_t> scaled;
    core::scaleByArea(picture.pixels.data(), picture.width, picture.height, v.w, v.h, scaled);
    int wrong = 0, pure = 0, pureWrong = 0;
    for (int y = 0; y < v.h; ++y) {
      for (int x = 0; x < v.w; ++x) {
        const uint32_t got = shown[size_t(v.y + y) * w + v.x + x] & 0xFFFFFF;
        wrong += got != scaled[size_t(y) * v.w + x];
        // An output pixel inside one picture pixel shows that pixel.
        const int64_t x0 = int64_t(x) * picture.width, y0 = int64_t(y) * picture.height;
        const int64_t px = x0 / v.w, py = y0 / v.h;
        if ((x0 + picture.width - 1) / v.w == px && (y0 + picture.height - 1) / v.h == py) {
          ++pure;
          pureWrong += got != picture.pixels[size_t(py) * picture.width + px];
        }
      }
    }
    EXPECT_EQ(wrong, 0) << (c.text ? "text" : "graphics") << " in " << w << "x" << h;
    EXPECT_EQ(pureWrong, 0) << pure << " pure pixels in " << w << "x" << h;
    // The bars are black.
    EXPECT_EQ(shown[0] & 0xFFFFFF, v.x > 0 || v.y > 0 ? 0u : scaled[0]);
  }
}

TEST_F(SdlHostTest, HostShortcutsAreNotTheProgramsKeys) {
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string savedConfig = config ? config : "";
  setenv("HOME", dir_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  std::filesystem::create_directories(dir_ / "Pictures");
  push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  push(SDL_KEYDOWN, SDL_SCANCODE_F5, KMOD_LCTRL);
  push(SDL_KEYUP, SDL_SCANCODE_F5, KMOD_LCTRL);
  push(SDL_KEYUP, SDL_SCANCODE_LCTRL);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  push(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  push(SDL_KEYDOWN, SDL_SCANCODE_F11);
  push(SDL_KEYUP, SDL_SCANCODE_F11);
  push(SDL_KEYDOWN, SDL_SCANCODE_F10);
  push(SDL_KEYUP, SDL_SCANCODE_F10);
  idle(20);
  // Only F10 (no Ctrl) reaches the program.
  EXPECT_EQ(nextKey(), 0x4400);
  EXPECT_EQ(nextKey(), 0);
  int pictures = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir_ / "Pictures")) {
    EXPECT_EQ(f.path().extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(f.path()), 100u);
    ++pictures;
  }
  EXPECT_EQ(pictures, 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
  if (config) {
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(SdlHostTest, QuickClickIsSeenDownThenUpAndMotionFollowsTheLetterbox) {
  SDL_SetWindowSize(window_, 1920, 1080);
  idle(3);  // the new size, and a frame at it
  pushMotion(960, 540);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 960, 540);
  idle();
  Regs m = mouseState();
  EXPECT_EQ(m.bx & 1, 1) << "the press must be seen before its release";
  EXPECT_EQ(m.cx, 320);
  EXPECT_EQ(m.dx, 240);
  idle();
  // The driver reports a quick press to one more position call, then the release.
  EXPECT_EQ(mouseState().bx & 1, 1);
  EXPECT_EQ(mouseState().bx & 1, 0);

  // In the bar left of the picture: its left edge.
  pushMotion(5, 1000);
  idle();
  m = mouseState();
  EXPECT_EQ(m.cx, 0);
  EXPECT_EQ(m.dx, 470);
}

// SDL's virtual joystick stands for a controller plugged into the machine.
TEST_F(SdlHostTest, AGamepadIsTheMouseEnterAndEscAndMayComeAndGo) {
  // Each idle a tick long at most, not until input.
  host_->keepTicking();
  // The offscreen window never has the focus, without which SDL keeps a
  // controller's input from it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  Regs r;
  r.ax = 0x0004;  // the pointer to the middle of the screen
  r.cx = 320;
  r.dx = 240;
  pc_->interrupt(0x33, r);
  auto plug = [] {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    EXPECT_TRUE(SDL_IsGameController(index));
    return index;
  };
  auto holdFor = [&](int ms) {
    auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) idle();
  };
  int index = plug();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad);
  idle(3);  // the controller is seen

  // A and B are the buttons, Start and Back are Enter and Esc.
  const struct {
    SDL_GameControllerButton button;
    uint16_t mouseButtons, key;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 1, 0},
      {SDL_CONTROLLER_BUTTON_B, 2, 0},
      {SDL_CONTROLLER_BUTTON_START, 0, 0x1C0D},
      {SDL_CONTROLLER_BUTTON_BACK, 0, 0x011B},
  };
  for (const auto& b : buttons) {
    SDL_JoystickSetVirtualButton(pad, b.button, SDL_PRESSED);
    idle(3);
    EXPECT_EQ(mouseState().bx, b.mouseButtons) << "button " << int(b.button);
    SDL_JoystickSetVirtualButton(pad, b.button, SDL_RELEASED);
    idle(3);
    mouseState();  // a quick press is reported down once more
    EXPECT_EQ(mouseState().bx, 0) << "button " << int(b.button);
    EXPECT_EQ(nextKey(), b.key) << "button " << int(b.button);
    EXPECT_EQ(nextKey(), 0) << "button " << int(b.button);
  }

  // The stick pushed right: the pointer goes right, faster the longer it is held.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  holdFor(200);
  int first = mouseState().cx - 320;
  holdFor(200);
  int second = mouseState().cx - 320 - first;
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  idle(3);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first) << "the pointer speeds up";
  EXPECT_EQ(mouseState().dx, 240) << "straight across";
  int at = mouseState().cx;
  holdFor(100);
  EXPECT_EQ(mouseState().cx, at) << "let go, it stays";
  // Pushed barely, inside the dead zone: it stays too.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 3000);
  holdFor(100);
  EXPECT_EQ(mouseState().dx, 240);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
  // The d-pad moves it too, and the pointer stops at the screen's edge.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
  holdFor(200);
  int up = mouseState().dx;
  EXPECT_LT(up, 240);
  holdFor(600);
  EXPECT_EQ(mouseState().dx, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_RELEASED);

  // Unplugged with A held: the button goes up; plugged in again, it works.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  idle(3);
  EXPECT_EQ(mouseState().bx, 1);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  idle(3);
  mouseState();
  EXPECT_EQ(mouseState().bx, 0);
  index = plug();
  pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad);
  idle(3);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
  idle(3);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_RELEASED);
  idle(3);
  EXPECT_EQ(nextKey(), 0x1C0D);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(SdlHostTest, TicksFollowTheClockAndIdleSleepsInsteadOfSpinning) {
  uint32_t start = pc_->timer().tickCount();
  EXPECT_NEAR(double(start), double(kNoonTicks), 2.0) << "the BIOS clock starts at the time of day";
  auto t0 = std::chrono::steady_clock::now();
  int idles = 0;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(550)) {
    pc_->idle(Poll::Clock);
    ++idles;
  }
  uint32_t passed = pc_->timer().tickCount() - start;
  EXPECT_GE(passed, 9u);
  EXPECT_LE(passed, 11u);
  // A few idles a tick (the one after a tick returns at once), not thousands.
  EXPECT_LT(idles, 60);
}

TEST_F(SdlHostTest, AtRestAKeyWaitSleepsUntilInputAndTheClockCatchesUp) {
  idle(4);  // the first frame
  pc_->setVector(0x1C, savedTimerHook_);
  uint32_t start = pc_->timer().tickCount();
  // A key arrives in 400 ms, from another thread, as the display connection would.
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  auto t0 = std::chrono::steady_clock::now();
  int idles = 0;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(350)) {
    pc_->idle(Poll::Keyboard);
    ++idles;
  }
  typist.join();
  // Asleep through the wait: no idle a tick, yet every tick counted on waking.
  EXPECT_LE(idles, 4);
  uint32_t passed = pc_->timer().tickCount() - start;
  EXPECT_GE(passed, 6u);

  // A hook of the program on int 1Ch needs its ticks: the same wait wakes
  // for each of them.
  uint32_t hookTicks = 0;
  pc_->setVector(0x1C, pc_->registerHandler([&](Pc&, Regs&) { ++hookTicks; }));
  t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(330)) {
    pc_->idle(Poll::Keyboard);
  }
  EXPECT_GE(hookTicks, 5u);
}

TEST_F(SdlHostTest, FramesArePresentedOnlyWhenTheDisplayChanged) {
  idle(3);
  int first = framesLogged();
  EXPECT_GE(first, 1);
  auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(200)) idle();
  EXPECT_EQ(framesLogged(), first);
  pc_->poke8(0xA000, 0, 0xFF);
  t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(100)) idle();
  EXPECT_EQ(framesLogged(), first + 1);
}

// A close of the window is reported to the program as a close request
// (int 15h); the window neither types a key nor writes the program's memory.
TEST_F(SdlHostTest, ClosingTheWindowIsACloseRequestForTheProgram) {
  pc_->poke16(0x0000, 0x04F0, 0xFFFF);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  idle(8);
  EXPECT_EQ(nextKey(), 0);
  EXPECT_EQ(closeRequests(), 1);
  EXPECT_EQ(closeRequests(), 0) << "reading the requests clears them";
  EXPECT_EQ(pc_->peek16(0x0000, 0x04F0), 0xFFFF);
}

TEST_F(SdlHostTest, OneClickOnTheCloseButtonIsOneRequestNotTwo) {
  // SDL reports the close of its only window twice: the window's close event
  // and then a quit event. Taken as two, they would force the close.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = 1;
  SDL_PushEvent(&close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  idle(8);
  EXPECT_EQ(closeRequests(), 1);
  EXPECT_EQ(nextKey(), 0);
}

// A program that writes in many small pieces (a title change each) while the
// window rests for a key: every piece must wake the window, however the
// wake-up interleaves with the window's own events, or the reader sleeps
// with the descriptor unread and the writer blocks for good.
TEST_F(SdlHostTest, EverySmallWriteOnAWatchedDescriptorWakesTheRestingWindow) {
  idle(4);  // the first frame
  pc_->setVector(0x1C, savedTimerHook_);
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  fcntl(p[0], F_SETFL, O_NONBLOCK);
  host_->watchDescriptor(p[0]);
  constexpr int kWrites = 20000;
  std::atomic<bool> done{false}, stuck{false};
  static const char title[] = "\033]0;x\007";
  std::thread writer([&] {
    for (int i = 0; i < kWrites; ++i) {
      ssize_t unused = write(p[1], title, sizeof title - 1);
      (void)unused;
    }
    close(p[1]);
  });
  // A lost wake-up is a hang: past the limit, events unstick the reader so
  // that the test fails instead of blocking.
  std::thread watchdog([&] {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!done) stuck = true;
    while (!done) {
      SDL_Event e{};
      e.type = SDL_USEREVENT;
      SDL_PushEvent(&e);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  size_t total = 0;
  for (;;) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(p[0], buffer, sizeof buffer)) > 0) total += size_t(n);
    if (n == 0) break;
    pc_->idle(Poll::Keyboard);
  }
  done = true;
  writer.join();
  watchdog.join();
  host_->watchDescriptor(-1);
  close(p[0]);
  EXPECT_FALSE(stuck) << "the window slept with the descriptor unread";
  EXPECT_EQ(total, size_t(kWrites) * (sizeof title - 1));
}

// A window that closes with a modifier down (the Ctrl of Ctrl+X ending the
// console's program, the Alt of Alt+F4 closing the console) hands the PC on
// with that key up: the next window's keys are plain keys, and a modifier
// really held comes down again with the new window's events.
TEST_F(SdlHostTest, AModifierLeftDownByTheLastWindowIsUpWhenTheNextOneStarts) {
  for (SDL_Scancode sc : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL,
                          SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}) {
    SCOPED_TRACE(SDL_GetScancodeName(sc));
    push(SDL_KEYDOWN, sc);
    idle(2);
    ASSERT_NE(shiftFlags() & 0x0F, 0);
    // The window goes before the key's release reaches it.
    pc_->setHost(nullptr);
    host_.reset();
    std::string error;
    host_ = makeSdlHost(*pc_, error);
    ASSERT_TRUE(host_) << error;
    pc_->setHost(host_.get());
    EXPECT_EQ(shiftFlags() & 0x0F, 0);
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    push(SDL_KEYUP, SDL_SCANCODE_A);
    idle(4);
    EXPECT_EQ(nextKey(), 0x1E61);
    EXPECT_EQ(nextKey(), 0);
    push(SDL_KEYDOWN, sc);
    idle(2);
    EXPECT_NE(shiftFlags() & 0x0F, 0);
    push(SDL_KEYUP, sc);
    idle(2);
    EXPECT_EQ(shiftFlags() & 0x0F, 0);
  }
}

}  // namespace
}  // namespace platform
