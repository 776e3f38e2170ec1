#include "screens/task_entry_points.h"

namespace screens {

}  // namespace screens
