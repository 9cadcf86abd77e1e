// The script class NetStream.

#include <memory>
#include <utility>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "script/objects/native_call.h"
#include "stream/connection/net_connection.h"
#include "stream/media/net_stream.h"

namespace lirra {
namespace {

enum class NetStreamMethod {
  Close = 0,
  AttachAudio,
  AttachVideo,
  Send,
  SetBufferTime,
  // The class script calls these three with the stream as their first argument.
  Construct = 200,
  BindId,
  Command,
  Time = 300,
  CurrentFps,
  BufferTime,
  BufferLength,
  LiveDelay,
  BytesLoaded,
  BytesTotal,
  DecodedFrames,
  VideoCodec = 311,
  AudioCodec = 313,
  IgnoreWrite = -1,
};

constexpr std::pair<std::string_view, NetStreamMethod> kStreamProperties[] = {
    {"time", NetStreamMethod::Time},
    {"currentFps", NetStreamMethod::CurrentFps},
    {"bufferTime", NetStreamMethod::BufferTime},
    {"bufferLength", NetStreamMethod::BufferLength},
    {"liveDelay", NetStreamMethod::LiveDelay},
    {"bytesLoaded", NetStreamMethod::BytesLoaded},
    {"bytesTotal", NetStreamMethod::BytesTotal},
    {"decodedFrames", NetStreamMethod::DecodedFrames},
    {"videocodec", NetStreamMethod::VideoCodec},
    {"audiocodec", NetStreamMethod::AudioCodec},
};

class NetStreamPeer final : public NativePeer {
 public:
  NetStreamPeer() : NativePeer(NativeKind::NetStream) {}

  std::shared_ptr<NetStream> stream;  // Null once its connection has ended.
};

void ConstructStream(const NativeCall& call) {
  ScriptObject* object = call.Arg(0).ObjectOrNull();
  NetConnection* connection = NetConnection::Of(call.Arg(1).ObjectOrNull());
  if (!object || !connection || object == connection->GetScriptObject() || NetStream::Of(object)) return;
  object->NewPeer<NetStreamPeer>().stream = std::make_unique<NetStream>(*object, *connection);
  ScriptObject* prototype = object->ClaimClassAccessors();
  if (!prototype) return;
  for (const auto& [name, getter] : kStreamProperties) {
    prototype->DefineNativeAccessor(name, NativeNetStream, static_cast<int>(getter),
                                    static_cast<int>(NetStreamMethod::IgnoreWrite));
  }
}

// Nothing for a method that is no getter.
std::optional<double> StreamProperty(NetStream* stream, NetStreamMethod getter) {
  const auto seconds = [&](uint32_t (NetStream::*ms)()) {
    return stream ? std::optional((stream->*ms)() * 0.001) : std::nullopt;
  };
  switch (getter) {
    case NetStreamMethod::Time: return stream ? stream->Time() : 0;
    case NetStreamMethod::CurrentFps: return stream ? stream->FrameRate().Rate() : 0;
    case NetStreamMethod::BufferTime: return seconds(&NetStream::BufferTime);
    case NetStreamMethod::BufferLength: return seconds(&NetStream::BufferLength);
    case NetStreamMethod::LiveDelay: return seconds(&NetStream::LiveDelay);
    case NetStreamMethod::BytesLoaded: return stream ? stream->BytesLoaded() : 0;
    case NetStreamMethod::BytesTotal: return stream ? stream->BytesTotal() : 0;
    case NetStreamMethod::DecodedFrames: return stream ? stream->FrameRate().FrameCount() : 0;
    case NetStreamMethod::VideoCodec: return stream ? stream->VideoCodecId() : 0;
    case NetStreamMethod::AudioCodec: return stream ? stream->AudioCodecId() : 0;
    default: return std::nullopt;
  }
}

void RunStreamMethod(NativeCall& call, NetStream& stream) {
  switch (call.Method<NetStreamMethod>()) {
    case NetStreamMethod::Close: return stream.Close();
    case NetStreamMethod::AttachAudio: return stream.AttachMicrophone(call.Arg(0).ObjectOrNull());
    case NetStreamMethod::AttachVideo:
      return stream.AttachCamera(call.Arg(0).ObjectOrNull(), call.IntOr(1, 0));
    case NetStreamMethod::Send: return stream.SendData(call.args);
    case NetStreamMethod::SetBufferTime:
      if (call.Has(0)) stream.SetBufferTime(call.Number(0));
      return;
    case NetStreamMethod::BindId:
      if (call.Arg(1).IsNumber()) stream.BindId(TruncateToInt32(call.Arg(1).AsNumber()));
      return;
    case NetStreamMethod::Command:
      if (call.Has(1) && stream.RunCommand(call.Arg(1), call.Arg(2), call.ArgsFrom(3))) call.Return(true);
      return;
    default: return;
  }
}

}  // namespace

NetStream* NetStream::Of(ScriptObject* object) {
  const NetStreamPeer* peer = object ? object->PeerAs<NetStreamPeer>() : nullptr;
  return peer ? peer->stream.get() : nullptr;
}

void NetStream::OnConnectionDestroyed() {
  const std::shared_ptr<NetStream> self = shared_from_this();
  Close();
  if (Of(object_.Get()) == this) object_.Get()->PeerAs<NetStreamPeer>()->stream.reset();
}

void NativeNetStream(NativeCall& call) {
  const auto method = call.Method<NetStreamMethod>();
  if (method == NetStreamMethod::Construct) return ConstructStream(call);
  const bool isArgument = method == NetStreamMethod::BindId || method == NetStreamMethod::Command;
  NetStream* stream = NetStream::Of(isArgument ? call.Arg(0).ObjectOrNull() : call.This());
  if (const std::optional<double> value = StreamProperty(stream, method)) return call.Return(*value);
  if (stream) RunStreamMethod(call, *stream->shared_from_this());
}

}  // namespace lirra
