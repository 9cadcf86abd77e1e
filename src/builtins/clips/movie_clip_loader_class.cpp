// MovieClipLoader queues loads and unloads. Its events come from the load's stream.

#include <algorithm>

#include "builtins/clips/clip_load_request.h"
#include "builtins/clips/clip_measures.h"
#include "builtins/native_dispatch.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class LoaderMethod { Construct, LoadClip = 100, GetProgress, UnloadClip };

void ConstructLoader(NativeCall& call, ScriptObject& loader) {
  loader.SetKind(NativeKind::MovieClipLoader);
  loader.Set("_listeners", call.player.NewArrayOf({call.thisValue}),
             SlotFlags::DontEnum | SlotFlags::DontDelete);
  call.ReportConstructed(loader);
}

// For a clip, a path or a level number; null for anything else, and for a path that leads nowhere.
std::unique_ptr<LoadRequest> RequestForTarget(NativeCall& call, int argument) {
  auto request = std::make_unique<LoadRequest>();
  request->kind.loadTarget = true;
  request->requester = call.player.currentContext;
  const ScriptValue target = call.Arg(argument);
  if (target.IsNumber()) {
    request->target = "_level" + std::to_string(call.Int(argument));
  } else if (Timeline* clip = call.Clip(argument)) {
    request->target = call.player.GetTargetPath(clip, PathSyntax::Slash);
  } else if (target.IsString()) {
    request->target = call.Text(argument);
    if (!call.player.ResolveLoadTarget(call.clip, *request)) return nullptr;
  }
  return request->target ? std::move(request) : nullptr;
}

bool LoadClip(NativeCall& call, ScriptObject& loader) {
  auto request = call.Arg(0).IsString() ? RequestForTarget(call, 1) : nullptr;
  if (!request) return false;
  request->url = call.Text(0);
  request->loader = std::make_unique<ClipLoadRequest>();
  request->loader->listener = &loader;
  request->loader->target = *request->target;
  request->loader->level = TargetPath::LevelNumber(*request->target, false).value_or(-1);
  return call.player.QueueLoadRequest(std::move(request));
}

bool QueueUnload(NativeCall& call) {
  auto request = RequestForTarget(call, 0);
  return request && call.player.QueueLoadRequest(std::move(request));
}

ScriptObject* NewProgress(NativeCall& call) {
  const auto request = RequestForTarget(call, 0);
  const Timeline* clip = request ? call.player.FindTargetChecked(call.clip, *request->target) : nullptr;
  ScriptObject* progress = call.player.NewObjectOfClass("Object");
  if (clip && clip->movie) {
    progress->Set("bytesLoaded", std::max<int64_t>(ClipMeasures::BytesLoaded(*clip), 0));
    progress->Set("bytesTotal", std::max<int64_t>(ClipMeasures::BytesTotal(*clip), 0));
  }
  return progress;
}

}  // namespace

void NativeMovieClipLoader(NativeCall& call) {
  ScriptObject* loader = call.This();
  const auto method = call.Method<LoaderMethod>();
  if (loader && method == LoaderMethod::Construct) return ConstructLoader(call, *loader);
  if (!loader || !loader->Is(NativeKind::MovieClipLoader) || !call.Has(0)) return;
  switch (method) {
    case LoaderMethod::LoadClip: return call.Has(1) ? call.Return(LoadClip(call, *loader)) : void();
    case LoaderMethod::GetProgress: return call.Return(NewProgress(call));
    case LoaderMethod::UnloadClip: return call.Return(QueueUnload(call));
    default: return;
  }
}

}  // namespace lirra
