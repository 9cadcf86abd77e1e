// The fonts that are installed on the machine, found through fontconfig. Finding, opening and rasterizing are
// all slow, so the library remembers what it has done for as long as the process lives. Movies choose names
// and sizes freely, so each memory is bounded. Only the thread that runs the player may use it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "text/fonts/font_request.h"

namespace lirra {

class FaceChain;
class SystemFont;

class FontLibrary {
 public:
  static FontLibrary& Shared();

  // A family also counts as installed when another one with the same metrics is set up to stand in for it.
  bool HasFamily(std::string_view family);
  // Never null; on a machine without fonts it measures and draws nothing. The height is that of the em, and
  // so is a width other than 0.
  std::shared_ptr<SystemFont> GetFont(const FaceRequest& face, int pixelHeight, int pixelWidth = 0);

  // The scalable families, sorted, in UTF-8.
  static std::vector<std::string> Families();
  // Whether the desktop smooths text with the red, green and blue stripes of the screen's pixels.
  static bool UsesSubPixelSmoothing();

 private:
  std::shared_ptr<FaceChain> GetChain(const FaceRequest& face);
  void ForgetFontsIfCrowded();

  std::map<std::string, bool, std::less<>> families_;
  std::map<FaceRequest, std::shared_ptr<FaceChain>> chains_;
  std::map<std::tuple<const FaceChain*, int, int>, std::shared_ptr<SystemFont>> fonts_;
};

// The installed families as scripts of a content version get them.
std::vector<std::string> EnumerateFontFamilies(int version);

}  // namespace lirra
