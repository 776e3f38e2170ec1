#include "screens/task_entry_points.h"

namespace screens {

void runTaskScreen() {}
bool resetPartOfMenu() {
  return false;
}
bool readDocumentation() {
  return false;
}
void parkHardDisks() {}

}  // namespace screens
