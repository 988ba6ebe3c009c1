/*
 * Fills the three outputs with the version numbers from own_version_data.h and always returns 0.
 */
#include "app/own_version.h"

#include "app/own_version_data.h"

namespace marlin {

int GetOwnVersion(int& major, int& minor, int& build) {
    major = MARLIN_VERSION_MAJOR;
    minor = MARLIN_VERSION_MINOR;
    build = MARLIN_VERSION_BUILD;
    return 0;
}

}  // namespace marlin
