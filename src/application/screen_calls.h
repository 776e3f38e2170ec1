#pragma once
// The screens that can fail to load what they show. The screens report the
// failure; the error box that tells the user is shown here.
namespace application {

// F8: false after "Cannot load documentation file".
bool readDocumentation();
// F9: false after "Cannot load overlay file".
bool showAbout();

}  // namespace application
