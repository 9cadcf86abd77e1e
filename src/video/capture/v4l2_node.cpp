#include "video/capture/v4l2_node.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace lirra {

V4l2Node::V4l2Node(const std::string& path)
    : descriptor_(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}

V4l2Node::~V4l2Node() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool V4l2Node::Request(unsigned long code, void* record) const {
  while (ioctl(descriptor_, code, record) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace lirra
