/*
 * Keeps the painter in the host's resource slot and holds the list of asset roots. The sprite
 * folders are passed on only when the painter is made, so the roots have to be set before the
 * first framePainter call.
 */
#include "platform/window/frame_host.h"

#include <cstdlib>
#include <filesystem>

namespace rk {

namespace {
struct PainterResources : GlHost::Resources {
    gl::FramePainter painter;
};

// Built on first use, so the environment variable is read once; unset or empty, it adds no folder.
std::vector<std::string>& roots() {
    static std::vector<std::string> r = [] {
        std::vector<std::string> v;
        if (const char* env = std::getenv("ROCKYARD_ROOT"); env && *env) v.push_back(std::string(env) + "/assets");
        v.push_back("assets");
        return v;
    }();
    return r;
}
}  // namespace

gl::FramePainter* framePainter(GlHost& host, std::string& error) {
    if (auto* r = dynamic_cast<PainterResources*>(host.resources.get())) return &r->painter;
    host.makeCurrent();
    auto r = std::make_unique<PainterResources>();
    // On failure nothing is stored in the host, so the next call tries again.
    if (!r->painter.init(error)) return nullptr;
    r->painter.ui().setSpriteDirs(assetDirs("sprites"));
    auto* p = &r->painter;
    host.resources = std::move(r);
    return p;
}

void setAssetRoots(std::vector<std::string> r) { roots() = std::move(r); }
const std::vector<std::string>& assetRoots() { return roots(); }

std::vector<std::string> assetDirs(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& r : roots()) out.push_back((std::filesystem::path(r) / kind).string());
    return out;
}

}  // namespace rk
