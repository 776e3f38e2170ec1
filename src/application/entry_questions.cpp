#include "application/entry_questions.h"

#include "application/message_boxes.h"
#include "data/entries.h"
#include "runtime/status.h"

namespace application {

using namespace data;

using data::entriesChanged;
using data::loadEntries;
using data::saveEntries;

bool reloadEntries() {
  if (entriesChanged == 1 &&
      confirmBox(0, CountedString<255>("Continue loading and lose changes")) != answerYes) {
    return false;
  }
  if (!loadEntries()) errorBox(lastError, CountedString<255>());
  return lastError == 0;
}

bool saveBeforeLeaving() {
  if (entriesChanged == 0) return true;
  switch (confirmBox(0, CountedString<255>("Save Menu Entries"))) {
    case answerYes:
      if (saveEntries()) return true;
      errorBox(lastError, CountedString<255>());
      return false;
    case answerNo:
      return true;  // the changes end with the program
    default:
      return false;
  }
}

}  // namespace application
