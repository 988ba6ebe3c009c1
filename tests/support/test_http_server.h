#pragma once
// A small HTTP server on 127.0.0.1 that a test starts itself: it answers
// each request for a known path with that path's status and body (404 with
// an HTML page otherwise) and records the requests. A silent server
// accepts connections into its backlog and never answers.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marlin::test {

class TestHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    enum class Behaviour { Answer, Silent };

    explicit TestHttpServer(Behaviour behaviour = Behaviour::Answer);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool IsListening() const { return listener_ >= 0; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    void Serve(const std::string& path, Reply reply);
    // Every request's head (request line and headers) so far.
    std::vector<std::string> Requests() const;

  private:
    void Run();
    void Answer(int connection);

    Behaviour behaviour_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// The address of a port on 127.0.0.1 where nothing listens.
std::string UnusedLocalUrl();

}  // namespace marlin::test
