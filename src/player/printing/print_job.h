// The pages that a script prints one by one. A player has at most one job, which belongs to the PrintJob
// object that was made first and ends, at the latest, with the run of scripts in which it began.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <unordered_set>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "player/printing/frame_bookmark.h"
#include "player/printing/print_doc.h"

namespace lirra {

class PrintJob : public Pooled {
 public:
  struct Page {
    std::optional<Rect> area;  // In the clip's own twips.
    bool asBitmap = false;
    std::optional<int> frame;
  };

  explicit PrintJob(ScriptObject& owner);
  ~PrintJob();

  bool BelongsTo(const ScriptObject* object) const;
  // Only once it has started.
  std::optional<PageMetrics> Metrics() const;

  // Shows the print dialog. False when that is refused.
  bool Start(Player& player);
  // One pixel of the clip, as it is placed, becomes one point.
  bool AddPage(Timeline& clip, const Page& page);
  // Sends the pages off; with `restoreClips`, the printed clips go back to where they were.
  void Finish(bool restoreClips);

 private:
  RootedObject<ScriptObject> owner_;
  std::shared_ptr<PrintDoc> document_;
  std::unordered_set<const Timeline*> bookmarked_;
  std::list<FrameBookmark> bookmarks_;
};

}  // namespace lirra
