/*
 * Runs a loopback HTTP server for tests. The constructor binds and listens, and for an answering
 * server starts a thread that loops in Run, accepting one connection at a time and handing it to
 * Answer. Answer reads the request head, looks up the path's reply under the mutex and writes it.
 * Serve and Requests share the reply map and the request log with that thread through the same
 * mutex. The destructor stops the thread by writing one byte to the wake pipe, which makes Run's
 * poll return, and only then joins the thread and closes the descriptors.
 */
#include "tests/support/test_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace marlin::test {
namespace {

// A TCP socket bound to an ephemeral port of 127.0.0.1, or -1.
int BindLocal(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed port asks the kernel to pick one, and getsockname reads back the port it chose.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer(Behaviour behaviour) : behaviour_(behaviour) {
    listener_ = BindLocal(port_);
    // On any failure listener_ ends as -1, which IsListening reports. A silent server still
    // listens, so connections wait in its backlog of 16 but are never accepted.
    if (listener_ < 0 || ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener_ >= 0) {
            ::close(listener_);
        }
        listener_ = -1;
        return;
    }
    if (behaviour_ == Behaviour::Answer) {
        thread_ = std::thread([this] { Run(); });
    }
}

TestHttpServer::~TestHttpServer() {
    if (wake_[1] >= 0) {
        const char stop = 's';
        (void)!::write(wake_[1], &stop, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void TestHttpServer::Serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<std::string> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestHttpServer::Run() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A poll error or a byte on the wake pipe ends the loop, even if a connection is also
        // waiting.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                Answer(connection);
                ::close(connection);
            }
        }
    }
}

void TestHttpServer::Answer(int connection) {
    std::string head;
    char buffer[1024];
    // Reads until the blank line that ends the head, and a body is never read. A peer that stays
    // silent for 2 seconds or closes early gets no answer.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fd{connection, POLLIN, 0};
        if (::poll(&fd, 1, 2000) <= 0) {
            return;
        }
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    // The path is the text between the first and second spaces, so "GET /a.txt HTTP/1.1" gives
    // "/a.txt".
    const std::size_t pathStart = head.find(' ') + 1;
    const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    Reply reply{404, "<html><body><h1>404 Not Found</h1></body></html>\n"};
    {
        std::lock_guard lock(mutex_);
        // The head is recorded even when no reply is registered for its path.
        requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
        if (auto it = replies_.find(path); it != replies_.end()) {
            reply = it->second;
        }
    }
    const std::string response =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
        "\r\nConnection: close\r\n\r\n" + reply.body;
    std::size_t sent = 0;
    // send may write only part of the response, so the loop resumes at `sent`; MSG_NOSIGNAL turns
    // a closed peer into an error return instead of SIGPIPE.
    while (sent < response.size()) {
        const ssize_t wrote =
            ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(wrote);
    }
}

std::string UnusedLocalUrl() {
    int port = 0;
    const int fd = BindLocal(port);
    if (fd >= 0) {
        ::close(fd);  // bound but never listening: connections are refused
    }
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace marlin::test
