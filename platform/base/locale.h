#pragma once
// The desktop's language setting as POSIX programs read it for their messages: the first
// non-empty of LC_ALL, LC_MESSAGES and LANG ("fr_FR.UTF-8", "zh_CN", "C"); empty when none is set.
#include <string>

namespace vr {

std::string desktopLocale();

}  // namespace vr
