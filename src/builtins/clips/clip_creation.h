// The methods with which scripts make clips.
#pragma once

namespace lirra {

struct NativeCall;

namespace ClipCreation {

void CreateEmptyMovieClip(NativeCall& call);
void AttachMovie(NativeCall& call);
void AttachBitmap(NativeCall& call);
void DuplicateMovieClip(NativeCall& call);

}  // namespace ClipCreation
}  // namespace lirra
