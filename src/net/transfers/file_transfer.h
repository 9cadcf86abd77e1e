// An upload or a download, as the player's queue drives it. Each is also an IoTask, and has ended once that is
// detached.
#pragma once

namespace lirra {

class ScriptObject;

class FileTransfer {
 public:
  // The file reference that it is for; null once that is gone.
  virtual ScriptObject* Subject() const = 0;
  // Once a frame: tells the listeners how far it has come.
  virtual void Poll() = 0;
  // At the script's wish.
  virtual void Cancel() = 0;
  // Ends it without an event.
  virtual void Abandon() = 0;

 protected:
  ~FileTransfer() = default;
};

}  // namespace lirra
