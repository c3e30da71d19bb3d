#include "platform/scene/json_file.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace rk {

bool parseJsonText(const std::string& text, const std::string& display, json& out, std::string& error) {
    // A repeated key would silently drop one of its values; the parser keeps
    // no positions for callbacks, so the message names the key only.
    std::vector<std::vector<std::string>> keys;
    std::string duplicate;
    json::parser_callback_t watch = [&](int, json::parse_event_t ev, json& parsed) {
        switch (ev) {
            case json::parse_event_t::object_start: keys.emplace_back(); break;
            case json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case json::parse_event_t::key: {
                if (keys.empty()) break;
                const std::string& k = parsed.get_ref<const std::string&>();
                auto& seen = keys.back();
                for (auto& s : seen)
                    if (s == k && duplicate.empty()) duplicate = k;
                seen.push_back(k);
                break;
            }
            default: break;
        }
        return true;
    };
    try {
        out = json::parse(text, watch);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto at = what.find("at line ");
        error = display + ": " + (at == std::string::npos ? "syntax error: " + what : what.substr(at + 3));
        return false;
    } catch (const std::exception& e) {
        error = display + ": unreadable JSON: " + e.what();
        return false;
    }
    if (!duplicate.empty()) {
        error = display + ": duplicate key \"" + duplicate + "\"";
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
