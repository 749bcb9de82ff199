#pragma once
// Leaks inside system libraries that allocate once at device or context start-up and never
// free (D-Bus, fontconfig, X11, Mesa). Read by the leak checker of sanitizer builds only.
// Include from exactly one file of each executable (its main file).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libpulse\n"
         "leak:libasound.so\n";
}
