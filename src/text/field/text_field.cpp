#include "text/text_field.h"

#include "foundation/pixels/dib_bitmap.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "text/advanced_text_run.h"
#include "text/editing/restrict_set.h"

namespace lirra {

TextField::TextField(DisplayObject& object)
    : player_(object.GetPlayer()),
      object_(&object),
      version_(object.character->ContentVersion()),
      definition_(FieldDefinition::Read(*object.character)),
      variableName_(definition_.variableName),
      fieldBounds_(object.character->bounds),
      autoSize_(definition_.autoSize) {
  options = definition_.options;
  definition_.ApplyTo(newFormat, options.html);
  definition_.ApplyTo(newParagraph);
  if (options.html) newParagraph.align = TextAlign::Left;
  layout_.SetBounds(fieldBounds_);
  BindVariable();
}

TextField::TextField(Movie& movie, const TextFormat& format)
    : newFormat(format), player_(movie.player), version_(player_.CurrentContentVersion()) {
  constexpr double kPixelsPerTwip = 1.0 / kTwipsPerPixel;
  constexpr int32_t kFixedPixelsPerTwip = Fixed::kOne / kTwipsPerPixel;
  layout_.SetToDevice(version_ >= 8 && player_.IsContentVersion8OrLater()
                          ? Matrix::ScaleFloat(kPixelsPerTwip, kPixelsPerTwip)
                          : Matrix::ScaleFixed(kFixedPixelsPerTwip, kFixedPixelsPerTwip));
}

TextField::~TextField() = default;

void TextField::Destroy() {
  UnbindVariable();
  if (object_) object_->SetEditText(nullptr);
  object_ = nullptr;
  definition_ = {};
  variableName_.clear();
  synced_.reset();
  styleSheet_.Clear();
  styledSource_.reset();
  ForgetStyledLink();
  images_.Forget();
  storage_.Clear();
  layout_.InvalidateExtent();
  anchor_ = caret_ = 0;
  scroll_ = {};
  advancedRun_.reset();
  deviceText_.ReleaseNodes();
  deviceBitmap_.reset();
}

SecurityContext* TextField::Context() const {
  const Movie* movie = definition_.character ? definition_.character->GetMovie() : nullptr;
  return movie ? movie->Context() : nullptr;
}

void TextField::MarkChanged() {
  if (object_) object_->Invalidate();
}

bool TextField::HasScriptListeners() const {
  const Timeline* timeline = object_ ? object_->OwnTimeline() : nullptr;
  return timeline && timeline->scriptObject && timeline->scriptObject->Is(NativeKind::TextField);
}

}  // namespace lirra
