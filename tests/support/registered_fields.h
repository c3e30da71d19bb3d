// Checks a component type as scene files see it: its configurable fields
// in declared order with their defaults, and its operations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/registry.h"

namespace rktest {

struct Registered {
    std::string type;
    std::vector<std::pair<std::string, rk::json>> fields;  // name, default
    std::vector<std::string> ops;
};

inline void expectRegistered(const Registered& r) {
    SCOPED_TRACE(r.type);
    const rk::TypeInfo* t = rk::Registry::instance().find(r.type);
    ASSERT_NE(t, nullptr);
    auto fresh = t->create();
    ASSERT_EQ(t->fields.size(), r.fields.size());
    for (size_t i = 0; i < r.fields.size(); ++i) {
        SCOPED_TRACE(r.fields[i].first);
        EXPECT_EQ(t->fields[i].name, r.fields[i].first);
        const rk::json got = t->fields[i].get(fresh.get());
        if (got.is_number() && r.fields[i].second.is_number()) EXPECT_FLOAT_EQ(got.get<float>(), r.fields[i].second.get<float>());
        else EXPECT_EQ(got, r.fields[i].second);
    }
    ASSERT_EQ(t->ops.size(), r.ops.size());
    for (size_t i = 0; i < r.ops.size(); ++i) EXPECT_EQ(t->ops[i].name, r.ops[i]);
}

}  // namespace rktest
