/*
 * Parses JSON text by recursive descent. Reader walks a string_view with a single cursor, at_;
 * each method consumes its construct and returns false at the first error, whose reason and byte
 * offset fail records once. json_parse builds the tree into a local value and moves it into *out
 * only on success, so *out is left untouched when parsing fails. JsonValue's find and keys scan an
 * object's members in the order they were read.
 */
#include "tests/support/json.h"

namespace zt {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool document(JsonValue* out) {
        blanks();
        if (!value(out, 0)) return false;
        blanks();
        // Anything other than blanks after the first value fails, so "1 2" is rejected with the
        // error placed at byte 2.
        return at_ == s_.size() || fail("text after the value");
    }

    std::string error;

private:
    bool fail(const char* why) {
        // Only the first reason is kept, so the reported byte is where parsing first stopped.
        if (error.empty()) error = std::string(why) + " at byte " + std::to_string(at_);
        return false;
    }

    void blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }

    bool word(std::string_view w) {
        // substr clamps at the end of the text, so a cut-off word such as "tru" compares unequal
        // and fails rather than reading past the end.
        if (s_.substr(at_, w.size()) != w) return fail("unknown word");
        at_ += w.size();
        return true;
    }

    bool value(JsonValue* v, int depth) {
        // Depth grows by one for each array or object level. More than 200 nested levels therefore
        // fail before the recursion gets deep enough to exhaust the stack.
        if (depth > 200) return fail("nested too deeply");
        if (at_ >= s_.size()) return fail("missing value");
        char c = s_[at_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v->kind = JsonValue::Kind::string;
            return string(&v->text);
        }
        if (c == 't' || c == 'f') {
            v->kind = JsonValue::Kind::boolean;
            v->boolean = c == 't';
            return word(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v->kind = JsonValue::Kind::null;
            return word("null");
        }
        // Every other first character is tried as a number, so a stray character reports "bad
        // number".
        return number(v);
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(JsonValue* v) {
        size_t start = at_;
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        if (at_ >= s_.size() || !digit(s_[at_])) return fail("bad number");
        // A leading 0 ends the integer part, so in "012" only the 0 is read. The following 1 then
        // fails as text after the value, or as a missing comma or bracket inside a container.
        if (s_[at_] == '0') ++at_;
        else
            while (at_ < s_.size() && digit(s_[at_])) ++at_;
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (at_ >= s_.size() || !digit(s_[at_])) return fail("bad fraction");
            while (at_ < s_.size() && digit(s_[at_])) ++at_;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (at_ >= s_.size() || !digit(s_[at_])) return fail("bad exponent");
            while (at_ < s_.size() && digit(s_[at_])) ++at_;
        }
        v->kind = JsonValue::Kind::number;
        // Numbers keep their written text and are not converted, so "1.0" and "1" stay distinct.
        v->text = std::string(s_.substr(start, at_ - start));
        return true;
    }

    // Encodes cp as 1 to 4 UTF-8 bytes chosen by its size: 0xE9 gives C3 A9, and 0x1F600 gives F0
    // 9F 98 80.
    static void put_utf8(std::string* out, unsigned cp) {
        if (cp < 0x80) {
            *out += char(cp);
        } else if (cp < 0x800) {
            *out += char(0xC0 | cp >> 6);
            *out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += char(0xE0 | cp >> 12);
            *out += char(0x80 | (cp >> 6 & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        } else {
            *out += char(0xF0 | cp >> 18);
            *out += char(0x80 | (cp >> 12 & 0x3F));
            *out += char(0x80 | (cp >> 6 & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned* cp) {
        // Checks that four characters remain before reading any of them, so a short escape at the
        // end of the text fails without reading past it.
        if (at_ + 4 > s_.size()) return fail("short \\u escape");
        *cp = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[at_++];
            unsigned d = digit(c) ? unsigned(c - '0')
                         : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                         : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                                  : 16;
            if (d == 16) return fail("bad \\u escape");
            *cp = *cp << 4 | d;
        }
        return true;
    }

    bool string(std::string* out) {
        ++at_;  // the opening quote
        out->clear();
        while (true) {
            if (at_ >= s_.size()) return fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') return true;
            // Raw bytes below 0x20 are rejected, while bytes of 0x80 and above are copied through
            // unchanged.
            if (c < 0x20) return fail("control character in a string");
            if (c != '\\') {
                *out += char(c);
                continue;
            }
            if (at_ >= s_.size()) return fail("unterminated escape");
            char e = s_[at_++];
            switch (e) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(&cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        unsigned low = 0;
                        if (!hex4(&low)) return false;
                        if (low < 0xDC00 || low >= 0xE000) return fail("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    put_utf8(out, cp);
                    break;
                }
                default: return fail("bad escape");
            }
        }
    }

    bool array(JsonValue* v, int depth) {
        v->kind = JsonValue::Kind::array;
        ++at_;
        blanks();
        // The empty array is handled before the loop because the loop demands a value after "["
        // and after each comma; that demand is what rejects a trailing comma such as [1,].
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
            return true;
        }
        while (true) {
            blanks();
            // The item is appended before it is parsed, so the recursion fills it in place. On
            // failure, json_parse drops the whole partial tree.
            v->items.emplace_back();
            if (!value(&v->items.back(), depth + 1)) return false;
            blanks();
            if (at_ >= s_.size()) return fail("unterminated array");
            char c = s_[at_++];
            if (c == ']') return true;
            if (c != ',') return fail("expected , or ]");
        }
    }

    bool object(JsonValue* v, int depth) {
        v->kind = JsonValue::Kind::object;
        ++at_;
        blanks();
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
            return true;
        }
        while (true) {
            blanks();
            if (at_ >= s_.size() || s_[at_] != '"') return fail("expected a key");
            std::string key;
            if (!string(&key)) return false;
            blanks();
            if (at_ >= s_.size() || s_[at_] != ':') return fail("expected :");
            ++at_;
            blanks();
            // Duplicate keys are all kept, in order.
            v->members.push_back({std::move(key), JsonValue{}});
            if (!value(&v->members.back().second, depth + 1)) return false;
            blanks();
            if (at_ >= s_.size()) return fail("unterminated object");
            char c = s_[at_++];
            if (c == '}') return true;
            if (c != ',') return fail("expected , or }");
        }
    }

    std::string_view s_;
    size_t at_ = 0;
};

}  // namespace

// Searches linearly, so with duplicate keys the first one wins. On a value that is not an object,
// members is empty and null is returned.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    for (const auto& m : members) out.push_back(m.first);
    return out;
}

bool json_parse(std::string_view text, JsonValue* out, std::string* error) {
    Reader r(text);
    JsonValue v;
    bool ok = r.document(&v);
    // out and error may each be null; only the one that matches the result is written.
    if (ok && out) *out = std::move(v);
    if (!ok && error) *error = r.error;
    return ok;
}

}  // namespace zt
