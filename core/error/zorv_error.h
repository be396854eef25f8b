#pragma once

#include <stdexcept>
#include <string>

namespace zorv {

// The core's own failure: a domain such as "Zorvane.Index", a numeric code and a
// Spanish description. Errors of the platform (file system, JSON) are passed on
// as their own exception types.
class ZorvError : public std::runtime_error {
public:
    ZorvError(std::string domain, int code, std::string description);

    const std::string& domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const std::string& description() const noexcept { return m_description; }

private:
    std::string m_domain;
    int m_code;
    std::string m_description;
};

}  // namespace zorv
