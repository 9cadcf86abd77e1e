// The methods with which scripts make clips.
#pragma once

#include <memory>

#include "foundation/geometry/point.h"

namespace lirra {

class CharacterRecord;
class Timeline;
struct NativeCall;

namespace ClipCreation {

void CreateEmptyMovieClip(NativeCall& call);
void AttachMovie(NativeCall& call);
void AttachBitmap(NativeCall& call);
void DuplicateMovieClip(NativeCall& call);
void CreateTextField(NativeCall& call);

// An empty field of a size in twips, for code of this version to place in `parent`. Null without a movie.
std::shared_ptr<CharacterRecord> NewFieldCharacter(Timeline& parent, int version, Point size);

}  // namespace ClipCreation
}  // namespace lirra
