#pragma once
// The letterbox moved next to the renderer that draws into it; this name stays for its users.
#include "platform/render/letterbox.h"
