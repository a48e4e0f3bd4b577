/*
 * Serves files from a root directory over TLS on a loopback port for tests, with per-path rules
 * that force a status or a redirect, or cut off, slow or hold back the body. One authority and one
 * server certificate are generated per process, and the authority is written to a PEM file clients
 * can trust. The constructor binds a port the kernel chooses and starts an accept thread; each
 * connection gets its own thread, which reads the request head, logs it, takes the path's rule,
 * writes one response and closes. Rules, the request log and the open descriptors are shared under
 * mutex_.
 */
#include "tests/support/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace zt {

namespace {

// The tests' authority and the server certificate it signed, made once.
struct Credentials {
    EVP_PKEY* ca_key = nullptr;
    X509* ca = nullptr;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Credentials is made by new and never deleted, so this directory and the CA file in it remain
    // for the whole process.
    TempDir dir;
    std::filesystem::path ca_file;
};

// A setup failure prints OpenSSL's error queue and throws, so the test fails rather than serving
// with a broken context.
void check(bool ok, const char* what) {
    if (!ok) {
        ERR_print_errors_fp(stderr);
        throw std::runtime_error(std::string("test CA: ") + what);
    }
}

// The context names both issuer and subject so that key-identifier extensions can be computed from
// the right certificates.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, value);
    // The certificate keeps its own copy of the extension, so the local one is freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for key; self-signed when issuer is null.
X509* make_certificate(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
                       EVP_PKEY* issuer_key) {
    X509* cert = X509_new();
    // Version value 2 is X.509 v3, the version that carries extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago until thirty days ahead, so small clock differences do not make it
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    // Self-signed: the subject is also the issuer, and the certificate's own key signs it below.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    add_extension(cert, signer, NID_subject_key_identifier, "hash");
    if (!issuer) {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert, signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
        add_extension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        add_extension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    check(X509_sign(cert, issuer ? issuer_key : key, EVP_sha256()) > 0, "sign");
    return cert;
}

const Credentials& credentials() {
    // A local static set by a lambda: the language runs its initialisation once, even when several
    // servers start in parallel threads.
    static Credentials* made = [] {
        auto* c = new Credentials;
        c->ca_key = EVP_EC_gen("P-256");
        c->key = EVP_EC_gen("P-256");
        check(c->ca_key && c->key, "key");
        c->ca = make_certificate(c->ca_key, "Zarn2 test authority", 1, nullptr, nullptr);
        c->cert = make_certificate(c->key, "localhost", 2, c->ca, c->ca_key);
        c->ca_file = c->dir / "test-ca.pem";
        FILE* out = std::fopen(c->ca_file.c_str(), "wb");
        // The && tests out before PEM_write_X509 uses it.
        check(out && PEM_write_X509(out, c->ca) == 1, "write the CA file");
        std::fclose(out);
        return c;
    }();
    return *made;
}

// Reason phrases for the statuses this server sends; any other status gets "Status".
const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 302: return "Found";
        case 404: return "Not Found";
        case 416: return "Range Not Satisfiable";
        default: return "Status";
    }
}

}  // namespace

const std::filesystem::path& test_ca_file() { return credentials().ca_file; }

struct HttpsServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

HttpsServer::HttpsServer(std::filesystem::path root) : root_(std::move(root)), tls_(new Tls) {
    // A client that hangs up mid-body must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // Setting no_proxy to "*" in both spellings keeps HTTP clients in this process from routing
    // loopback requests through a proxy named in the environment.
    setenv("no_proxy", "*", 1);
    setenv("NO_PROXY", "*", 1);

    const Credentials& c = credentials();
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    check(tls_->ctx && SSL_CTX_use_certificate(tls_->ctx, c.cert) == 1 &&
              SSL_CTX_use_PrivateKey(tls_->ctx, c.key) == 1,
          "server context");

    // SOCK_CLOEXEC keeps the descriptor out of programs exec'd from this process; port 0 lets the
    // kernel choose a free port, read back by getsockname.
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t size = sizeof addr;
    if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listen_fd_, 64) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        throw std::runtime_error("https test server: cannot listen on the loopback");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, once port_ and the TLS context are ready for the connection threads.
    acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters: stopping_ ends the accept loop within one 50 ms poll, so no connection is
// added once it is joined; shutting down the open sockets then wakes connection threads blocked on
// reads or writes.
HttpsServer::~HttpsServer() {
    stopping_ = true;
    acceptor_.join();
    close(listen_fd_);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        for (int fd : open_fds_) shutdown(fd, SHUT_RDWR);
        // Threads are swapped out and joined outside the lock, because each connection thread
        // takes mutex_ as it finishes.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
}

std::string HttpsServer::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpsServer::set_rule(const std::string& path, HttpsRule rule) {
    std::lock_guard lock(mutex_);
    rules_[path] = std::move(rule);
}

void HttpsServer::clear_rule(const std::string& path) {
    std::lock_guard lock(mutex_);
    rules_.erase(path);
}

// released_ is never reset, so after this call every hold, including later ones, passes at once.
void HttpsServer::release_held() { released_ = true; }

int HttpsServer::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    // Matches the path exactly; the query was already dropped when the request was parsed.
    for (const auto& r : log_) count += r.path == path;
    return count;
}

std::vector<HttpsRequest> HttpsServer::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Copies the path's rule. A rule with a positive times is used that many times and then removed
// (times 2: the first request leaves 1, the second removes it); otherwise it stays until cleared.
bool HttpsServer::take_rule(const std::string& path, HttpsRule& rule) {
    std::lock_guard lock(mutex_);
    auto it = rules_.find(path);
    if (it == rules_.end()) return false;
    rule = it->second;
    if (it->second.times > 0 && --it->second.times == 0) rules_.erase(it);
    return true;
}

void HttpsServer::accept_loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 50 ms timeout bounds how long the loop takes to notice stopping_.
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The descriptor and its thread are registered under one lock, so the destructor always
        // sees them together.
        std::lock_guard lock(mutex_);
        open_fds_.push_back(fd);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The method runs to the first space and the path lies between the first and last spaces ("GET
// /a?x HTTP/1.1" gives "/a"). Header names are lowercased and leading spaces are trimmed from
// values; lines without a colon, the blank line included, are skipped, and a repeated header keeps
// its last value.
bool parse_request(const std::string& head, HttpsRequest& request) {
    size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return false;
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    request.path = request.path.substr(0, request.path.find('?'));
    while (line_end != std::string::npos) {
        const size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ') ++value;
        request.headers[lower(line.substr(0, colon))] = line.substr(value);
    }
    return true;
}

// "bytes=N-" or "bytes=N-M": false when the header is anything else.
bool parse_range(const std::string& header, int64_t& first, int64_t& last) {
    // rfind at position 0 acts as a prefix test.
    if (header.rfind("bytes=", 0) != 0) return false;
    char* end = nullptr;
    first = std::strtoll(header.c_str() + 6, &end, 10);
    if (end == header.c_str() + 6 || *end != '-') return false;
    // A missing end gives -1, meaning to the end of the file: "bytes=100-" gives 100 and -1, while
    // "bytes=0-9" gives 0 and 9.
    last = end[1] ? std::strtoll(end + 1, nullptr, 10) : -1;
    return first >= 0;
}

bool write_all(SSL* ssl, const char* data, size_t size) {
    while (size) {
        // SSL_write takes an int length, so each call sends at most 1 MiB.
        const int put = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

void HttpsServer::serve(int fd) {
    // A 10-second receive timeout keeps a client that never sends its head, or never finishes the
    // handshake, from holding the thread indefinitely.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    bool clean_close = true;
    std::string head;
    HttpsRequest request;
    if (SSL_accept(ssl) == 1) {
        char buf[4096];
        // Reads until the blank line ends the head or 64 KiB have arrived; any body bytes read
        // along with the head are ignored.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const int got = SSL_read(ssl, buf, sizeof buf);
            if (got <= 0) break;
            head.append(buf, static_cast<size_t>(got));
        }
    }
    // A failed handshake, a head without its blank line or an unparsable request line gets no
    // response at all, only the close below.
    if (head.find("\r\n\r\n") != std::string::npos && parse_request(head, request)) {
        {
            std::lock_guard lock(mutex_);
            log_.push_back(request);
        }
        HttpsRule rule;
        // When the path has no rule, rule keeps its default-constructed values.
        take_rule(request.path, rule);
        int status = 200;
        std::string extra, body;
        std::string file;
        // substr(1) drops the leading slash so the request path joins under root_.
        const std::filesystem::path local = root_ / request.path.substr(1);
        // Order of precedence: a forced status (its body is the number, e.g. "503\n"), then a
        // redirect, then 404, then the file.
        if (rule.status) {
            status = rule.status;
            body = std::to_string(status) + "\n";
        } else if (!rule.location.empty()) {
            status = 302;
            extra = "Location: " + rule.location + "\r\n";
        } else if (request.path.find("..") != std::string::npos || !std::filesystem::is_regular_file(local)) {
            status = 404;
            body = "not found\n";
        } else {
            file = read_file(local);
            const int64_t size = static_cast<int64_t>(file.size());
            int64_t first = 0, last = -1;
            if (!rule.ignore_range && parse_range(request.header("range"), first, last)) {
                if (first >= size) {
                    status = 416;
                    extra = "Content-Range: bytes */" + std::to_string(size) + "\r\n";
                } else {
                    // An open or overlong end is clamped to the last byte: a 1000-byte file with
                    // bytes=900-2000 gives 206, "bytes 900-999/1000" and 100 bytes.
                    if (last < 0 || last >= size) last = size - 1;
                    status = 206;
                    extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) +
                            "/" + std::to_string(size) + "\r\n";
                    body = file.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
                }
            } else {
                body = std::move(file);
            }
        }
        // Content-Length is always the full body size, even when cut_after sends less, so the
        // client sees a short body; one request per connection, hence Connection: close.
        const std::string headers = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                                    "\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\nConnection: close\r\n" + extra + "\r\n";
        // HEAD gets the same headers and length as GET, but no body.
        if (write_all(ssl, headers.data(), headers.size()) && request.method != "HEAD") {
            size_t limit = body.size();
            if (rule.cut_after >= 0 && static_cast<size_t>(rule.cut_after) < limit) {
                limit = static_cast<size_t>(rule.cut_after);
                // A cut skips the TLS close-notify below, so the client sees the connection drop
                // rather than end cleanly.
                clean_close = false;
            }
            // Without slow_chunk the body goes out in 64 KiB pieces.
            const size_t chunk = rule.slow_chunk ? rule.slow_chunk : size_t(1) << 16;
            for (size_t sent = 0; sent < limit && !stopping_;) {
                // Once sent reaches hold_after the loop waits, polling every 2 ms, for
                // release_held or shutdown; the trim below makes exactly hold_after bytes go out
                // first (hold_after 100: 100 bytes, a wait, then the rest).
                if (rule.hold_after >= 0 && sent >= static_cast<size_t>(rule.hold_after)) {
                    while (!released_ && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    if (stopping_) break;
                }
                // The delay comes before every chunk, the first included.
                if (rule.slow_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rule.slow_delay_ms));
                size_t n = std::min(chunk, limit - sent);
                if (rule.hold_after >= 0 && sent < static_cast<size_t>(rule.hold_after))
                    n = std::min(n, static_cast<size_t>(rule.hold_after) - sent);
                // A failed write, such as a client that has hung up, ends the body; SIGPIPE is
                // ignored, so the write fails instead of killing the process.
                if (!write_all(ssl, body.data() + sent, n)) break;
                sent += n;
            }
        }
    }
    if (clean_close) SSL_shutdown(ssl);
    SSL_free(ssl);
    {
        std::lock_guard lock(mutex_);
        // The descriptor leaves the list before it is closed, so the destructor cannot shut down a
        // number the kernel has already reused for another socket.
        std::erase(open_fds_, fd);
    }
    close(fd);
}

}  // namespace zt
