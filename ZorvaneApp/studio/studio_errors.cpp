/*
 * Turns an exception into banner text by testing for library damage first, then for the core's own
 * error type and its domain, and falling back to the exception's message.
 */
#include "studio_errors.h"

#include "error/zorv_error.h"
#include "library/sqlite_connection.h"
#include "library/zorvane_index.h"
#include "model/l10n.h"

namespace zorv {

std::string describeError(const std::exception& error, AppLanguage language) {
    // Tested before the domain check below, so that damage is never reported as a mere unsaved
    // change.
    if (ZorvaneIndex::isDamage(error)) {
        return L10n::s(
            "La biblioteca del equipo está dañada: no se puede leer ni guardar nada en "
            "ella.",
            "The library file is damaged: nothing can be read from it or saved to it.", language);
    }
    const auto* own = dynamic_cast<const ZorvError*>(&error);
    // A null cast means the error is not a ZorvError; its message is returned as it is, whatever
    // the language.
    if (own == nullptr) return error.what();
    if (own->domain() == SqliteConnection::kErrorDomain) {
        return L10n::s("No se pudo guardar el cambio en la biblioteca.",
                       "The change could not be saved to the library.", language);
    }
    return own->description();
}

}  // namespace zorv
