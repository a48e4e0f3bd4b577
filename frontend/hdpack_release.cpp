// The update check: the newest release's record from the code-hosting
// service, its tag compared with this build's version number by number.
// Every failure is silent: the menu simply offers nothing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/hdpack_parts.h"

// The release record's address ("https://.../releases/latest"), a setting of
// the build; empty: there is no update check.
#ifndef ZARN2_RELEASE_URL
#define ZARN2_RELEASE_URL ""
#endif

namespace {

constexpr const char* kVersion = "1.3";  // this build's version

}  // namespace

std::vector<uint64_t> hdpack_parse_version(std::string_view text) {
    std::vector<uint64_t> numbers;
    for (size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        uint64_t value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
            value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        }
        numbers.push_back(value);
    }
    return numbers;
}

bool hdpack_version_newer(std::string_view tag, std::string_view version) {
    const std::vector<uint64_t> a = hdpack_parse_version(tag);
    const std::vector<uint64_t> b = hdpack_parse_version(version);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    // Equal as far as both go: newer only when the tag goes on (1.3.1 after 1.3).
    return a.size() > b.size();
}

bool hdpack_read_release(std::string_view record, std::string_view version, std::string& tag, std::string& page) {
    tag = hdpack_json_value(record, "tag_name");
    page = hdpack_json_value(record, "html_url");
    if (!hdpack_is_https(page)) page.clear();  // the menu opens it in a browser: https only
    return !tag.empty() && !page.empty() && hdpack_version_newer(tag, version);
}

void hdpack_check_release_from(const std::string& record_url, const std::string& download_folder) {
    if (!hdpack_is_https(record_url)) return;
    const std::filesystem::path record = std::filesystem::path(download_folder) / "app_release.json";
    std::error_code ec;
    std::filesystem::create_directories(download_folder, ec);
    std::filesystem::remove(record, ec);
    if (hdpack_http_get(record_url, record.string(), 0) != 0) return;

    const char* test_version = std::getenv("ZARN2_VERSION_TEST");
    const std::string version = test_version && *test_version ? test_version : kVersion;
    std::string tag, page;
    if (!hdpack_read_release(hdpack_read_file(record), version, tag, page)) return;
    hdpack_offer_release(tag, page);
    std::fprintf(stderr, "[hdpack] a newer release: %s (this is %s)\n", tag.c_str(), version.c_str());
}

void hdpack_check_release(const std::string& download_folder) {
    hdpack_check_release_from(ZARN2_RELEASE_URL, download_folder);
}
