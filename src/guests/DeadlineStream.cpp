/*
 * Adapts a connected socket to the HTTP library's stream interface. Every read and write first
 * polls through Wait, which caps each wait at both the per-call timeout and whatever remains of
 * the overall deadline. Wait also records in cutOff_ whether the deadline, rather than the
 * timeout, ended the wait. Peer and local addresses go through one helper that handles IPv4 and
 * IPv6.
 */
#include "guests/DeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace tesselux {

namespace {

// Any other address family leaves ip empty and port unchanged.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

DeadlineStream::DeadlineStream(int socket, Steady::time_point deadline,
                               std::chrono::milliseconds readTimeout,
                               std::chrono::milliseconds writeTimeout)
    : socket_(socket),
      deadline_(deadline),
      readTimeout_(readTimeout),
      writeTimeout_(writeTimeout) {}

bool DeadlineStream::Wait(short events, std::chrono::milliseconds timeout) const {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Steady::now());
        // This is checked on every pass, so repeated EINTR retries still stop at the deadline.
        if (left.count() <= 0) {
            cutOff_ = true;
            return false;
        }
        pollfd watched{socket_, events, 0};
        // Example: with 300 ms left and a 5000 ms timeout, poll waits 300 ms, and an expiry then
        // counts as a cut-off.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, timeout).count()));
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            // The per-read timeout ends the exchange as well; only a wait cut
            // short by the deadline is told apart.
            if (left <= timeout) {
                cutOff_ = true;
            }
            return false;
        }
        // A signal that interrupts poll leads to a retry with a freshly computed remaining time;
        // any other error fails without setting cutOff_.
        if (errno != EINTR) {
            return false;
        }
    }
}

bool DeadlineStream::is_readable() const { return Wait(POLLIN, readTimeout_); }

bool DeadlineStream::is_writable() const { return Wait(POLLOUT, writeTimeout_); }

ssize_t DeadlineStream::read(char* ptr, size_t size) {
    if (!is_readable()) {
        return -1;
    }
    ssize_t n;
    do {
        // Retried on EINTR; 0 (peer closed) or any other error goes back to the library as it is.
        n = ::recv(socket_, ptr, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    if (!is_writable()) {
        return -1;
    }
    ssize_t n;
    do {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        n = ::send(socket_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If the lookup fails, ip and port stay as the caller passed them.
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}

}  // namespace tesselux
