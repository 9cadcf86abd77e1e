// The tag codes of the movie format. A number in a name is the code itself: it tells the later forms of a
// tag from the first. Codes that are not listed are passed over.
#pragma once

#include <cstdint>

namespace lirra {

enum class TagCode : int16_t {
  // The two answers of MovieStream::ReadTagHeader that are not tags.
  Corrupt = -2,
  Incomplete = -1,

  End = 0,
  ShowFrame = 1,
  Shape = 2,
  DropCharacter = 3,
  Place = 4,
  Remove = 5,
  BitmapJpeg = 6,
  Button = 7,
  SharedJpegTables = 8,
  Background = 9,
  Font = 10,
  StaticText = 11,
  FrameActions = 12,
  FontDetails = 13,
  Sound = 14,
  PlaySound = 15,
  ButtonSounds = 17,
  StreamFormat = 18,
  StreamBlock = 19,
  BitmapZlib = 20,
  BitmapImage = 21,
  Shape22 = 22,
  ButtonColorTransform = 23,
  Place26 = 26,
  Remove28 = 28,
  Shape32 = 32,
  StaticTextAlpha = 33,
  Button34 = 34,
  BitmapImageAlpha = 35,
  BitmapZlibAlpha = 36,
  TextField = 37,
  Sprite = 39,
  Label = 43,
  StreamFormat45 = 45,
  Morph = 46,
  Font48 = 48,
  ExportNames = 56,
  ImportNames = 57,
  InitActions = 59,
  Video = 60,
  VideoData = 61,
  FontDetails62 = 62,
  SymbolsId = 63,
  DebuggerAccess = 64,
  RunLimits = 65,
  TabOrder = 66,
  Shape67 = 67,
  Morph68 = 68,
  MovieAttributes = 69,
  Place70 = 70,
  ImportNames71 = 71,
  GlyphZones = 73,
  TextRenderSettings = 74,
  Font75 = 75,
  ScaleGrid = 78,
  Shape80 = 80,
  Morph81 = 81,
  Shape83 = 83,
  Morph84 = 84,

  // Stands for the defining tag in a character that a script made.
  MadeByScript = 255,
};

// A tag header is one word, code << 6 | length; the largest length announces a 32-bit length after it.
inline constexpr int kTagCodeShift = 6;
inline constexpr uint16_t kTagLongForm = 0x3F;

// The value with which a DebuggerAccess tag lets the player connect to a local debugger without asking.
inline constexpr uint16_t kDebuggerAccessEnabled = 0x4C44;

}  // namespace lirra
