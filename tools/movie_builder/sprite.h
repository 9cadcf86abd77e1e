// A timeline: the control tags of a sprite or, through Movie, of the main timeline. Tags are written only
// when the movie is built, because scripts and event masks depend on its content version. Whatever follows
// the last ShowFrame becomes one more frame, so a one-frame timeline needs none.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "movie_builder/media.h"
#include "movie_builder/placement.h"
#include "movie_builder/writer.h"

namespace lirra::build {

class Sprite {
 public:
  Sprite& Place(int depth, Id character, Placement options = {});
  // Changes the object that is at the depth already, or with Replace its character too.
  Sprite& Move(int depth, Placement options);
  Sprite& Replace(int depth, Id character, Placement options = {});
  Sprite& Remove(int depth);
  // The first forms of the two tags.
  Sprite& PlaceOld(int depth, Id character, const Matrix& matrix = {},
                   std::optional<ColorTransform> transform = {});
  Sprite& RemoveOld(int depth, Id character);
  Sprite& TabIndex(int depth, int index);

  Sprite& Script(Code code);
  Sprite& InitScript(Id sprite, Code code);
  Sprite& Label(const std::string& label);
  Sprite& ShowFrame(int count = 1);
  // Makes the frame after the last ShowFrame count even if it stays empty.
  Sprite& OpenFrame();

  Sprite& PlaySound(Id sound, const SoundStart& start = {});
  Sprite& StreamFormat(const SoundFormat& format, int samplesPerBlock, int latency = 0);
  Sprite& StreamBlock(const Bytes& data) { return Raw(TagCode::StreamBlock, data); }
  Sprite& VideoFrame(Id video, int frame, const Bytes& data);

  // Any tag, well-formed or not.
  Sprite& Raw(TagCode code, const Bytes& body);
  // Bytes without a tag header.
  Sprite& Raw(const Bytes& bytes);

  TagCode Tag() const { return TagCode::Sprite; }
  void Write(Writer& out) const { WriteFrames(out, Writer()); }

 protected:
  using Emitter = std::function<void(Writer&)>;

  // The frame count, the tags of the prologue and then our own.
  void WriteFrames(Writer& out, const Writer& prologue) const;
  Sprite& Add(TagCode code, Emitter body);
  Sprite& Add(TagCode code, const Writer& body) { return Raw(code, body.Data()); }

 private:
  Sprite& AddPlacement(int depth, std::optional<Id> character, bool moves, Placement options);

  std::vector<Emitter> tags_;
  int shownFrames_ = 0;
  bool isFrameOpen_ = true;
};

}  // namespace lirra::build
