#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zorv::testing_support {

// One environment variable set (a value) or removed (none) for a scope; its old
// value comes back at the end. Tests run one per process, so no other thread reads it.
class ScopedEnvironment {
public:
    // Keeps the variable as it is until set() changes it.
    explicit ScopedEnvironment(std::string name) : m_name(std::move(name)) {
        if (const char* old = std::getenv(m_name.c_str())) m_saved = old;
    }
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : ScopedEnvironment(std::move(name)) {
        set(value);
    }
    ~ScopedEnvironment() { set(m_saved); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::optional<std::string> m_saved;
};

}  // namespace zorv::testing_support
