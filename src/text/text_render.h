// The advanced text renderer draws the glyphs of embedded fonts from distance fields instead of filling their
// outlines, which lets it fit them to the pixel grid and tune their weight for each size. These are the
// questions of whether and for which movie it does so; AdvancedTextRun does the drawing.
#pragma once

namespace lirra {

class DisplayObject;
class Movie;

namespace TextRender {

bool IsAdvanced(DisplayObject& text);
// Whether a script has set the renderer for all texts of the movie that defined this one.
bool IsRendererOverruled(const DisplayObject& text);
// The level that the object is in, whose tables and detail apply to it. Null for one that is in none.
Movie* LevelMovieOf(const DisplayObject& object);

}  // namespace TextRender
}  // namespace lirra
