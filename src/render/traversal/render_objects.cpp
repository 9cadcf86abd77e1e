// Chooses, by the type of an object's character, who makes its fills and edges.

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/drawing_shape.h"
#include "render/shapes/shape_builder.h"
#include "render/static_text/static_text_builder.h"
#include "render/traversal/picture_builder.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// Containers are the most common objects of all, and need no record to say that they show nothing.
bool HasOwnContent(const DisplayObject& object) {
  switch (object.character->type) {
    case CharacterType::Shape:
    case CharacterType::MorphShape:
    case CharacterType::Text:
    case CharacterType::Video:
    case CharacterType::AttachedBitmap: return true;
    case CharacterType::Sprite:
    case CharacterType::LoadedClip:
    case CharacterType::LevelRoot: return object.Ext().drawingShape != nullptr;
    case CharacterType::EditText: return object.EditText() != nullptr;
    default: return false;
  }
}

bool IsOfBrokenMovie(const DisplayObject& object) {
  const Movie* movie = object.character->GetMovie();
  return movie && movie->loadError != ParseStatus::Ok;
}

void BuildContent(DisplayObject& object, const RenderState& state, const Scale9* grid, RenderNodes& nodes) {
  const DisplayObjectExt& ext = object.Ext();
  switch (object.character->type) {
    case CharacterType::Shape:
    case CharacterType::MorphShape: return ShapeBuilder::Build({*object.character, state, grid, ext.ratio, ext.clipDepth != 0}, nodes);
    case CharacterType::Text: return StaticTextBuilder::Build(object, state, nodes);
    case CharacterType::Video: return PictureBuilder::BuildVideo(object, state, nodes);
    case CharacterType::AttachedBitmap: return PictureBuilder::BuildAttachedBitmap(object, state, nodes);
    case CharacterType::EditText:
      object.EditText()->SetRenderState(state);
      return object.EditText()->DrawText(nullptr, nullptr);
    default: return ext.drawingShape->BuildRenderObjects(state, grid, nodes);
  }
}

}  // namespace

bool DisplayObject::IsSqueezedFlat(const Matrix& toDevice) const {
  const bool flat = (toDevice.GetA() == 0 && toDevice.GetB() == 0) || (toDevice.GetC() == 0 && toDevice.GetD() == 0);
  return flat && ContentVersion() >= 8;
}

RenderNodes* DisplayObject::BuildRenderObjects(const RenderState& state, const Scale9* grid, Strokes strokes) {
  if (!character || !HasOwnContent(*this)) return nullptr;
  RasterContext& context = TargetRasterContext();
  if (renderNodes && &renderNodes->context == &context && !renderNodes->hitTestMatrix) return renderNodes.get();
  if (IsOfBrokenMovie(*this) || IsSqueezedFlat(state.matrix)) return nullptr;

  // A frame of another size frees the render objects, so it has to come first.
  if (Is(CharacterType::Video)) PictureBuilder::DecodeWantedFrame(*this);
  if (renderNodes) FreeRenderNodes();
  renderNodes = std::make_unique<RenderNodes>(display_, context, strokes);
  BuildContent(*this, state, grid, *renderNodes);
  if (renderNodes) renderNodes->PrepareFills();
  return renderNodes.get();
}

Timeline* DisplayObject::ScopeMovie() const {
  const bool skipsControls = ContentVersion() >= 6;
  for (const DisplayObject* link = this; link; link = skipsControls ? link->Parent() : nullptr) {
    if (skipsControls && (link->Is(CharacterType::Button) || link->Is(CharacterType::EditText))) continue;
    if (link->timeline && link->timeline->displayObject) return link->timeline->displayObject->timeline;
  }
  return nullptr;
}

}  // namespace lirra
