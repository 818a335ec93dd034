#pragma once

#include <chrono>
#include <string>

#include <httplib.h>

namespace tesselux {

// One connection's socket as the HTTP library reads and writes it, with a
// deadline for the whole exchange on top of the per-read timeout: a sender
// that trickles a byte now and then never outlives the deadline, since every
// wait is cut to what is left of it.
class DeadlineStream final : public httplib::Stream {
public:
    using Steady = std::chrono::steady_clock;

    DeadlineStream(int socket, Steady::time_point deadline, std::chrono::milliseconds readTimeout,
                   std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // Whether the deadline passed while the exchange was still going on.
    bool CutOff() const { return cutOff_; }

private:
    bool Wait(short events, std::chrono::milliseconds timeout) const;

    const int socket_;
    const Steady::time_point deadline_;
    const std::chrono::milliseconds readTimeout_;
    const std::chrono::milliseconds writeTimeout_;
    mutable bool cutOff_ = false;
};

}  // namespace tesselux
