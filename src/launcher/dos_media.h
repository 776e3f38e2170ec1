#pragma once
// The disc and diskette images that lie beside a DOS program: DOSBox gets
// its CD images as D: and its diskette images as A: before the program starts.
#include <string>
#include <vector>

namespace launcher {

struct DosMedia {
  std::vector<std::string> cd;      // .iso and .cue, host paths in name order
  std::vector<std::string> floppy;  // .img and .ima
  bool empty() const { return cd.empty() && floppy.empty(); }
};

// The images in `folder` (not below it). A .bin is the data of a .cue and is
// not taken alone; a name with a double quote cannot be given to DOSBox and
// is left out.
DosMedia findDosMedia(const std::string& folder);

// DOSBox commands that mount them: IMGMOUNT D ... -t iso, IMGMOUNT A ... -t floppy.
std::vector<std::string> mountCommands(const DosMedia& media);

// "CD image D: GAME.ISO; diskette A: DISK1.IMG", for the user.
std::string describeMedia(const DosMedia& media);

}  // namespace launcher
