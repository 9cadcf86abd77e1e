// Text that is composed from several keys. Korean is composed in the focused field itself, a syllable at a
// time; any other composition floats over the caret, and the movie sees only its result.
#pragma once

#include <QLabel>
#include <QRect>
#include <atomic>

namespace lirra {

class DesktopPlayer;
class Keyboard;
struct KeyEvent;

class InputMethod {
 public:
  InputMethod(DesktopPlayer& player, Keyboard& keyboard, QWidget& stage);

  // Types what is finished, and shows what is still being composed.
  void Compose(const QString& result, const QString& composition);
  void Abandon();
  // In the stage widget's units.
  QRect Caret() const { return caret_; }
  void SetCaret(const QRect& caret);

  // The rest serves any thread.
  static bool IsInstalled();
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Has the composition finished as it stands. False when there is none.
  bool Commit();

 private:
  void TypeResult(const QString& result);
  void ShowInField(QChar syllable);
  void RemoveFromField();
  void SendToField(const KeyEvent& key);
  void ShowFloating(const QString& composition);

  DesktopPlayer& player_;
  Keyboard& keyboard_;
  QWidget& stage_;
  QLabel floating_;
  QRect caret_;
  bool previewInField_ = false;
  std::atomic<bool> composing_ = false;
  std::atomic<bool> enabled_ = true;
};

}  // namespace lirra
