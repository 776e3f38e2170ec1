#pragma once
// MV0192.OVL as a whole: reading and checking it, listing its blocks, and
// turning it into a folder of sources (pack) and back (unpack).
//
// A folder holds 00-screen-font.txt or 00-screen-font.png (both only when
// they hold the same font) and one PNG a picture, named by blockStem, no
// larger than the picture's room on the screens (picture_rooms.h). A picture whose block is not
// exactly what packing its PNG gives (odd runs, bytes after the runs, or no drawable picture at
// all) also gets a .raw file with the block verbatim; packing uses it as long as the PNG still
// shows what it holds, so unpack then pack gives the same file byte for byte.
#include <cstdint>
#include <string>
#include <vector>

namespace resource {

// "01-standard-pointer" and so on; block 0 is "00-screen-font".
std::string blockStem(int block);

bool readResourceFile(const std::string& path, std::vector<uint8_t>& file, std::string& error);
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string& error);

std::string listResources(const std::vector<uint8_t>& file);

// Every problem found is reported in error, one a line; nothing is made then.
bool packResources(const std::string& dir, std::vector<uint8_t>& file, std::string& error);

// notes tells which blocks were kept raw and why.
bool unpackResources(const std::vector<uint8_t>& file, const std::string& dir, std::string& notes,
                     std::string& error);

}  // namespace resource
