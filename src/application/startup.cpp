#include "application/startup.h"

#include "application/dispatch.h"
#include "application/launch.h"
#include "application/message_boxes.h"
#include "common/handover_layout.h"
#include "common/resource_layout.h"
#include "data/data_file.h"
#include "data/entries.h"
#include "data/program_start.h"
#include "data/settings.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/resource_file.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "input/close_request.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "machine/video.h"
#include "runtime/args.h"
#include "runtime/console.h"
#include "runtime/convert.h"
#include "runtime/find.h"
#include "runtime/init.h"
#include "runtime/status.h"
#include "screens/main_screen.h"
#include "screens/opening.h"
#include "textmode/text_windows.h"

namespace application {

using namespace data;

using data::launcherWord;
using data::programDir;
using textmode::savedVideoMode;
using namespace handover::wordBit;

namespace {

// Message 2 starts with a line feed and a carriage return; each is written
// with a carriage return and line feed after it.
constexpr const char* startMessages[4] = {
    "",
    "No VGA Card detected. Please read documentation.",
    "\n\rMorvel overlay file. Please read documentation.",
    "Overlay file not found. Please read documentation.",
};

// The resource file stays open from enterGraphics step 1 to step 19.
runtime::File resourceFile;

}  // namespace

void initModules() {
  runtime::initRuntime();
  machine::initVideoServices();
  graphics::initDrawing();
  graphics::initDisplayControl();
  graphics::initSavedAreas();
  graphics::initDrawnPointer();
  machine::initMouseDevice();
  textmode::initTextWindows();
  initDispatch();
  input::initKeyboard();
  input::initEvents();
  initMessageBoxes();
  screens::initMainScreen();
  data::initLaunchRequest();
  data::initProgramStart();
}

bool checkResourceFile() {
  runtime::SearchRec found;
  lastError = runtime::findFirst(programDir.str() + "MV0192.OVL", runtime::faAttr::kAnyFile, found);
  if (found.size != resourceFileSize) lastError = uint16_t(lastError + 1);
  return lastError == 0;
}

bool checkStartConditions() {
  entriesChanged = 0;
  loadSettings();
  // The directory is argument 0 less the length of "MV0192.EXE"; an
  // executable of another name is taken at its word, as it always was.
  runtime::PathStr self = runtime::paramStr(0);
  programDir = self;
  programDir.length = self.size() >= 10 ? uint8_t(self.size() - 10) : 0;

  int32_t value = 0;
  uint16_t failedAt = runtime::textToInt(runtime::paramStr(1).view(), value);
  launcherWord = uint16_t(value);
  bool vga = (launcherWord & kAssumeVga) != 0 || machine::detectAdapter() == machine::Vga;
  lastError = uint16_t(failedAt + (runtime::paramCount() == 0 ? 1 : 0));

  int message = 2;
  if (lastError == 0) {
    if (!checkResourceFile()) {
      message = 3;
    } else {
      message = vga ? 0 : 1;
    }
    if (settings.mono == 1 || machine::isMonochromeDisplay() || (launcherWord & kForceMono) != 0)
      settings.mono = 1;
    if (settings.mono == 1) setGreyScale(1);
  }
  if (message != 0) {
    runtime::writeOutput(startMessages[message]);
    runtime::writeOutput("\r\n");
  }
  return message == 0;
}

void enterGraphics() {
  runtime::assign(resourceFile, programDir.str() + "MV0192.OVL");
  lastError = runtime::reset(resourceFile, 1, runtime::OpenMode::Read);
  if (lastError != 0) endProgram();
  textmode::saveTextCursor();
  savedVideoMode = machine::getVideoMode();
  textmode::pushTextWindow(1, 1, machine::textColumns, uint8_t(machine::textRows + 1));
  lastError = graphics::loadStartupResources(resourceFile);
  machine::setVideoMode(0x12);
  graphics::hideDisplay();
  machine::setCursorPosition(1, 1);
  input::zones.init();
  graphics::pointer.mouse.init();
  input::setPointerRangeForHalf();
  graphics::pointer.mouse.saveSensitivity();
  graphics::computeScreenSize();
  graphics::pointer.mouse.setPosition(174, 359);
  graphics::pointer.mouse.setSensitivity(80, 80, 75);
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
  if ((launcherWord & kOpeningAllowed) != 0 && settings.showOpening != 0) {
    graphics::setPaletteRegisters(graphics::openingPalette);
    lastError = graphics::loadOpeningResources(resourceFile);
    screens::showOpeningScreen();
    graphics::freeResourceBlock(openingLowerBlock);
    graphics::freeResourceBlock(openingUpperBlock);
    graphics::hideDisplay();
  }
  launcherWord &= kErrorMask;
  lastError = runtime::close(resourceFile);
  screens::setMenuPalette();
}

void runMenuProgram() {
  // Marked before the entries are read: a menu that starts meanwhile sees it.
  const bool othersHere = markProgramDirInUse();
  // Before anything is drawn: no empty menus while a whole copy is there.
  recoverProgramFiles();
  enterGraphics();
  if (!loadEntries()) clearQuarters(15);
  screens::drawMenuScreen();
  screens::drawEntryNames();
  input::installInputHooks();
  input::applyPointerStyle();
  graphics::showDisplay();
  if (launcherWord != 0) errorBox(launcherWord, CountedString<255>());
  // Its saves and this one's are told apart; the user should know of it.
  if (othersHere) errorBox(0, CountedString<255>("Another Morvel is using these entries"));
  for (;;) {
    uint8_t key = 0;
    input::waitForCommand(input::kMainGroup, true, key);
    // The main screen has no key that leaves it: a close request comes back
    // as no key, and is answered here.
    if (key == 0 && input::closeLeaving()) {
      answerCloseRequest();
    } else {
      dispatchKey(key);
    }
  }
}

void leaveGraphics() {
  graphics::hideDisplay();
  graphics::useRomFont(16);
  graphics::panDisplay(0, 0, 80);
  for (uint8_t k = 0; k <= 21; ++k) graphics::freeResourceBlock(k);
  if (settings.mono == 1 && !machine::isMonochromeDisplay()) setGreyScale(0);
  machine::setVideoMode(savedVideoMode);
  graphics::setPaletteRegisters(graphics::standardPalette);
  textmode::restoreTextCursor();
  graphics::pointer.mouse.restoreSensitivity();
  graphics::pointer.mouse.init();
  textmode::popTextWindow();
  graphics::showDisplay();
  saveSettings();
}

void endProgram() {
  runtime::halt(0);
}

void programMain() {
  initModules();
  if (checkStartConditions()) runMenuProgram();
  endProgram();
}

}  // namespace application
