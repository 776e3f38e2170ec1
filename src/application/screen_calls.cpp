/*
 * Runs the documentation and about screens and turns a failed load into an error box before
 * passing the result on.
 */
#include "application/screen_calls.h"

#include "application/message_boxes.h"
#include "graphics/pointer.h"
#include "screens/about.h"
#include "textmode/doc_viewer.h"

namespace application {

bool readDocumentation() {
  uint16_t x = 0, y = 0;
  // Read before the viewer and the error box run; used only on failure.
  graphics::pointer.mouse.readPosition(x, y);
  if (textmode::readDocumentation()) return true;
  errorBox(0, CountedString<255>("Cannot load documentation file"));
  // Back where it stood when the documentation was asked for.
  graphics::pointer.mouse.setPosition(x, y);
  return false;
}

bool showAbout() {
  if (screens::showAbout()) return true;
  errorBox(0, CountedString<255>("Cannot load overlay file"));
  return false;
}

}  // namespace application
