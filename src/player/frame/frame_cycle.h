// One tick of the frame timer, which comes ten times to a frame. Media and connections are serviced on every
// tick; a frame runs only when the clock says so or, while a stream sound plays, when the sound has got
// there. A late frame is never made up for by the clock.
#pragma once

#include <cstdint>

namespace lirra {

class Display;
class Player;
class Timeline;

class FrameCycle {
 public:
  FrameCycle(Player& player, bool onlyWhenDue);

  void Run();

 private:
  void ServiceMedia();
  int FramesToCatchUp();
  void RunBetweenFrames();
  void AdvanceOneFrame();
  bool WaitsForOwnSound(Timeline& timeline) const;
  void SendLoadInit(Timeline& timeline);
  void FlushFrameWork();
  void FollowPointer();
  void AdjustQuality();

  Player& player_;
  Display& display_;
  const int64_t now_;
  const bool early_;
  Timeline* syncSource_ = nullptr;  // The timeline whose stream sound sets the pace.
};

}  // namespace lirra
