// A small strict JSON reader for tests: checks that a text is one JSON value
// (RFC 8259: no trailing commas, no comments, escapes and control characters
// checked) and gives its tree, objects keeping their members in order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt {

struct JsonMember;

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    std::string text;   // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // (a pair would need JsonValue complete here)

    // The member of an object with that key, or null.
    const JsonValue* find(std::string_view key) const;
    // The keys of an object, in order.
    std::vector<std::string> keys() const;
};

// One member of an object: its key, then its value.
struct JsonMember {
    std::string first;
    JsonValue second;
};

// Parses the whole text as one value (blanks around it allowed).  False, with
// the place and reason in *error, when it is not valid JSON.
bool json_parse(std::string_view text, JsonValue* out, std::string* error = nullptr);

}  // namespace zt
