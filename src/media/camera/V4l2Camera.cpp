/*
 * Lists and reads Video4Linux2 capture nodes through libv4l2. A device index is a position in
 * CaptureNodes, which scans /dev anew on every call, so DeviceNames, Formats and Open agree only
 * while the set of nodes stays the same. Open closes any open node, asks for RGB24 at the
 * requested size and keeps the size the driver granted along with a read buffer. Grab polls that
 * node, reads one whole frame into the buffer and converts it to BGR into the caller's matrix.
 */
#include "media/camera/V4l2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <opencv2/imgproc.hpp>

namespace tesselux {

namespace fs = std::filesystem;

namespace {

// An ioctl that is retried when a signal interrupts it.
int Control(int fd, unsigned long request, void* argument) {
    // Any other failure is returned as -1 with errno left for the caller.
    int result = 0;
    do {
        result = v4l2_ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Holds a device node open for the lists.
class OpenNode {
public:
    // Opened non-blocking so a busy device cannot hang the lists; a failed open leaves -1, which
    // CapturesVideo treats as not capturing.
    explicit OpenNode(const std::string& path)
        : fd_(v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~OpenNode() {
        if (fd_ >= 0) {
            v4l2_close(fd_);
        }
    }
    OpenNode(const OpenNode&) = delete;
    OpenNode& operator=(const OpenNode&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool CapturesVideo(int fd, std::string* name) {
    v4l2_capability capability{};
    if (fd < 0 || Control(fd, VIDIOC_QUERYCAP, &capability) != 0) {
        return false;
    }
    // When the driver sets V4L2_CAP_DEVICE_CAPS, device_caps describes this node alone, while
    // capabilities covers the whole device and all of its nodes.
    const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                   ? capability.device_caps
                                   : capability.capabilities;
    // A node must capture video and offer read or streaming I/O; others, such as output nodes, are
    // dropped.
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0 ||
        (caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING)) == 0) {
        return false;
    }
    if (name != nullptr) {
        *name = reinterpret_cast<const char*>(capability.card);
    }
    return true;
}

}  // namespace

V4l2Camera::~V4l2Camera() { Close(); }

std::vector<std::string> V4l2Camera::CaptureNodes() {
    std::vector<std::string> nodes;
    std::error_code error;
    // With the error_code form, a missing or unreadable /dev gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // A prefix test: rfind from position 0 matches only at the start.
        if (name.rfind("video", 0) == 0) {
            nodes.push_back(entry.path().string());
        }
    }
    // /dev/video2 before /dev/video10.
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        // All names share the prefix /dev/video, so ordering by length first and then by text
        // gives numeric order.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<std::string> capturing;
    for (const std::string& node : nodes) {
        // Each node is opened only for the query and closed when the iteration ends.
        OpenNode device(node);
        if (CapturesVideo(device.fd(), nullptr)) {
            capturing.push_back(node);
        }
    }
    return capturing;
}

std::vector<std::string> V4l2Camera::DeviceNames() {
    std::vector<std::string> names;
    for (const std::string& node : CaptureNodes()) {
        OpenNode device(node);
        std::string name;
        if (CapturesVideo(device.fd(), &name)) {
            // An empty card name falls back to the node path.
            names.push_back(name.empty() ? node : name);
        }
    }
    return names;
}

std::vector<CameraFormat> V4l2Camera::Formats(int device) {
    const std::vector<std::string> nodes = CaptureNodes();
    // An index outside the current nodes has no formats.
    if (device < 0 || device >= static_cast<int>(nodes.size())) {
        return {};
    }
    OpenNode node(nodes[static_cast<std::size_t>(device)]);
    std::vector<CameraFormat> formats;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The driver answers an error after the last index, which ends the loop; any other error ends
    // it too.
    for (description.index = 0; Control(node.fd(), VIDIOC_ENUM_FMT, &description) == 0;
         ++description.index) {
        const std::string name = reinterpret_cast<const char*>(description.description);
        v4l2_frmsizeenum size{};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; Control(node.fd(), VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            // Discrete sizes are listed one by one, each becoming its own entry.
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.push_back({name, static_cast<int>(size.discrete.width),
                                   static_cast<int>(size.discrete.height)});
            } else {
                // A range: its largest size stands for it.
                formats.push_back({name, static_cast<int>(size.stepwise.max_width),
                                   static_cast<int>(size.stepwise.max_height)});
                // For stepwise and continuous sizes the driver reports only index 0, so the loop
                // stops there.
                break;
            }
        }
    }
    return formats;
}

std::string V4l2Camera::Open(int device, int width, int height) {
    // Closing first keeps a second Open from leaking the earlier descriptor.
    Close();
    const std::vector<std::string> nodes = CaptureNodes();
    if (device < 0 || device >= static_cast<int>(nodes.size())) {
        return "no video input " + std::to_string(device);
    }
    const std::string& node = nodes[static_cast<std::size_t>(device)];
    fd_ = v4l2_open(node.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) {
        return node + ": " + std::strerror(errno);
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(width);
    format.fmt.pix.height = static_cast<std::uint32_t>(height);
    // libv4l2 converts to this from whatever the device delivers.
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may adjust the request and writes the result back; a pixel format other than
    // RGB24 means no conversion is possible.
    if (Control(fd_, VIDIOC_S_FMT, &format) != 0 ||
        format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        const std::string why = node + ": the format " + std::to_string(width) + "x" +
                                std::to_string(height) + " cannot be set";
        Close();
        return why;
    }
    // The granted size can differ from the requested one; Grab and the buffer use the granted
    // size.
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    // At least one full RGB24 frame, e.g. 640x480 needs 921600 bytes, or sizeimage when the driver
    // asks for more.
    buffer_.resize(std::max<std::size_t>(format.fmt.pix.sizeimage,
                                         static_cast<std::size_t>(width_) * height_ * 3));
    return {};
}

void V4l2Camera::Close() {
    if (fd_ >= 0) {
        v4l2_close(fd_);
        fd_ = -1;
    }
}

CameraPort::Grabbed V4l2Camera::Grab(cv::Mat& frame) {
    if (fd_ < 0) {
        return Grabbed::Failed;
    }
    pollfd waiting{fd_, POLLIN, 0};
    // Waits at most 200 ms, so a stop request is noticed within that time.
    const int ready = poll(&waiting, 1, 200);
    // A timeout or a signal is not an error: the capture loop gets the chance to stop and calls
    // again.
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return Grabbed::NothingYet;
    }
    if (ready < 0 || (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return Grabbed::Failed;
    }
    // libv4l2 offers read() for every device, streaming ones included.
    const ssize_t got = v4l2_read(fd_, buffer_.data(), buffer_.size());
    if (got < 0) {
        // The node is non-blocking, so no data yet shows up as EAGAIN.
        return errno == EAGAIN || errno == EINTR ? Grabbed::NothingYet : Grabbed::Failed;
    }
    if (got < static_cast<ssize_t>(width_) * height_ * 3) {
        return Grabbed::NothingYet;  // a torn frame is skipped
    }
    // Wraps the buffer without copying; cvtColor writes the BGR result into frame, so frame does
    // not share buffer_.
    const cv::Mat rgb(height_, width_, CV_8UC3, buffer_.data());
    cv::cvtColor(rgb, frame, cv::COLOR_RGB2BGR);
    return Grabbed::Frame;
}

}  // namespace tesselux
