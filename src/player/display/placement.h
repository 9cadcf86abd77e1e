// Makes one new display object from a placement record: links it, names it, and gives it whatever its type
// needs, from a button's first state to a sprite's first frame. Several of these steps run scripts, which
// may remove the object again, so each is taken only while the object is still there.
#pragma once

#include "player/display/display.h"
#include "player/display/placement_record.h"

namespace lirra {

class Movie;

class Display::Placement {
 public:
  Placement(Display& display, DisplayObject& parent, const PlacementRecord& record);
  ~Placement();
  Placement(const Placement&) = delete;
  Placement& operator=(const Placement&) = delete;

  DisplayObject* Run();

  // Applies the record's caching and filters, as a move does too.
  static void ApplySurfaceSettings(DisplayObject& object, const PlacementRecord& record);

 private:
  bool Admit();
  void MakeObject();
  void ChooseName();
  void SetUpButton();
  void SetUpEditText();
  void SetUpVideo();
  void SetUpSprite();
  void SetUpLoadedClip();
  void MakeTimeline();
  void LinkTimeline(Timeline& timeline);
  Movie* FindHostingMovie() const;
  void AttachClipActions(bool startsEmpty);
  void HandOverInitObject();
  void RunFirstFrame();
  void Construct();
  void Report();

  Display& display_;
  Player& player_;
  DisplayObject& parent_;
  const PlacementRecord& record_;
  DisplayObject* object_ = nullptr;
};

}  // namespace lirra
