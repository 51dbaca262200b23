/*
 * Raises the silent abort, and turns any exception pointer into the text a person sees, falling
 * back to the unknown-error text.
 */
#include "exceptions.h"
#include "platformtexts.h"

#include <new>

void Abort() { throw EAbort(); }

QString ExceptionText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return PlatformText(TPlatformText::OutOfMemory);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what()).trimmed();
        // A standard exception whose text is blank falls through to the unknown-error text.
        if (!text.isEmpty()) return text;
    } catch (...) {
    }
    return PlatformText(TPlatformText::UnknownError);
}
