// Takes any bytes as a shared object's name and paths, as its file, and as the events of a server's message.

#include <cstdlib>
#include <filesystem>

#include "foundation/bytes/byte_reader.h"
#include "net/security/security_manager.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/shared_objects/shared_object_list.h"
#include "support/site_player.h"

namespace {

// Whatever is accepted lies inside the site's folder.
void TryAsNames(lirra::SecurityContext& movie, std::span<const uint8_t> input) {
  using namespace lirra;
  ByteReader texts(input);
  SharedObjectRequest request{std::string(texts.ReadCString()), std::string(texts.ReadCString())};
  request.remote = RtmpUri::Extract("rtmp://h/" + std::string(AsText(texts.Rest())), movie.url);
  const std::optional<SharedObjectAddress> address = SharedObjectAddress::For(movie, request);
  if (!address) return;
  const SharedObjectPaths paths = movie.manager.player.sharedObjects->OpenStore()->ObjectPaths(*address);
  if (!std::filesystem::path(paths.file)
           .lexically_normal()
           .string()
           .starts_with(StoreRoot() + "/games.example/"))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  static const TestHome home;
  const std::span input(data, size);
  SitePlayer player;
  player.Run(R"(
    function C() { room.data.made = this; }
    Object.registerClass('C', C);
    room = SharedObject.getRemote('room', 'rtmp://h/app');
    room.data.a = {b: []};
    room.x = function (value) { this.data.a = value; };
    room.onSync = function () { for (var name in this.data) this.data[name].seen = true; };
    function load() { var so = SharedObject.getLocal('s', '/'); so.data.a.b = so.data; so.flush(); so.clear(); }
  )");
  TryAsNames(*player.rootMovie->Context(), input);

  const std::shared_ptr<SharedObject> room =
      player.sharedObjects->Of(player.rootMovie->scriptObject->Get("room").ObjectOrNull());
  ByteReader events(input);
  room->Receive(1, 0, events);
  room->Size();

  player.sharedObjects->OpenStore();
  home.WriteFile(StoreRoot() + "/games.example/s.sol", AsText(input));
  player.Do("load");
  return 0;
}
