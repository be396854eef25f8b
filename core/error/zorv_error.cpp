/*
 * Builds the core's error, copying the description into what() before moving it away.
 */
#include "error/zorv_error.h"

namespace zorv {

ZorvError::ZorvError(std::string domain, int code, std::string description)
    : std::runtime_error(description),
      m_domain(std::move(domain)),
      m_code(code),
      m_description(std::move(description)) {}

}  // namespace zorv
