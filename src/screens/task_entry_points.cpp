#include "screens/task_entry_points.h"

namespace screens {

bool showHelp(uint8_t) {
  return false;
}
bool viewOsScreen() {
  return false;
}
void blankScreen() {}
bool readDocumentation() {
  return false;
}
bool showAbout() {
  return false;
}

}  // namespace screens
