#include "app/path_hints.h"

#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/name_hints.h"

namespace rk::app {

namespace {

std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    size_t pos = path.empty() || path[0] != '/' ? 0 : 1;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        out.push_back(path.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out;
}

// "Twin[1]" names objects called "Twin".
std::string baseName(const std::string& segment) {
    if (segment.empty() || segment.back() != ']') return segment;
    const size_t open = segment.rfind('[');
    return open == std::string::npos ? segment : segment.substr(0, open);
}

}  // namespace

std::string missingPathMessage(const Scene& scene, const std::string& path) {
    std::string message = "no object at " + path;
    const std::vector<std::string> segs = segments(path);

    // The deepest object the path still reaches, and the siblings of the
    // first segment that reaches nothing.
    std::string reached;
    const std::vector<GameObject*>* level = &scene.roots();
    size_t failed = 0;
    for (; failed < segs.size(); ++failed) {
        GameObject* next = scene.findPath(reached + "/" + segs[failed]);
        if (!next) break;
        reached += "/" + segs[failed];
        level = &next->children();
    }
    if (failed < segs.size()) {
        std::vector<std::string> names;
        for (const GameObject* o : *level) names.push_back(o->name());
        std::vector<std::string> near = closestNames(baseName(segs[failed]), names);
        if (!near.empty()) {
            std::string rest;
            for (size_t k = failed + 1; k < segs.size(); ++k) rest += "/" + segs[k];
            message += " (did you mean ";
            for (size_t i = 0; i < near.size(); ++i) {
                if (i > 0) message += i + 1 == near.size() ? " or " : ", ";
                message += reached + "/" + near[i] + rest;
            }
            message += "?)";
        }
    }

    const std::string wanted = segs.empty() ? std::string() : baseName(segs.back());
    std::vector<std::string> places;
    size_t more = 0;
    for (auto& o : scene.objects()) {
        if (o->name() != wanted) continue;
        if (places.size() < 3) places.push_back(o->path());
        else ++more;
    }
    if (!places.empty()) {
        message += "; an object named " + wanted + " now lives at ";
        for (size_t i = 0; i < places.size(); ++i) message += (i ? ", " : "") + places[i];
        if (more) message += " and " + std::to_string(more) + " more places";
    }
    return message;
}

}  // namespace rk::app
