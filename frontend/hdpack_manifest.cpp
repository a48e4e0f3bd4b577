// The pack's part list ("manifest.json"), the key scanner that reads it and
// the release record, and ".pack_state", the record of installed parts.
//
// The scanner is no JSON parser: it finds a quoted key by text search and
// takes what follows the next colon.  The manifest and the release record
// are made for it (flat part objects, no escaped quotes that matter).
#include <cstdio>
#include <fstream>

#include "frontend/hdpack_parts.h"
#include "oslayer/whole_file.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The leading decimal number of a text, 0 when it has none (saturating).
int64_t leading_number(std::string_view text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        if (value > (INT64_MAX - digit) / 10) return INT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// A name the download folder can hold as one file: no folder parts, no "..".
bool plain_file_name(std::string_view file) {
    return !file.empty() && file.find('/') == std::string_view::npos &&
           file.find('\\') == std::string_view::npos && file.find("..") == std::string_view::npos;
}

// The name as one line of a message: control bytes shown as '?'.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace

const char* hdpack_part_name_fault(std::string_view name) {
    // ".pack_state" is read back as white-space separated words, one pair a
    // line: a blank or a line break would make the name other entries there,
    // and a NUL or another control byte cuts or garbles it.
    for (char c : name)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return "holds white space";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "holds a control byte";
    return nullptr;
}

bool hdpack_digest_ok(std::string_view digest) {
    if (digest.size() != 64) return false;
    for (char c : digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::string hdpack_json_value(std::string_view text, std::string_view key) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = text.find(quoted);
    if (at == std::string_view::npos) return {};
    at = text.find(':', at + quoted.size());
    if (at == std::string_view::npos || at + 1 >= text.size()) return {};
    ++at;
    while (at < text.size() && is_space(text[at])) ++at;
    if (at == text.size()) return {};
    if (text[at] == '"') {
        // Escapes are not read: the value ends at the next double quote.
        const size_t end = text.find('"', at + 1);
        return std::string(text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos
                                                                              : end - at - 1));
    }
    const size_t end = text.find_first_of(",}\r\n", at);
    return std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

std::vector<PackPart> hdpack_parse_manifest(std::string_view text) {
    std::vector<PackPart> parts;
    if (text.size() <= 6) return parts;
    size_t at = text.find("\"parts\"");
    if (at == std::string_view::npos) return parts;
    for (;;) {
        const size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view object = text.substr(open, close - open + 1);
        at = close + 1;

        const std::string platform = hdpack_json_value(object, "platform");
        if (platform != "pc" && platform != "all") continue;
        PackPart part;
        part.name = hdpack_json_value(object, "name");
        part.file = hdpack_json_value(object, "file");
        part.sha256 = hdpack_json_value(object, "sha256");
        part.bytes = leading_number(hdpack_json_value(object, "bytes"));
        if (part.name.empty() || !plain_file_name(part.file)) continue;
        if (const char* fault = hdpack_part_name_fault(part.name)) {
            std::fprintf(stderr, "[hdpack] part \"%s\" left out: its name %s\n", printable(part.name).c_str(), fault);
            continue;
        }
        // The digest is compared with the archive's: one that no archive can
        // have leaves the part out.
        if (!hdpack_digest_ok(part.sha256)) {
            std::fprintf(stderr, "[hdpack] part \"%s\" left out: its sha256 is not 64 hexadecimal digits\n",
                         part.name.c_str());
            continue;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

PackState hdpack_read_state(const std::filesystem::path& file) {
    PackState state;
    std::ifstream in(file);
    std::string name, digest;
    // A pair the manifest's rules refuse was never written by this program:
    // it is left out, and that part simply looks not installed.
    while (in >> name >> digest)
        if (!hdpack_part_name_fault(name) && hdpack_digest_ok(digest)) state[name] = digest;
    return state;
}

void hdpack_write_state(const std::filesystem::path& file, const PackState& state) {
    std::string text;
    for (const auto& [name, digest] : state) text += name + " " + digest + "\n";
    // Written whole, so that a write that fails (a full disk) leaves the
    // older record as it was.  Write errors are not reported: parts
    // installed but not recorded are simply offered again by the next check.
    (void)os_replace_file(file.string(), text.data(), text.size());
}

PackState& hdpack_installed() {
    // Never destroyed: a worker still running when the process ends may use it.
    static PackState* installed = new PackState;
    return *installed;
}

void hdpack_load_state() {
    hdpack_installed() = hdpack_read_state(std::filesystem::path(hdpack_pack_folder()) / ".pack_state");
}

void hdpack_save_state() {
    hdpack_write_state(std::filesystem::path(hdpack_pack_folder()) / ".pack_state", hdpack_installed());
}

std::string hdpack_read_file(const std::filesystem::path& file) {
    std::string text;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return text;
    char chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    std::fclose(in);
    return text;
}

bool hdpack_same_digest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
