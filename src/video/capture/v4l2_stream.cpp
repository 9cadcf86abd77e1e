#include "video/capture/v4l2_stream.h"

#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lirra {
namespace {

v4l2_buffer MappedBufferRecord(uint32_t index = 0) {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  buffer.index = index;
  return buffer;
}

}  // namespace

V4l2Stream::V4l2Stream(const std::string& path, const CaptureMode& mode, CaptureSource::Sink sink)
    : node_(path), sink_(std::move(sink)) {
  if (!SetFormat(mode)) return;
  SetFrameRate(mode.frameRate);
  if (MapBuffers() && SetStreaming(true)) thread_ = std::thread([this] { Run(); });
}

V4l2Stream::~V4l2Stream() {
  stopping_ = true;
  if (thread_.joinable()) {
    // This also wakes the thread from its wait for a buffer.
    SetStreaming(false);
    thread_.join();
  }
  for (const std::span<uint8_t> buffer : buffers_) munmap(buffer.data(), buffer.size());
}

bool V4l2Stream::SetFormat(const CaptureMode& mode) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  v4l2_pix_format& image = format.fmt.pix;
  image.width = mode.size.width;
  image.height = mode.size.height;
  image.field = V4L2_FIELD_ANY;
  for (const auto& [code, sampleFormat] : kV4l2Formats) {
    if (sampleFormat == mode.format) image.pixelformat = code;
  }
  const uint32_t asked = image.pixelformat;
  if (!node_.Request(VIDIOC_S_FMT, &format) || image.pixelformat != asked) return false;
  layout_ = {
      mode.format, {static_cast<int>(image.width), static_cast<int>(image.height)}, image.bytesperline, {}};
  return true;
}

// A device that will not be told runs at its own rate, which the pacing then thins.
void V4l2Stream::SetFrameRate(int frameRate) {
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parameters.parm.capture.timeperframe = {1, static_cast<uint32_t>(frameRate)};
  node_.Request(VIDIOC_S_PARM, &parameters);
}

bool V4l2Stream::MapBuffers() {
  constexpr uint32_t kBuffersWanted = 4;
  v4l2_requestbuffers ring{};
  ring.count = kBuffersWanted;
  ring.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  ring.memory = V4L2_MEMORY_MMAP;
  if (!node_.Request(VIDIOC_REQBUFS, &ring)) return false;

  for (uint32_t index = 0; index < ring.count; ++index) {
    v4l2_buffer buffer = MappedBufferRecord(index);
    if (!node_.Request(VIDIOC_QUERYBUF, &buffer)) return false;
    void* start =
        mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, node_.Descriptor(), buffer.m.offset);
    if (start == MAP_FAILED) return false;
    buffers_.emplace_back(static_cast<uint8_t*>(start), buffer.length);
    if (!node_.Request(VIDIOC_QBUF, &buffer)) return false;
  }
  return !buffers_.empty();
}

bool V4l2Stream::SetStreaming(bool on) {
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  return node_.Request(on ? VIDIOC_STREAMON : VIDIOC_STREAMOFF, &type);
}

void V4l2Stream::Run() {
  constexpr int kLongestWaitMs = 200;
  while (!stopping_) {
    pollfd wait{node_.Descriptor(), POLLIN, 0};
    if (poll(&wait, 1, kLongestWaitMs) <= 0) continue;
    // Drivers also report POLLRDNORM beside POLLIN, and an error once streaming is off.
    if (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    if ((wait.revents & POLLIN) && !DeliverNext()) return;
  }
}

// False when the device will give no more.
bool V4l2Stream::DeliverNext() {
  v4l2_buffer buffer = MappedBufferRecord();
  if (!node_.Request(VIDIOC_DQBUF, &buffer)) return errno == EAGAIN;
  if (buffer.index < buffers_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
    const std::span<const uint8_t> mapped = buffers_[buffer.index];
    CaptureSample sample = layout_;
    sample.bytes = mapped.first(std::min<size_t>(buffer.bytesused, mapped.size()));
    sink_(sample);
  }
  return node_.Request(VIDIOC_QBUF, &buffer);
}

}  // namespace lirra
