#include "player/printing/print_job.h"

#include <utility>

#include "foundation/numbers/int_conversion.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/printing/page_printing.h"
#include "player/printing/print_request.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

Point DotsFor(const Rect& twips, const PageMetrics& metrics) {
  const auto dots = [](double from, double to, int dotsPerInch) {
    return TruncateToInt32((to - from) / kTwipsPerPixel * dotsPerInch / PageMetrics::kPointsPerInch + 0.5);
  };
  return {dots(twips.xmin, twips.xmax, metrics.dotsPerInch.x),
          dots(twips.ymin, twips.ymax, metrics.dotsPerInch.y)};
}

PageLayout LayOutJobPage(Timeline& clip, const PrintJob::Page& page, const PageMetrics& metrics) {
  DisplayObject& object = *clip.displayObject;
  if (page.area)
    return {*page.area, DotsFor(Rect::TransformBounds(object.matrix, *page.area), metrics), page.asBitmap};
  if (clip.IsMainTimeline())
    return {clip.movie->frameRect, DotsFor(clip.movie->frameRect, metrics), page.asBitmap};
  return {object.LocalTreeBounds(false), DotsFor(object.BoundsThroughParents(false, false), metrics),
          page.asBitmap};
}

}  // namespace

PrintJob::PrintJob(ScriptObject& owner) : owner_(&owner) {}

PrintJob::~PrintJob() = default;

bool PrintJob::BelongsTo(const ScriptObject* object) const { return owner_.Get() == object; }

std::optional<PageMetrics> PrintJob::Metrics() const {
  return document_ ? std::optional(document_->Metrics()) : std::nullopt;
}

bool PrintJob::Start(Player& player) {
  PrintRequest request;
  if (!player.RequestPrintDialog(request)) return false;
  document_ = std::move(request.document);
  // The user's time at the dialog is not the script's.
  player.RestartScriptTime();
  return true;
}

bool PrintJob::AddPage(Timeline& clip, const Page& page) {
  if (!document_) return false;
  if (bookmarked_.insert(&clip).second) bookmarks_.emplace_back(clip);
  if (!page.area) clip.Stop();
  if (page.frame) FrameBookmark::TurnTo(clip, *page.frame);
  // Placing the frame's clips may run a script that finishes the job.
  const std::shared_ptr<PrintDoc> document = document_;
  return document && clip.displayObject &&
         PrintPage(*document, clip, LayOutJobPage(clip, page, document->Metrics()));
}

void PrintJob::Finish(bool restoreClips) {
  document_.reset();
  if (!restoreClips) return;
  for (const FrameBookmark& bookmark : bookmarks_) bookmark.Return();
}

void Player::FinishPrintJob(bool quiet) {
  if (const std::shared_ptr<PrintJob> job = std::exchange(printJob, nullptr))
    job->Finish(!quiet && !resetting);
}

}  // namespace lirra
