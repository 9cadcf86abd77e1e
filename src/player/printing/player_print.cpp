// The Print command and the print URLs. Frames labelled "#p" are the pages, or else all frames are; what the
// frame labelled "#b" covers is fitted to the paper, or else the movie's stage is.

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "player/movie/movie.h"
#include "player/player.h"
#include "player/printing/frame_bookmark.h"
#include "player/printing/page_printing.h"
#include "player/printing/print_options.h"
#include "player/printing/print_request.h"
#include "render/display_object.h"

namespace lirra {
namespace {

std::vector<int> LabelledPages(Timeline& clip) {
  std::vector<int> frames;
  for (int frame = clip.FindFrameLabel("#p"); frame >= 0; frame = clip.FindFrameLabel("#p", frame + 1))
    frames.push_back(frame);
  return frames;
}

std::vector<int> EveryFrame(const Timeline& clip) {
  std::vector<int> frames(std::max(clip.frameCount, 1));
  std::iota(frames.begin(), frames.end(), 0);
  return frames;
}

std::vector<int> ChosenPages(const std::vector<int>& offered, const PrintRequest& request) {
  const int first = std::max(request.firstPage, 1);
  const int last = std::min<int>(request.lastPage, std::ssize(offered));
  return first > last ? std::vector<int>() : std::vector(offered.begin() + first - 1, offered.begin() + last);
}

Rect BoundsAtFrame(Timeline& clip, int frame) {
  FrameBookmark::TurnTo(clip, frame);
  return clip.displayObject ? clip.displayObject->LocalTreeBounds(false) : Rect::Empty();
}

Rect CommonPrintArea(Timeline& clip, std::span<const int> pages, PrintExtent extent) {
  if (extent == PrintExtent::Movie) {
    const int boundsFrame = clip.FindFrameLabel("#b");
    return boundsFrame >= 0 ? BoundsAtFrame(clip, boundsFrame) : clip.movie->frameRect;
  }
  Rect area = Rect::Empty();
  if (extent == PrintExtent::AllFrames) {
    for (const int frame : pages) area = Rect::Union(area, BoundsAtFrame(clip, frame));
  }
  return area;
}

void PrintPages(PrintDoc& document, Timeline& clip, std::span<const int> pages, const PrintOptions& options) {
  const FrameBookmark bookmark(clip);
  PageLayout layout{CommonPrintArea(clip, pages, options.extent), document.Metrics().printable,
                    options.asBitmap, options.target};
  for (const int frame : pages) {
    FrameBookmark::TurnTo(clip, frame);
    if (options.extent == PrintExtent::EachFrame) layout.area = BoundsAtFrame(clip, frame);
    if (!PrintPage(document, clip, layout)) break;
  }
  bookmark.Return();
}

}  // namespace

void Player::Print(Timeline* clip, const PrintOptions& options) {
  if (printing || !rootMovie->IsFullyLoaded()) return;
  if (!clip) clip = rootMovie;
  std::vector<int> pages = LabelledPages(*clip);
  const bool offersCurrentFrame = options.offerCurrentFrame && pages.empty();
  if (pages.empty()) pages = EveryFrame(*clip);
  PrintRequest request{.lastPage = static_cast<int>(pages.size()), .currentFrameOnly = offersCurrentFrame};
  if (!RequestPrintDialog(request) || clip->IsDisposed() || !clip->movie) return;
  pages = request.currentFrameOnly ? std::vector{clip->currentFrame} : ChosenPages(pages, request);
  PrintPages(*request.document, *clip, pages, options);
}

}  // namespace lirra
