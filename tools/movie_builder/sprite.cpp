#include "movie_builder/sprite.h"

#include <utility>

namespace lirra::build {

Sprite& Sprite::Add(TagCode code, Emitter body) {
  tags_.push_back([code, body = std::move(body)](Writer& out) {
    Writer content(out.Version());
    body(content);
    out.Tag(code, content);
  });
  shownFrames_ += code == TagCode::ShowFrame;
  isFrameOpen_ = code != TagCode::ShowFrame;
  return *this;
}

Sprite& Sprite::Raw(TagCode code, const Bytes& body) {
  return Add(code, [body](Writer& out) { out.Append(body); });
}

Sprite& Sprite::Raw(const Bytes& bytes) {
  tags_.push_back([bytes](Writer& out) { out.Append(bytes); });
  return *this;
}

Sprite& Sprite::AddPlacement(int depth, std::optional<Id> character, bool moves, Placement options) {
  return Add(options.Tag(), [=](Writer& out) { options.Write(out, depth, character, moves); });
}

Sprite& Sprite::Place(int depth, Id character, Placement options) {
  return AddPlacement(depth, character, false, std::move(options));
}

Sprite& Sprite::Move(int depth, Placement options) {
  return AddPlacement(depth, std::nullopt, true, std::move(options));
}

Sprite& Sprite::Replace(int depth, Id character, Placement options) {
  return AddPlacement(depth, character, true, std::move(options));
}

Sprite& Sprite::Remove(int depth) { return Add(TagCode::Remove28, Writer().U16(depth)); }

Sprite& Sprite::PlaceOld(int depth, Id character, const Matrix& matrix,
                         std::optional<ColorTransform> transform) {
  Writer body;
  body.U16(character).U16(depth).Put(matrix);
  if (transform) body.Put(*transform, false);
  return Add(TagCode::Place, body);
}

Sprite& Sprite::RemoveOld(int depth, Id character) {
  return Add(TagCode::Remove, Writer().U16(character).U16(depth));
}

Sprite& Sprite::TabIndex(int depth, int index) {
  return Add(TagCode::TabOrder, Writer().U16(depth).U16(index));
}

Sprite& Sprite::Script(Code code) {
  return Add(TagCode::FrameActions, [code = std::move(code)](Writer& out) { out.Script(code); });
}

Sprite& Sprite::InitScript(Id sprite, Code code) {
  return Add(TagCode::InitActions,
             [sprite, code = std::move(code)](Writer& out) { out.U16(sprite).Script(code); });
}

Sprite& Sprite::Label(const std::string& label) { return Add(TagCode::Label, Writer().Text(label)); }

Sprite& Sprite::ShowFrame(int count) {
  while (count-- > 0) Add(TagCode::ShowFrame, Writer());
  return *this;
}

Sprite& Sprite::OpenFrame() {
  isFrameOpen_ = true;
  return *this;
}

Sprite& Sprite::PlaySound(Id sound, const SoundStart& start) {
  Writer body;
  start.Write(body.U16(sound));
  return Add(TagCode::PlaySound, body);
}

Sprite& Sprite::StreamFormat(const SoundFormat& format, int samplesPerBlock, int latency) {
  SoundFormat playback = format;
  playback.codec = SoundFormat::kRaw;
  Writer body;
  body.U8(playback.Byte()).U8(format.Byte()).U16(samplesPerBlock);
  if (format.codec == SoundFormat::kMp3) body.U16(latency);
  return Add(TagCode::StreamFormat45, body);
}

Sprite& Sprite::VideoFrame(Id video, int frame, const Bytes& data) {
  return Add(TagCode::VideoData, Writer().U16(video).U16(frame).Append(data));
}

void Sprite::WriteFrames(Writer& out, const Writer& prologue) const {
  out.U16(shownFrames_ + isFrameOpen_).Append(prologue);
  for (const Emitter& tag : tags_) tag(out);
  if (isFrameOpen_) out.Tag(TagCode::ShowFrame, Writer());
  out.Tag(TagCode::End, Writer());
}

}  // namespace lirra::build
