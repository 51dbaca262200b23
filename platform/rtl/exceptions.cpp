#include "exceptions.h"

void Abort() { throw EAbort(); }
