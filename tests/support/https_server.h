// A small HTTPS server of the tests' own on a free loopback port, serving
// the files of one folder, with a certificate for 127.0.0.1 and localhost
// signed by a certificate authority the tests make at start.  Programs
// trust that authority only through ZARN2_TEST_CA_FILE, which test builds
// read (see runner/program/); nothing outside the machine is contacted.
//
// GET answers: the file (200), a byte range "bytes=N-" or "bytes=N-M" of it
// (206), 416 for a range starting at or past the end, 404 for a missing
// file, plus what a rule for the path asks for (a status, a redirect, a body
// cut short, sent slowly or held, a range ignored).  Every request is logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zt {

// The PEM file of the tests' certificate authority, made once per process.
const std::filesystem::path& test_ca_file();

struct HttpsRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// What the server does for one path instead of (or on top of) serving it.
struct HttpsRule {
    int status = 0;             // answer this status with a short text body
    std::string location{};     // answer 302 with this Location (a path or a whole URL)
    bool ignore_range = false;  // answer 200 with the whole file even to a range
    int64_t cut_after = -1;     // announce the whole body, send this many bytes, close
    size_t slow_chunk = 0;      // send the body in chunks of this size ...
    int slow_delay_ms = 0;      // ... each after this pause
    int64_t hold_after = -1;    // send this many bytes of the body, the rest after release_held()
    int times = -1;             // how many requests the rule answers (-1: all)
};

class HttpsServer {
public:
    // Serves the files below root.  The constructor also makes libcurl in
    // this process bypass any proxy named in the environment.
    explicit HttpsServer(std::filesystem::path root);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int port() const { return port_; }
    // "https://127.0.0.1:PORT" followed by path (which starts with "/").
    std::string url(std::string_view path = "/") const;
    const std::filesystem::path& root() const { return root_; }

    void set_rule(const std::string& path, HttpsRule rule);
    void clear_rule(const std::string& path);
    // Lets every body held by a rule's hold_after go on, now and from now on.
    void release_held();
    // Requests received for a path so far, and every request in order.
    int requests(const std::string& path) const;
    std::vector<HttpsRequest> log() const;

private:
    struct Tls;
    void accept_loop();
    void serve(int fd);
    bool take_rule(const std::string& path, HttpsRule& rule);

    std::filesystem::path root_;
    std::unique_ptr<Tls> tls_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> released_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards everything below
    std::vector<std::thread> connections_;
    std::vector<int> open_fds_;
    std::map<std::string, HttpsRule> rules_;
    std::vector<HttpsRequest> log_;
};

}  // namespace zt
