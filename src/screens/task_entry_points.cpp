#include "screens/task_entry_points.h"

namespace screens {

void runTaskScreen() {}
bool showHelp(uint8_t) {
  return false;
}
bool viewOsScreen() {
  return false;
}
void blankScreen() {}
bool resetPartOfMenu() {
  return false;
}
bool readDocumentation() {
  return false;
}
bool showAbout() {
  return false;
}
void parkHardDisks() {}

}  // namespace screens
