// One HTTPS GET into one file, resumable with an open-ended byte range and
// stoppable by the pack worker's cancel flag.  libcurl does the transfer;
// certificate and host verification are always on, only https is spoken
// (redirects included), and proxies come from the environment as libcurl
// reads them (https_proxy, no_proxy, ...).
#include <cstdio>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "frontend/hdpack_parts.h"

namespace {

constexpr const char* kUserAgent = "Zarn2Lustrade/1";
constexpr long kConnectTimeoutMs = 15000;  // name resolution and connect together
// In place of separate send and receive time-outs: a transfer that moves
// less than one byte per second for a minute has failed.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr long kReadBuffer = 64 * 1024;

struct Transfer {
    CURL* curl = nullptr;
    const std::string* path = nullptr;
    FILE* out = nullptr;
    long status = 0;         // status of the answer that was not a followed redirect
    bool redirect = false;   // the answer being read names a Location
    bool open_failed = false;
    bool write_failed = false;
};

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool followed_status(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Each header line of each answer, redirects included.  At the blank line
// that ends the headers of the answer libcurl will not follow, the status
// decides: 200 starts the file over, 206 appends to it, anything else leaves
// it alone (a 404 creates no file).
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (t.status != 0) return n;  // trailers after the body
    if (line.starts_with("HTTP/")) {
        t.redirect = false;
    } else if (starts_with_nocase(line, "location:")) {
        t.redirect = true;
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || (t.redirect && followed_status(status))) return n;
        t.status = status;
        if (status == 200 || status == 206) {
            t.out = std::fopen(t.path->c_str(), status == 200 ? "wb" : "ab");
            if (!t.out) {
                t.open_failed = true;
                return 0;
            }
        }
    }
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t.out) return 0;  // the body of an answer that is not stored: stop reading
    if (std::fwrite(data, 1, n, t.out) != n) {
        t.write_failed = true;
        return 0;
    }
    return n;
}

int on_progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return hdpack_stop_requested() ? 1 : 0;
}

bool g_CurlReady = false;
std::once_flag g_CurlOnce;

}  // namespace

bool hdpack_http_init() {
    std::call_once(g_CurlOnce, [] { g_CurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return g_CurlReady;
}

bool hdpack_is_https(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return starts_with_nocase(url, kScheme) && url.size() > kScheme.size() &&
           url[kScheme.size()] != '/';
}

int hdpack_http_get(const std::string& url, const std::string& file_path, int64_t resume_offset) {
    if (!hdpack_http_init()) return kHttpFailed;
    CURL* curl = curl_easy_init();
    if (!curl) return kHttpFailed;

    Transfer t;
    t.curl = curl;
    t.path = &file_path;
    const std::string range = std::to_string(resume_offset) + "-";

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReadBuffer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* ca = hdpack_trusted_ca_file(); ca && *ca) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    if (resume_offset >= 1) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);

    if (t.open_failed) return kHttpFailed;
    if (t.out) {
        // The body of a 200 or 206 answer went to the file.
        const bool closed = std::fclose(t.out) == 0;
        if (hdpack_stop_requested()) return kHttpCancelled;
        if (t.write_failed || (rc == CURLE_OK && !closed)) return kHttpWriteFailed;
        return rc == CURLE_OK ? 0 : kHttpBodyCut;
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) return kHttpCancelled;
    if (t.status == 416) return 0;  // the range starts at the end: the file is complete
    if (t.status != 0) return static_cast<int>(t.status);
    return kHttpFailed;
}
