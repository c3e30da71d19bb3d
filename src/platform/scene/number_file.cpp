#include "platform/scene/number_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/scene/json_file.h"

namespace rk::scenefile {

namespace fs = std::filesystem;

namespace {

// A word of the file for a message: escaped, bytes that are not UTF-8
// replaced, long words cut.
std::string shownWord(const std::string& word) {
    const std::string s = json(word.size() > 40 ? word.substr(0, 40) + "..." : word)
                              .dump(-1, ' ', false, json::error_handler_t::replace);
    return s;
}

}  // namespace

bool isNumberFileRef(const json& v) { return v.is_object() && v.contains("file"); }

json readNumberFile(const FileRoots& roots, const fs::path& namingFile, const json& ref) {
    for (auto it = ref.begin(); it != ref.end(); ++it)
        if (it.key() != "file") throw FieldError("unknown key \"" + it.key() + "\" (a number file is {\"file\": name})");
    const json& name = ref["file"];
    if (!name.is_string() || name.get_ref<const std::string&>().empty())
        throw FieldError("file: expected a file name, found " + describeJson(name));
    std::string problem;
    const fs::path file = roots.findBeside(namingFile, name.get<std::string>(), problem);
    if (file.empty()) throw FieldError(problem);
    const std::string shown = roots.display(file);

    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) throw FieldError(shown + ": cannot be read");
    if (size > kMaxSceneFileBytes) throw FieldError(shown + ": file too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FieldError(shown + ": cannot be read");

    json out = json::array();
    std::string line, token;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::istringstream words(line);
        while (words >> token) {
            // Each number goes through the JSON parser, so that it becomes
            // bit for bit the value the same text gives inline.
            json v = json::parse(token, nullptr, false);
            if (v.is_discarded() || !v.is_number())
                throw FieldError(shown + ": line " + std::to_string(lineNo) + ": expected a number, found " +
                                 shownWord(token));
            out.push_back(std::move(v));
        }
    }
    if (in.bad()) throw FieldError(shown + ": cannot be read");
    return out;
}

}  // namespace rk::scenefile
