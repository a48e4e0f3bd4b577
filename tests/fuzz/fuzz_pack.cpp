// The HD pack's texts from the download server and the pack folder: byte 0
// chooses the parser, the rest is the text.
//   0  "manifest.json": every part taken has a plain name, a plain file
//      name and a 64-digit digest; the parts written as a manifest again
//      read back the same, and recorded in ".pack_state" they read back
//      the same
//   1  the release record: an offered release has a tag that is newer
//      than this version (and this version is not newer than it) and an
//      https page
//   2  ".pack_state": what it gives, written and read again, is the same
#include <string>
#include <vector>

#include "frontend/hdpack_parts.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string state_file() { return fuzz::scratch_folder() + "/.pack_state"; }

void same_state_again(const PackState& state) {
    hdpack_write_state(state_file(), state);
    fuzz::check(hdpack_read_state(state_file()) == state, "a pack state written reads back otherwise");
}

std::string manifest_of(const std::vector<PackPart>& parts) {
    std::string text = "{\"parts\": [\n";
    for (const PackPart& p : parts)
        text += "{\"platform\": \"pc\", \"name\": \"" + p.name + "\", \"file\": \"" + p.file + "\", \"sha256\": \"" +
                p.sha256 + "\", \"bytes\": " + std::to_string(p.bytes) + "},\n";
    return text + "]}\n";
}

// A value the scanner read without quotes may hold a double quote (and so
// the text of another key), one whose closing quote is missing runs to the
// object's closing brace, and one that is a key's own name, quoted, is found
// as that key: such parts are not written again.
bool quotable(const PackPart& p) {
    for (const std::string& value : {p.name, p.file}) {
        if (value.find_first_of("\"}") != std::string::npos) return false;
        for (const char* key : {"platform", "name", "file", "sha256", "bytes", "parts"})
            if (value == key) return false;
    }
    return true;
}

void manifest(std::string_view text) {
    const std::vector<PackPart> parts = hdpack_parse_manifest(text);
    PackState state;
    for (const PackPart& p : parts) {
        fuzz::check(!hdpack_part_name_fault(p.name), "a part with a name the state file cannot hold");
        fuzz::check(hdpack_digest_ok(p.sha256), "a part whose digest is not 64 hexadecimal digits");
        fuzz::check(!p.file.empty() && p.file.find_first_of("/\\") == std::string::npos &&
                        p.file.find("..") == std::string::npos,
                    "a part whose file is no plain file name");
        fuzz::check(p.bytes >= 0, "a part of a negative size");
        state[p.name] = p.sha256;
    }
    std::vector<PackPart> written;
    for (const PackPart& p : parts)
        if (quotable(p)) written.push_back(p);
    const std::vector<PackPart> again = hdpack_parse_manifest(manifest_of(written));
    fuzz::check(again.size() == written.size(), "the parts written as a manifest read as another number");
    for (size_t i = 0; i < written.size(); ++i)
        fuzz::check(again[i].name == written[i].name && again[i].file == written[i].file &&
                        again[i].sha256 == written[i].sha256 && again[i].bytes == written[i].bytes,
                    "a part written as a manifest reads otherwise");
    same_state_again(state);
}

void release(std::string_view text) {
    static const char* const kVersions[] = {"1.3", "0", "2.0.1", ""};
    for (const char* version : kVersions) {
        std::string tag, page;
        if (!hdpack_read_release(text, version, tag, page)) continue;
        fuzz::check(!tag.empty() && hdpack_is_https(page), "a release offered without its tag or https page");
        fuzz::check(hdpack_version_newer(tag, version), "a release offered that is not newer");
        fuzz::check(!hdpack_version_newer(version, tag), "two versions each newer than the other");
    }
}

void pack_state(std::string_view text) {
    fuzz::check(fuzz::write_file(state_file(), text), "cannot write the pack state");
    const PackState state = hdpack_read_state(state_file());
    for (const auto& [name, digest] : state)
        fuzz::check(!hdpack_part_name_fault(name) && hdpack_digest_ok(digest),
                    "a pack state entry that breaks the rules");
    same_state_again(state);
}

void write_seeds(const char* folder) {
    const std::string sha(64, 'a'), other(64, '3');
    const std::string parts = "{\"version\": 3, \"parts\": [\n"
                              "  {\"platform\": \"pc\", \"name\": \"core\", \"file\": \"core.zip\", \"sha256\": \"" +
                              sha + "\", \"bytes\": 1000},\n"
                              "  {\"platform\": \"all\", \"name\": \"stage1\", \"file\": \"stage1.zip\", \"sha256\": \"" +
                              other + "\", \"bytes\": \"2048\"},\n"
                              "  {\"platform\": \"android\", \"name\": \"mobile\", \"file\": \"m.zip\", \"sha256\": \"" +
                              sha + "\", \"bytes\": 1}\n ]}\n";
    fuzz::write_choice_seed(folder, "manifest", 0, parts);
    fuzz::write_choice_seed(folder, "release", 1,
                            "{\"tag_name\": \"v1.4\", \"html_url\": \"https://example.org/r/v1.4\", \"name\": \"1.4\"}");
    fuzz::write_choice_seed(folder, "state", 2, "core " + sha + "\nstage1 " + other + "\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::run_choice(data, size, {manifest, release, pack_state});
}
