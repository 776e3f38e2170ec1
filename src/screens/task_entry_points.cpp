#include "screens/task_entry_points.h"

namespace screens {

bool readDocumentation() {
  return false;
}

}  // namespace screens
