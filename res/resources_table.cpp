/*
 * A resource lookup with nothing behind it: whatever the string, callers get null.
 */
#include "resources.h"
const TResource* FindResource(const std::string&) { return nullptr; }
