/*
 * Parses JSON text into a document and reports failure as false plus a one-line error starting
 * with `display`. readJsonFile checks the size, loads the bytes and hands them to parseJsonText,
 * which runs the library's event parser. DuplicateWatch sits between that parser and the library's
 * document builder, passing events on while noting repeated keys. Once parsing has begun, a
 * failure leaves `out` null; a file refused before that leaves `out` as it was.
 */
#include "platform/scene/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace rk {

namespace {

// The document parser, watching for a key given twice in one object (which
// would silently drop one of the values). Keys are kept per open object in
// vectors that are reused, so the watch costs no allocations for short keys.
class DuplicateWatch {
public:
    // The `true` makes the builder throw on a syntax error, which parseJsonText relies on.
    explicit DuplicateWatch(json& out) : dom_(out, true) {}
    const std::string& duplicate() const { return duplicate_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // A vector is added only when nesting goes deeper than before; clear() keeps the capacity
        // for the next object at this depth.
        if (depth_ == keys_.size()) keys_.emplace_back();
        keys_[depth_++].clear();
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        auto& seen = keys_[depth_ - 1];
        // Only keys of the innermost open object are compared: {"a":{"b":1},"b":2} passes,
        // {"b":1,"b":2} does not. The first duplicate found is kept for the message.
        if (duplicate_.empty() && std::find(seen.begin(), seen.end(), k) != seen.end()) duplicate_ = k;
        seen.push_back(k);
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& e) {
        return dom_.parse_error(pos, token, e);
    }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::vector<std::string>> keys_;
    std::size_t depth_ = 0;
    std::string duplicate_;
};

}  // namespace

bool parseJsonText(const std::string& text, const std::string& display, json& out, std::string& error) {
    out = nullptr;
    DuplicateWatch watch(out);
    try {
        json::sax_parse(text, &watch);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto at = what.find("at line ");
        error = display + ": " + (at == std::string::npos ? "syntax error: " + what : what.substr(at + 3));
        out = nullptr;
        return false;
    } catch (const std::exception& e) {
        // Reached by errors of other types, such as a number like 1e999 that no double can hold.
        error = display + ": unreadable JSON: " + e.what();
        out = nullptr;
        return false;
    }
    if (!watch.duplicate().empty()) {
        // The parser keeps no positions for its handlers, so the message
        // names the key only.
        error = display + ": duplicate key \"" + watch.duplicate() + "\"";
        out = nullptr;
        return false;
    }
    return true;
}

bool readJsonFile(const std::filesystem::path& path, const std::string& display, json& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = display + ": cannot read the file";
        return false;
    }
    // Checked before opening, so an oversized file is never loaded; exactly 67108864 bytes still
    // passes.
    if (size > kMaxSceneFileBytes) {
        error = display + ": file too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = display + ": cannot read the file";
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    return parseJsonText(buf.str(), display, out, error);
}

}  // namespace rk
