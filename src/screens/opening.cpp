#include "screens/opening.h"

namespace screens {

void showOpeningScreen() {}

}  // namespace screens
