// A compiled and linked GL program with cached uniform locations.
#pragma once

#include "platform/render/gl_api.h"

#include <string>
#include <unordered_map>

namespace rk::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles both stages, each source after shaderPrelude() (so without
    // a version line of its own; attribute locations come from layout
    // qualifiers in the source). False with `error` holding the driver's log.
    bool build(const char* vertexSrc, const char* fragmentSrc, std::string& error);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace rk::gl
