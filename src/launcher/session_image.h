#pragma once
// The PC image of one session: created 0600 with O_EXCL under a unique name
// in a private 0700 folder, powered on, and removed when the session ends,
// also when a signal ends it. Its name holds the launcher's pid and start
// time, and the launcher holds an flock on it while it lives, so that a
// later start removes the images of sessions killed outright, and only those.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/image/pc_image.h"

namespace launcher {

// $XDG_RUNTIME_DIR/morvel, else (also when that folder does not exist)
// /tmp/morvel-$UID; made 0700 when missing.
// An existing folder must be ours, a real folder and closed to others.
bool privateRuntimeDir(std::string& dir, std::string& error);

class SessionImage {
 public:
  // Removes the images of ended sessions from `dir`, then makes and powers
  // on a fresh image there.
  static std::unique_ptr<SessionImage> create(const std::string& dir,
                                              const platform::PcConfig& config, std::string& error);
  ~SessionImage();
  SessionImage(const SessionImage&) = delete;
  SessionImage& operator=(const SessionImage&) = delete;

  platform::PcImage& image() { return *image_; }
  const std::string& path() const { return path_; }
  // Whether the file still has an image's size, so that the mapping may be
  // read and written; a program that ran may have shortened it.
  bool intact(std::string& error) const;

 private:
  SessionImage() = default;
  std::unique_ptr<platform::PcImage> image_;
  std::string path_;
  int fd_ = -1;
};

// SIGTERM, SIGHUP, SIGINT and SIGQUIT remove the session's image before the
// launcher ends. SIGTERM and SIGHUP while a child runs are passed on to it
// and only noted: the launcher ends after the child (the menu saves its
// changed entries first); a second one ends it at once.
void installCleanupHandlers();
// The child the termination signals are passed on to; 0 for none.
void setRunningChild(pid_t pid);
// The SIGTERM or SIGHUP passed on to a child, 0 when none came.
int pendingTerminatingSignal();
// Ends the process by that signal, as it would have ended it; returns
// when none came. Called once the session's image is gone.
void endByPendingSignal();

}  // namespace launcher
